/*
 * Freezes a source model into flat elements, driven by an option block that arrives through
 * ProcessObj. Rebuild turns curves into result elements at once, but gives each curve-bounded or
 * freeform face a freezer that waits in surfaces. Curved edges between two such faces are then
 * paired, their points joined and the remaining points numbered, and only after that do the
 * freezers emit their elements. One counter runs through the curves and the surfaces, so the final
 * remap can take the numbering as dense.
 */
#include "model/FreezeNurbs.h"

#include <cmath>
#include <cstring>

#include "cell/GridPntTopo.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/Remap.h"
#include "model/FrezeFlatESur.h"
#include "model/FrezeGridESur.h"
#include "model/MapStringIndices.h"
#include "model/VaultObj.h"
#include "surface/GSur.h"

// Shared edges hold plain pointers to the surfaces they join, so they go before the surfaces do.
FreezeNurbs::~FreezeNurbs() {
  sharedEdges.Clear();
  surfaces.Clear();
  options.Release();
}

// An option block without a master leaves the earlier option link in place, and even then the cell
// is not passed on to the edit.
SSlave<Cell> FreezeNurbs::ProcessObj(const Cell* input) {
  if (input != nullptr && input->ClassId() == FreezeOpt::kClassId) {
    const SMaster<Cell>* m = input->GetMaster();
    if (m != nullptr) options.Assign(*m);
    return SSlave<Cell>();
  }
  return EditNurbs::ProcessObj(input);
}

namespace {

// A copy of a linear surface bound to the result, its references taken as
// source points.
Element* CarryOver(const Element& e, Nurbs* owner) {
  Element* copy = e.Clone(owner);
  if (copy == nullptr) return nullptr;
  GridPntTopo at;
  // The starting position is handled before the first NextPoint, hence the do loop. References
  // with a negative index keep their kind.
  do {
    PRef<double>* r = copy->GetPointRefMut(at);
    if (r != nullptr && r->index >= 0) r->kind = 0;
  } while (copy->NextPoint(at));
  return copy;
}

// Compares position by position, so the same names in another order count as different. A null
// entry equals an empty string.
bool SameNames(const StringList& a, const StringList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (std::int32_t i = 0; i < a.GetCount(); ++i) {
    const DynamicString<char>* x = a[i];
    const DynamicString<char>* y = b[i];
    const char* tx = x != nullptr ? x->GetText() : "";
    const char* ty = y != nullptr ? y->GetText() : "";
    if (std::strcmp(tx, ty) != 0) return false;
  }
  return true;
}

}  // namespace

void FreezeNurbs::Rebuild() {
  const FreezeOpt* opt = options.Get();
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (opt == nullptr || src == nullptr) return;
  // A detail below 1 counts as 1, so 0 and -3 both give 1.
  const std::int32_t div = opt->GetDiv() < 1 ? 1 : opt->GetDiv();
  const std::int32_t mode = opt->GetMode();
  const std::int32_t n = src->elements.GetCount();
  if (n == 0) return;

  surfaces.Clear();
  // Null placeholders keep surfaces[i] in step with source element i, because FindSharedEdges
  // looks up a neighbour's freezer by its source element index.
  for (std::int32_t i = 0; i < n; ++i) surfaces.Add(nullptr, n);
  NewPntCnt counter;
  for (std::int32_t i = 0; i < n; ++i) {
    const Element* e = src->elements[i];
    if (e == nullptr) continue;
    switch (e->GetTypeId()) {
      case kTypeNurbsCurve: {
        NurbsCurve* c = ElementEdgeCurve(this, &counter, static_cast<const NurbsCurve&>(*e), div);
        if (c != nullptr && !elements.Append(c)) delete c;
        if (mode == 0) sourceElements.Add(i);
        break;
      }
      case kTypeCurSurface:
        surfaces[i] = new FrezeFlatESur(static_cast<const CurSurface&>(*e), i, &sharedEdges, div);
        break;
      case kTypeTriangle:
      case kTypeQuad:
      case kTypePolygonIsland:
        if (mode == 1) {
          Element* copy = CarryOver(*e, this);
          if (copy != nullptr && !elements.Append(copy)) delete copy;
        }
        break;
      case kTypeBezierSurface:
      case kTypeNurbsSurface:
        surfaces[i] = new FrezeGridESur(static_cast<const GSur&>(*e), i, &sharedEdges, div);
        break;
      default:
        // Unknown kinds are skipped.
        break;
    }
  }
  // FindSharedEdges asks the source for neighbouring edges, so an empty point topology is built
  // before it runs.
  if (src->points.topo.GetCount() == 0) src->BuildPointTopology();
  FindSharedEdges(sharedEdges, surfaces, *src);
  // This has to come before Emit: the joins settle which points two faces share, and the free
  // points get their numbers only afterwards.
  JoinSharedEdgePoints(counter, surfaces, sharedEdges);
  std::int32_t total = 0;
  for (const FrezeESur<double>* s : surfaces)
    if (s != nullptr) total += s->PointCount();
  for (std::int32_t i = 0; i < n; ++i) {
    if (surfaces[i] == nullptr) continue;
    surfaces[i]->Emit(elements, this, total);
    if (mode == 0) sourceElements.Add(i);
  }
  // Flags 5: the counter numbered the temporaries densely already.
  Remap remap(&points, &src->points, 0, nullptr);
  remap.Apply(elements, 0, &src->elements, src->uvMapNames.GetCount(), 5);
  CompactNames();
  RemapMaterials(*src);
}

void FreezeNurbs::RemapMaterials(const Nurbs& source) {
  DynamicArray<std::int32_t> map;
  if (!MapStringIndices(materialNames, map, source.materialNames)) return;
  // With equal lists each index already names the right material, so the elements stay untouched.
  if (SameNames(materialNames, source.materialNames)) return;
  for (Element* e : elements) {
    // -1 means no material and stays. With a map of {2, 0}, index 1 becomes 0, while index 5 lies
    // past the end and becomes -1.
    if (e == nullptr || e->matI == -1) continue;
    e->matI = e->matI >= 0 && e->matI < map.GetCount() ? map[e->matI] : -1;
  }
}

void FreezeNurbs::FindSharedEdges(Container<ShaEdg<double>>& shared,
                                  Container<FrezeESur<double>>& surfaces, Nurbs& source) {
  bool any = false;
  for (const FrezeESur<double>* s : surfaces) any = any || s != nullptr;
  if (!any) return;
  std::int32_t step = 0;
  for (const Element* e : source.elements) {
    if (e == nullptr || e->GetTypeId() <= 1) continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      if (e->EdgeCount(l) > 0) step += e->EdgeCount(l);
  }
  for (FrezeESur<double>* s : surfaces) {
    if (s == nullptr || !s->element->HasWinding()) continue;
    const Element& e = *s->element;
    const std::int32_t o = e.GetWinding();
    for (std::int32_t i = 0; i < s->edgeLinks.GetCount(); ++i) {
      // An edge whose link is already set is not searched again.
      if (s->edgeLinks[i].edgeI >= 0) continue;
      std::int32_t loop = 0;
      std::int32_t edge = i;
      // Turns the flat edge number into a loop and an edge within it, counting negative edge
      // counts as zero. With loops of 4 and 3 edges, i = 5 gives loop 1, edge 1.
      while (loop < e.LoopCount() && edge >= (e.EdgeCount(loop) > 0 ? e.EdgeCount(loop) : 0)) {
        edge -= e.EdgeCount(loop) > 0 ? e.EdgeCount(loop) : 0;
        ++loop;
      }
      const EdgSide ref{{s->sourceIndex, loop, edge}, o};
      // With fewer than three points an edge has no inner point to bend it, so it gets no record.
      if (e.IsEdgeCollapsed(ref) || e.EdgePointCount(ref) < 3) continue;
      EdgSide out{};
      if (!source.FindNeighbourEdge(out, ref)) continue;
      FrezeESur<double>* other =
          out.elemI >= 0 && out.elemI < surfaces.GetCount() ? surfaces[out.elemI] : nullptr;
      if (other == nullptr) continue;
      auto* f = new FEdge;
      // The searching face comes first in the record when its winding is 1, else second, so
      // JoinSharedEdgePoints may meet it as either A or B.
      if (o == 1) {
        f->Set(ref, out, s, other, shared.GetCount());
      } else {
        f->Set(out, ref, other, s, shared.GetCount());
      }
      if (!shared.Add(f, step)) delete f;
    }
  }
}

void FreezeNurbs::JoinSharedEdgePoints(NewPntCnt& counter, Container<FrezeESur<double>>& surfaces,
                                       Container<ShaEdg<double>>& shared) {
  for (ShaEdg<double>* record : shared) {
    auto* f = static_cast<FEdge*>(record);
    FrezeESur<double>* a = f->surfaceA;
    FrezeESur<double>* b = f->surfaceB;
    if (a == nullptr || b == nullptr) continue;
    // FindSharedEdges records the searching face with its own winding as the side, so that face's
    // flag is false; only the neighbour's can be true.
    const bool flagA = a->element->GetWinding() != f->a.side;
    const bool flagB = b->element->GetWinding() != f->b.side;
    const std::int32_t cA = a->FlatEdge(f->a.loopI, f->a.edgI);
    const std::int32_t cB = b->FlatEdge(f->b.loopI, f->b.edgI);
    const std::int32_t count = a->EdgePointCount(cA);
    // Other knots or degree over the same points: the edge stays unshared.
    if (count == 0 || b->EdgePointCount(cB) != count) continue;
    // A closed edge may start elsewhere on each face, so B's point nearest to A's first one
    // becomes the start. Other edges keep offset 0 and pair point by point.
    std::int32_t offset = 0;
    const Seg3<double>* seg = a->element->GetEdgeSeg(f->a);
    if (seg != nullptr && seg->IsPeriodic() && count >= 2) {
      const PntPos<double>* a0 = a->EdgePoint(f->a.loopI, cA, 0, flagA);
      double best = -1;
      for (std::int32_t k = 0; a0 != nullptr && k < count; ++k) {
        const PntPos<double>* bk = b->EdgePoint(f->b.loopI, cB, k, flagB);
        if (bk == nullptr) continue;
        const Vec3<double> d = bk->Pos() - a0->Pos();
        const double dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (best < 0 || dist < best) {
          best = dist;
          offset = k;
        }
      }
    }
    // The modulo wraps B's index around the closed edge: with 8 points and offset 3, A's point 6
    // joins B's point 1.
    for (std::int32_t k = 0; k < count; ++k) {
      PntPos<double>* pa = a->EdgePoint(f->a.loopI, cA, k, flagA);
      PntPos<double>* pb = b->EdgePoint(f->b.loopI, cB, (offset + k) % count, flagB);
      if (pa != nullptr && pb != nullptr) JoinPointRefs(counter, *pa, *pb);
    }
  }
  for (FrezeESur<double>* s : surfaces)
    if (s != nullptr) s->NumberPoints(counter);
}

void FreezeNurbs::DrawAnnotations(Vpt<double>& vpt) {
  const FreezeOpt* opt = options.Get();
  if (opt == nullptr || opt->GetShowIso() == 0 || !HasSource()) return;
  for (const Element* e : GetSource()->elements)
    if (e != nullptr) e->DrawIsoCurves(vpt, 3, 3);
}

VaultObj* FreezeNurbs::NewVaultObj() const {
  VaultObj* v = NewEditVaultObj();
  if (const FreezeOpt* opt = options.Get()) {
    Cell* clone = CloneCell(opt);
    v->holders[0].Set(clone);
    v->optionsClass = clone != nullptr ? clone->ClassId() : 0;
  }
  return v;
}
