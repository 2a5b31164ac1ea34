/*
 * Offsets the selected edges of a source model and replaces the faces they touch. Rebuild prepares
 * the element buffers and calls Offset, which traces the selection into loops, gives the affected
 * faces offset records, makes the offset edges between them, hands those edges their distances and
 * has them trimmed into new faces. Afterwards failed records are dropped, the pieces are oriented
 * and the element list is closed up. The stages depend on this order: edges are made only for
 * faces with a record, and distances reach an edge through its record's links. Records are keyed
 * by the source element's index.
 */
#include "ops/OffsetEdgNurbs.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/FSur.h"
#include "element/Surface.h"
#include "model/EdgeKeys.h"
#include "model/EtpParamSel.h"
#include "model/VaultObj.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/MeshLoops.h"
#include "ops/OEdge.h"
#include "options/OffsetOpt.h"
#include "surface/GOSur.h"

namespace {

// An index outside the list and an empty slot both come back as null, so callers need only one
// test.
const Element* HeldElement(const Container<Element>& elements, std::int32_t i) {
  return i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
}

// Checks the loop and edge numbers only. The element index in edge is not compared with e, so the
// caller must have looked e up by it.
bool HoldsEdge(const Element* e, const EdgTopo& edge) {
  return e != nullptr && edge.loopI >= 0 && edge.loopI < e->LoopCount() && edge.edgI >= 0 &&
         edge.edgI < e->EdgeCount(edge.loopI);
}

// The position of an edge among all edges of e, -1 when e lacks it.
std::int32_t FlatIndex(const Element* e, const EdgTopo& edge) {
  return e != nullptr ? FlatEdgeIndex(*e, edge) : -1;
}

// The offset record of a face by its kind, or null for a kind without one.
SrcShaElem<double>* NewRecord(const Element& e, Container<ShaEdg<double>>& edges) {
  const std::int32_t type = e.GetTypeId();
  if (type >= kTypeTriangle && type <= kTypeCurSurface)
    return new FOSur(static_cast<const Surface&>(e), &edges);
  if (type == kTypeBezierSurface || type == kTypeNurbsSurface)
    return new GOSur(static_cast<const GSur&>(e), &edges);
  return nullptr;
}

// A record for element i unless it has one; i joins replaced when made.
void AddRecord(OffsetEdgNurbs::Surfaces& surfaces, Container<ShaEdg<double>>& edges,
               DynamicArray<std::int32_t>& replaced, const Container<Element>& elements,
               std::int32_t i) {
  // A negative index ends here too, since HeldElement returns null for it. A face that already has
  // a record is left alone, so it can be reached over several edges and still be listed once in
  // replaced.
  const Element* e = HeldElement(elements, i);
  if (e == nullptr || i >= surfaces.GetCount() || surfaces[i] != nullptr) return;
  SrcShaElem<double>* rec = NewRecord(*e, edges);
  if (rec == nullptr) return;
  // When the record cannot be stored, nothing else refers to it, so it is deleted here and the
  // face stays out of replaced.
  if (!surfaces.Set(i, rec)) {
    delete rec;
    return;
  }
  replaced.Add(i);
}

using SurfEtpList = DynamicArray<SurfEtp>;

// The one face across edge (elemI, loopI, edgI) of elements, or false.
bool OnlyNeighbour(SurfEtp& out, const Container<Element>& elements, std::int32_t elemI,
                   std::int32_t loopI, std::int32_t edgI) {
  const Element* e = HeldElement(elements, elemI);
  // The type test comes before the cast to Surface below, which holds only for faces.
  if (e == nullptr || e->GetTypeId() < kTypeTriangle || !HoldsEdge(e, EdgTopo{elemI, loopI, edgI}))
    return false;
  static thread_local ThreadLocal<SMBuff<SurfEtpList>> scratch;
  SSlave<SMBuff<SurfEtpList>> hold = scratch->Take();
  SurfEtpList& found = hold->buffer;
  const SurfEtp ref{elemI, loopI, edgI, e->GetWinding()};
  if (!static_cast<const Surface*>(e)->FindCoincidentEdges(found, elements, ref)) return false;
  // An open edge finds no face and an edge shared by three or more finds several. Neither has a
  // single way across, so both count as having no neighbour.
  if (found.GetCount() != 1) return false;
  out = found[0];
  return HeldElement(elements, out.elemI) != nullptr;
}

bool IsFourSidedPatch(const Element& e) {
  return e.LoopCount() == 1 && e.EdgeCount(0) == 4;
}

}  // namespace

// Returns how many faces meet at the edge, which can exceed two, while pair receives only the
// first two. With three faces the result is 3 and pair holds two, so callers must bound their loop
// by 2 as well. The return is 0 when the model lacks the edge.
std::int32_t FindEdgeFaces(const Nurbs& model, EdgTopo pair[2], const EdgTopo& edge) {
  const Element* own = HeldElement(model.elements, edge.elemI);
  if (!HoldsEdge(own, edge)) return 0;
  PntTopo first;
  first.elemI = edge.elemI;
  first.loopI = edge.loopI;
  first.edgI = edge.edgI;
  first.pntI = 0;
  const std::int32_t p = own->GetPointIndex(first);
  // The candidates come from the uses of the edge's first point, so the point topology must have
  // been built before the call.
  const Interval run = model.points.TopoRun(p);
  std::int32_t n = 0;
  for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
    const PntTopo& at = model.points.topo[k];
    const Element* e = HeldElement(model.elements, at.elemI);
    if (e == nullptr || e->GetKindBit() <= 3) continue;
    const EdgTopo other{at.elemI, at.loopI, at.edgI};
    if (!HoldsEdge(e, other) || !model.IsSamePointLoop(other, edge)) continue;
    // A closed edge meets its first point at both ends: one face, once.
    bool seen = false;
    for (std::int32_t j = 0; j < n && j < 2; ++j)
      seen = seen || (pair[j].elemI == other.elemI && pair[j].loopI == other.loopI &&
                      pair[j].edgI == other.edgI);
    if (seen) continue;
    if (n < 2) pair[n] = other;
    ++n;
  }
  return n;
}

// Lists the faces in line with patch s, across its edge d and the opposite edge. If two faces A, B
// follow across d and one face C lies on the other side, the list reads B, A, s, C. If the faces
// close into a ring, the first walk meets them all and the list holds them without s.
void CollectIsoStrip(DynamicArray<std::int32_t>& list, const Container<Element>& elements,
                     std::int32_t s, std::int32_t d) {
  list.Clear();
  const Element* start = HeldElement(elements, s);
  if (start == nullptr || start->GetTypeId() < kTypeBezierSurface || !IsFourSidedPatch(*start))
    return;
  // Walks across edge `edge` of loop 0 from s; true when it came back to s.
  auto walk = [&](std::int32_t edge) {
    std::int32_t at = s;
    // Each face once at most, bounding a walk the ring test misses.
    for (std::int32_t k = 0; k < elements.GetCount(); ++k) {
      SurfEtp next{};
      if (!OnlyNeighbour(next, elements, at, 0, edge)) return false;
      if (next.elemI == s) return true;
      const Element& e = *elements[next.elemI];
      // A flat or other non-spline face ends the strip but still belongs to it, because its border
      // with the last patch changes too. Types up to the curves are not added.
      if (e.GetTypeId() < kTypeBezierSurface) {
        if (e.GetTypeId() > kTypeNurbsCurve) list.Add(next.elemI);
        return false;
      }
      list.Add(next.elemI);
      // A patch that is not four-sided, or is entered through an inner loop, has no opposite edge
      // to leave by. It is listed and the walk stops.
      if (!IsFourSidedPatch(e) || next.loopI != 0) return false;
      at = next.elemI;
      // Leaves by the side opposite the one entered: in through edge 1, out through edge 3.
      edge = (next.edgI + 2) % 4;
    }
    return false;
  };
  if (walk(d)) return;
  const std::int32_t n = list.GetCount();
  // The first walk listed faces outward from s. Turning them round lets s and the second walk
  // follow in running order.
  for (std::int32_t i = 0; i < n / 2; ++i) {
    const std::int32_t x = list[i];
    list[i] = list[n - 1 - i];
    list[n - 1 - i] = x;
  }
  list.Add(s);
  walk((d + 2) % 4);
}

OffsetEdgNurbs::~OffsetEdgNurbs() {
  offsetSurfaces.Clear();
  distances.Clear();
  offsetEdges.Clear();
  options.Release();
}

SSlave<Cell> OffsetEdgNurbs::ProcessObj(const Cell* input) {
  // An input that is taken as the options link ends here with an empty result. Other inputs go to
  // the base class.
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void OffsetEdgNurbs::Rebuild() {
  if (!HasSource() || options.Get() == nullptr) return;
  kindMask = -1;
  InitElemBuffers(false);
  Offset();
}

// Gives records to faces in three rounds: the faces at the selected edges, the strips running
// through the grid faces among them, and the direct neighbours of what was found. The order of
// replaced is the order of discovery.
void OffsetEdgNurbs::BuildOffsetSurfaces(Surfaces& surfaces, Edges& edges,
                                         DynamicArray<std::int32_t>& replaced, Nurbs& model,
                                         const MeshLoops& loops) {
  const Container<Element>& elements = model.elements;
  replaced.Clear();
  surfaces.Clear();
  // AddRecord refuses indices beyond the count, so the map is sized to the elements before the
  // first call.
  surfaces.SetCount(elements.GetCount());
  for (const SrcBranch& b : loops.branches) {
    EdgTopo pair[2];
    const std::int32_t n = FindEdgeFaces(model, pair, b.edge);
    for (std::int32_t k = 0; k < n && k < 2; ++k)
      AddRecord(surfaces, edges, replaced, elements, pair[k].elemI);
  }
  DynamicArray<std::int32_t> strip;
  // The count is read again on each pass, so grid faces added by a strip have their own strips
  // followed in turn. This ends because a face is added once at most.
  for (std::int32_t r = 0; r < replaced.GetCount(); ++r) {
    const SrcShaElem<double>* rec = surfaces[replaced[r]];
    if (rec == nullptr || !rec->IsGrid()) continue;
    // Edges 0 and 3 stand for the two directions of the patch, as the strip walk covers edges 2
    // and 1 itself.
    for (std::int32_t d : {0, 3}) {
      CollectIsoStrip(strip, elements, replaced[r], d);
      for (std::int32_t f : strip) AddRecord(surfaces, edges, replaced, elements, f);
    }
  }
  // The count is fixed before neighbours are added. Reading it afresh would spread the records
  // over the whole connected model instead of one face further.
  const std::int32_t taking = replaced.GetCount();
  for (std::int32_t r = 0; r < taking; ++r) {
    const std::int32_t i = replaced[r];
    const Element& face = *elements[i];
    for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
      for (std::int32_t j = 0; j < face.EdgeCount(l); ++j) {
        SurfEtp other;
        if (OnlyNeighbour(other, elements, i, l, j))
          AddRecord(surfaces, edges, replaced, elements, other.elemI);
      }
    }
  }
}

void OffsetEdgNurbs::CreateOffsetEdges(OffsetEdgNurbs& op, Edges& edges, Surfaces& surfaces,
                                       const Container<Element>& elements, const MeshLoops& loops) {
  edges.Clear();
  // Per record face, one flag per edge: whether an offset edge was made
  // for it here. A face of undecided winding leaves its map at -1, so the
  // map alone cannot tell. Records are few: the flags follow their ranks.
  const std::int32_t ns =
      surfaces.GetCount() < elements.GetCount() ? surfaces.GetCount() : elements.GetCount();
  const DynamicArray<Surfaces::Entry>& records = surfaces.Entries();
  DynamicArray<std::int32_t> base;
  std::int64_t total = 0;
  if (!base.SetCount(records.GetCount())) return;
  for (std::int32_t r = 0; r < records.GetCount(); ++r) {
    // Start of this record's flags in one shared array. Records with 4, 3 and 5 edges start at 0,
    // 4 and 7, so edge 2 of the third has flag 9. The sum is kept in 64 bits and checked before a
    // start is used.
    base[r] = static_cast<std::int32_t>(total);
    const std::int32_t i = records[r].index;
    if (records[r].item != nullptr && i < ns && elements[i] != nullptr)
      total += ElementEdgeCount(*elements[i]);
  }
  if (total > INT32_MAX) return;
  DynamicArray<std::uint8_t> made;
  if (!made.SetCount(static_cast<std::int32_t>(total))) return;
  for (std::uint8_t& m : made) m = 0;
  const std::int32_t step = total > 0 ? static_cast<std::int32_t>(total) : 1;

  auto make = [&](const EdgTopo& edge) {
    if (edge.elemI < 0 || edge.elemI >= ns || surfaces[edge.elemI] == nullptr) return;
    const SrcShaElem<double>& rec = *surfaces[edge.elemI];
    const std::int32_t k = FlatIndex(elements[edge.elemI], edge);
    if (k < 0 || k >= rec.edgeLinks.GetCount()) return;
    std::uint8_t& flag = made[base[surfaces.Rank(edge.elemI)] + k];
    // The flag catches an edge already made from this face, and the link one already connected to
    // it, as when the face across made it first.
    if (flag != 0 || rec.edgeLinks[k].edgeI >= 0) return;
    auto* oe = new OEdge(&op.distances);
    if (!edges.Add(oe, step)) {
      delete oe;
      return;
    }
    flag = 1;
    oe->Init(surfaces, elements, edge, edges.GetCount() - 1);
  };
  // The selected edges come first, so they are made from the face their branch names and get the
  // lowest indices. They also skip the wrapped test that the remaining edges must pass.
  for (const SrcBranch& b : loops.branches) make(b.edge);
  for (std::int32_t r = 0; r < records.GetCount(); ++r) {
    const std::int32_t i = records[r].index;
    if (records[r].item == nullptr || i >= ns || elements[i] == nullptr) continue;
    const Element& face = *elements[i];
    for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
      for (std::int32_t j = 0; j < face.EdgeCount(l); ++j) {
        const EdgTopo edge{i, l, j};
        if (!face.IsEdgeWrapped(edge)) make(edge);
      }
    }
  }
}

// Requires a source and offset edges that are already linked. Branches without a record, a link or
// a place in the selection are passed over, and their offset edges get no distances here.
void OffsetEdgNurbs::SetLoopDistances(const MeshLoops& loops, std::int32_t side) {
  for (const Loop* loop : loops.loops) {
    if (loop == nullptr) continue;
    for (const LoopBranch& b : loop->branches) {
      const EdgTopo& edge = b.edge;
      if (edge.elemI < 0 || edge.elemI >= offsetSurfaces.GetCount()) continue;
      const SrcShaElem<double>* rec = offsetSurfaces[edge.elemI];
      if (rec == nullptr) continue;
      const Nurbs* src = GetSource();
      const std::int32_t k = FlatIndex(HeldElement(src->elements, edge.elemI), edge);
      if (k < 0 || k >= rec->edgeLinks.GetCount()) continue;
      const std::int32_t e = rec->edgeLinks[k].edgeI;
      if (e < 0 || e >= offsetEdges.GetCount()) continue;
      // The edge's own run: by its place in the selection, never by the
      // branch number, which skips degenerate edges.
      std::int32_t pos = -1;
      // Here edges is the selection and valueRanges runs parallel to it: the third selected edge
      // has pos 2 and takes valueRanges[2]. If an edge is listed twice, its first entry counts.
      for (std::int32_t i = 0; i < edges.GetCount() && pos < 0; ++i)
        if (edges[i].elemI == edge.elemI && edges[i].loopI == edge.loopI &&
            edges[i].edgI == edge.edgI)
          pos = i;
      if (pos < 0 || pos >= valueRanges.GetCount()) continue;
      auto* oe = static_cast<OEdge*>(offsetEdges[e]);
      oe->SetDistances(values, valueRanges[pos], b.reversed, loop->kind, side);
    }
  }
}

// Returns the number of failed records, despite the counter's name. The records stay in the map,
// but their source faces leave replaced and any faces a flat one made are deleted.
std::int32_t OffsetEdgNurbs::DropFailedRecords(Surfaces& surfaces, Container<Element>& elements,
                                               DynamicArray<std::int32_t>& replaced) {
  std::int32_t kept = 0;
  // Leaves an empty slot instead of closing the gap, so the indices held by other records stay
  // valid until CompactResult. A face named twice is deleted once.
  auto drop = [&](std::int32_t i) {
    if (i < 0 || i >= elements.GetCount() || elements[i] == nullptr) return;
    delete elements[i];
    elements[i] = nullptr;
  };
  for (const Surfaces::Entry& at : surfaces.Entries()) {
    const std::int32_t i = at.index;
    SrcShaElem<double>* rec = at.item;
    if (rec == nullptr) continue;
    bool failed = false;
    if (rec->IsFlat()) {
      FOSur* f = static_cast<FOSur*>(rec);
      failed = f->failed;
      if (failed) {
        for (const EIH& m : f->facesMade) drop(m.elemI);
        for (std::int32_t o : f->otherFaces) drop(o);
        f->facesMade.Clear();
        f->otherFaces.Clear();
        f->firstRange = Interval{-1, 0};
        f->secondRange = Interval{-1, 0};
      }
    } else if (rec->IsGrid()) {
      GOSur* g = static_cast<GOSur*>(rec);
      bool any = false;
      for (std::int32_t r = 0; r < g->pieceGrid.GetRowCount(); ++r)
        for (std::int32_t c = 0; c < g->pieceGrid.GetColumnCount(); ++c)
          any = any || g->pieceGrid(r, c) >= 0;
      // A grid record has failed when no cell of its piece grid holds a face index, which includes
      // an empty grid.
      failed = !any;
    }
    if (!failed) continue;
    std::int32_t w = 0;
    for (std::int32_t r = 0; r < replaced.GetCount(); ++r)
      if (replaced[r] != i) replaced[w++] = replaced[r];
    replaced.SetCount(w);
    ++kept;
  }
  return kept;
}

void OffsetEdgNurbs::Offset() {
  Nurbs* src = GetSource();
  const OffsetOpt* opt = options.Get();
  if (src == nullptr || opt == nullptr) return;
  // FindEdgeFaces looks faces up through this topology, so it must exist before the records are
  // built.
  if (src->points.topo.GetCount() == 0) src->BuildPointTopology();
  const std::int32_t side = opt->GetInt(OffsetOpt::kSide);
  GrpNewPntCnt counter;
  MeshLoops loops(src, &edges);
  loops.BuildGraph();
  loops.TraceLoops(side != 0 ? kTraceAsWalked : kTraceFoldChains);
  loops.Classify();

  offsetEdges.Clear();
  distances.Clear();
  BuildOffsetSurfaces(offsetSurfaces, offsetEdges, sourceElements, *src, loops);
  CreateOffsetEdges(*this, offsetEdges, offsetSurfaces, src->elements, loops);
  SetLoopDistances(loops, side);
  TrimOffsetEdges(counter, points, elements, src->elements, offsetSurfaces, offsetEdges,
                  opt->SplitAngle(), tolerance, 1, true);
  DropFailedRecords(offsetSurfaces, elements, sourceElements);
  for (SrcShaElem<double>* rec : offsetSurfaces)
    if (rec != nullptr) static_cast<OSur<double>*>(rec)->OrientPieces(elements);
  CompactResult();
  RemapFromSource(5);
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    Element* e = elements[i];
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface) continue;
    Element* linear = FSur::ToLinearSurface(*static_cast<const FSur*>(e));
    if (linear == nullptr) continue;
    const std::int32_t type = linear->GetTypeId();
    // The linear form is kept only when it is a triangle or a quad, and it takes over the slot of
    // the surface it came from. The element count stays the same, so indices held elsewhere still
    // fit.
    if (type != kTypeTriangle && type != kTypeQuad) {
      delete linear;
      continue;
    }
    delete e;
    elements[i] = linear;
  }
}

// Closes the gaps left by dropped faces and renumbers the records to match. Elements A, empty, B,
// C become A, B, C, with moved reading 0, -1, 1, 2.
void OffsetEdgNurbs::CompactResult() {
  const std::int32_t n = elements.GetCount();
  DynamicArray<std::int32_t> moved;
  if (!moved.SetCount(n)) return;
  std::int32_t w = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    moved[i] = elements[i] != nullptr ? w : -1;
    if (elements[i] != nullptr) elements[w++] = elements[i];
  }
  if (w == n) return;
  // The tail slots still hold pointers that now also sit further down. They are emptied before
  // removal so that no element has two owners.
  for (std::int32_t i = w; i < n; ++i) elements[i] = nullptr;
  while (elements.GetCount() > w) elements.Remove(elements.GetCount() - 1);
  // Negative, out-of-range and dropped indices all become -1, the value the records use for no
  // face.
  auto renumber = [&](std::int32_t& i) { i = i >= 0 && i < n ? moved[i] : -1; };
  for (SrcShaElem<double>* rec : offsetSurfaces) {
    if (rec == nullptr) continue;
    if (rec->IsFlat()) {
      FOSur* f = static_cast<FOSur*>(rec);
      for (EIH& m : f->facesMade) renumber(m.elemI);
      for (std::int32_t& o : f->otherFaces) renumber(o);
    } else if (rec->IsGrid()) {
      GOSur* g = static_cast<GOSur*>(rec);
      for (DynamicGrid<std::int32_t>* grid : {&g->pieceGrid, &g->linkGrid})
        for (std::int32_t r = 0; r < grid->GetRowCount(); ++r)
          for (std::int32_t c = 0; c < grid->GetColumnCount(); ++c) renumber((*grid)(r, c));
    }
  }
}

void OffsetEdgNurbs::DrawAnnotations(Vpt<double>& vpt) {
  for (const ShaEdg<double>* e : offsetEdges)
    if (e != nullptr) static_cast<const OEdge*>(e)->Draw(vpt, nullptr);
  // The offset edges above are drawn in any case, the face records only when the option asks for
  // them.
  const OffsetOpt* opt = options.Get();
  if (opt == nullptr || opt->GetInt(OffsetOpt::kShowIso) == 0) return;
  for (const SrcShaElem<double>* rec : offsetSurfaces)
    if (rec != nullptr) rec->Draw(vpt);
}

VaultObj* OffsetEdgNurbs::NewVaultObj() const {
  return NewSelectionVaultObj(options.Get());
}
