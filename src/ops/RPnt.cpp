// The vertex record, and the vertex stages of the edge fillet that walk the
// records: BuildVertices, MergeRailEnds and RoundFaceCorners.
#include "ops/RPnt.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "model/EdgeKeys.h"
#include "ops/CornerPatch.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/MeshLoops.h"
#include "ops/REdg.h"
#include "ops/RoundEdgNurbs.h"
#include "ops/SegRef.h"
#include "surface/GOSur.h"
#include "surface/GSur.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Ref = PRef<double>;
using Rail = EdgRail<double>;
using Rails = DynamicArray<Rail>;

// Fillet end sections are seen against the fillet's own loop (whose end
// edges run from rail B to rail A at the curve's end and back at its
// start), so that the sides of a patch run around the vertex in ring order.
constexpr std::int32_t kEndRefOrientation = 0;
// The edges of a fillet surface at the curve's end and at its start.
constexpr std::int32_t kEndEdge = 1;
constexpr std::int32_t kStartEdge = 3;

// The records are stored by their base type and the cast is unchecked, so the list must hold
// nothing but REdg objects.
REdg* RecordAt(const RPnt::Edges& records, std::int32_t i) {
  return i >= 0 && i < records.GetCount() ? static_cast<REdg*>(records[i]) : nullptr;
}

Rail* RangeRail(Rails& rails, const Interval& r, bool last) {
  // An empty or outlying range gives null, which is how an edge without rails shows up in the
  // stages below.
  if (!REdg::InRange(rails, r)) return nullptr;
  return &rails[last ? r.first + r.count - 1 : r.first];
}

// Edge record e's rail at end k on the face it shares with the next ring
// entry (face B at the curve's end, face A at its start), and on the face
// it shares with the previous one.
Rail* RailTowardNext(REdg& e, std::int32_t k) {
  return k == 1 ? RangeRail(e.bRails, e.bRailRange, true)
                : RangeRail(e.aRails, e.aRailRange, false);
}
// The mirror of RailTowardNext: face A at the curve's end, face B at its start. Each ring entry
// thus has one rail on either side as the ring is walked.
Rail* RailTowardPrev(REdg& e, std::int32_t k) {
  return k == 1 ? RangeRail(e.aRails, e.aRailRange, true)
                : RangeRail(e.bRails, e.bRailRange, false);
}
// The work face of e that a RailTowardNext rail lies in.
const SrcShaElem<double>* FaceTowardNext(const REdg& e, std::int32_t k) {
  return k == 1 ? e.backSur : e.frontSur;
}
const SrcShaElem<double>* FaceTowardPrev(const REdg& e, std::int32_t k) {
  return k == 1 ? e.frontSur : e.backSur;
}

// The control point of seg at end k (0 first, 1 last).
Ref* EndRef(Seg& seg, std::int32_t k) {
  return seg.GetPointRef(k == 1 ? seg.GetPointCount() - 1 : 0);
}
const Ref* FirstRef(const Seg& s) {
  return s.GetPoint(0);
}
const Ref* LastRef(const Seg& s) {
  return s.GetPoint(s.GetPointCount() - 1);
}

// The rail's end data at end k.
std::int32_t& ClassAt(Rail& r, std::int32_t k) {
  return k == 1 ? r.endClass : r.startClass;
}
std::int32_t& CornerAt(Rail& r, std::int32_t k) {
  return k == 1 ? r.endCorner : r.startCorner;
}
const V3& CrossFootAt(const Rail& r, std::int32_t k) {
  return k == 1 ? r.endCrossFoot : r.startCrossFoot;
}
double CrossParamAt(const Rail& r, std::int32_t k) {
  return k == 1 ? r.endCrossParam : r.startCrossParam;
}

// The kind tells which numbering the index belongs to: the routines below pass 3 for points
// numbered by the counter and 0 for a vertex of the source.
PntPos<double> NumberedRef(const V3& p, std::int32_t index, std::int32_t kind) {
  PntPos<double> r(p.x, p.y, p.z);
  r.index = index;
  r.kind = kind;
  return r;
}

// Cuts rail r of e back at end k to the numbered point ref: a line moves
// its end, any other curve is replaced by its piece up to the cross
// parameter. False when no piece comes out.
bool CutRailBack(REdg& e, const Rail& r, std::int32_t k, const PntPos<double>& ref) {
  Seg* s = e.RailSegment(r);
  if (s == nullptr) return false;
  if (s->IsLine()) {
    Ref* end = EndRef(*s, k);
    if (end == nullptr) return false;
    // Taking over position, index and kind together keeps this end identical to any other segment
    // that gets the same point.
    end->CopyFrom(ref);
    s->UpdateBounds();
    return true;
  }
  const Ref* far = k == 1 ? FirstRef(*s) : LastRef(*s);
  if (far == nullptr) return false;
  // The far end keeps its old identity, so whatever is joined to the rail there still matches.
  const std::int32_t farIds[2] = {far->kind, far->index};
  const std::int32_t newIds[2] = {ref.kind, ref.index};
  const double t = CrossParamAt(r, k);
  // The identities go in curve order: cutting at the end puts the far point first, cutting at the
  // start puts it last.
  Seg* piece = k == 1 ? s->SubSegment(farIds, newIds, s->StartParam(), t, kGeomSlack)
                      : s->SubSegment(newIds, farIds, t, s->EndParam(), kGeomSlack);
  if (piece == nullptr) return false;
  Ref* end = EndRef(*piece, k);
  // Puts the exact shared point in place of the one computed by the split.
  if (end != nullptr) end->CopyFrom(ref);
  piece->UpdateBounds();
  // The old segment is freed only once its replacement exists. Pointers into it that a caller
  // still holds are invalid from here on.
  delete e.railSegs[r.segment];
  e.railSegs[r.segment] = piece;
  return true;
}

CurSurface* CurveFace(Container<Element>& elements, std::int32_t i) {
  if (i < 0 || i >= elements.GetCount() || elements[i] == nullptr ||
      elements[i]->GetTypeId() != kTypeCurSurface)
    return nullptr;
  return static_cast<CurSurface*>(elements[i]);
}

// A new curve-bounded face of the closed loop segs (taken over) in owner,
// wound by its own loop.
CurSurface* NewLoopFace(Nurbs* owner, Container<Seg>& segs) {
  auto* curve = new NurbsCurve(owner, segs, true);
  auto* face = new CurSurface(owner, -1, curve, 0);
  FSur::UpdateOrientation(*face);
  face->Update();
  return face;
}

// Joins fillet a's end edge at end ka with fillet b's at kb, b's taken
// against its loop.
void LinkFillets(GrpNewPntCnt& counter, Container<Element>& elements, const REdg& a,
                 std::int32_t ka, const REdg& b, std::int32_t kb) {
  // The fillet at the curve's end is the last of the range, the one at its start the first: for
  // first 10 and count 3 these are 12 and 10. An empty range {-1, 0} gives -2 or -1, which the
  // test below rejects.
  auto end = [](const REdg& e, std::int32_t k) {
    return k == 1 ? e.fillets.first + e.fillets.count - 1 : e.fillets.first;
  };
  const std::int32_t ia = end(a, ka), ib = end(b, kb);
  if (ia < 0 || ia >= elements.GetCount() || ib < 0 || ib >= elements.GetCount()) return;
  Element* ea = elements[ia];
  Element* eb = elements[ib];
  if (ea == nullptr || eb == nullptr) return;
  // Side a takes its fillet's own winding and side b the opposite of its own.
  const EdgSide sa{{ia, 0, ka == 1 ? kEndEdge : kStartEdge}, ea->GetWinding()};
  const EdgSide sb{{ib, 0, kb == 1 ? kEndEdge : kStartEdge}, eb->GetWinding() == 1 ? 0 : 1};
  LinkElementEdges(counter, *ea, *eb, sa, sb);
}

// The fan runs along each face's loop, which is the ring order the stages
// read for faces of winding 0 and its reverse for faces of winding 1. The
// first neighbours whose shared face tells the two apart decide: the face
// entry i holds toward entry i + 1 must be a face of entry i + 1.
void OrientRing(DynamicArray<FwdEdgI>& ring, const RPnt::Edges& records) {
  const std::int32_t n = ring.GetCount();
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const REdg* a = RecordAt(records, ring[i].edgeI);
    const REdg* b = RecordAt(records, ring[i + 1].edgeI);
    if (a == nullptr || b == nullptr) continue;
    auto holds = [b](const SrcShaElem<double>* f) {
      return f != nullptr && (f == b->frontSur || f == b->backSur);
    };
    const bool along = holds(FaceTowardNext(*a, ring[i].reversed));
    const bool against = holds(FaceTowardPrev(*a, ring[i].reversed));
    // Both or neither matching says nothing about the direction, for instance when the two edges
    // share both faces, so the next neighbours are tried.
    if (along == against) continue;
    if (against)
      for (std::int32_t p = 0, q = n - 1; p < q; ++p, --q) {
        // The entries change places whole. Their end flags stay as they are, because which end of
        // an edge lies at the vertex does not depend on the walking direction.
        const FwdEdgI t = ring[p];
        ring[p] = ring[q];
        ring[q] = t;
      }
    return;
  }
}
}  // namespace

// --- the record ----------------------------------------------------------

bool RPnt::HasCornerCurve() const {
  // RoundFaceCorners sets these fields together; the curve is usable only with its place in the
  // ring, its face loop and the old corner point.
  return cornerCurve.Get() != nullptr && cornerPair != -1 && face[0] != -1 && face[1] != -1 &&
         cornerPoint != -1;
}

void RPnt::Init(const Edges& records, const WorkFaces& workFaces, const Nurbs& source,
                std::int32_t v) {
  point = v;
  ring.Clear();
  static thread_local ThreadLocal<SMBuff<DynamicArray<PtIPntTopo>>> scratch;
  // The buffer is borrowed from per-thread storage for this call, and uses refers into it, so hold
  // must live to the end of the function.
  SSlave<SMBuff<DynamicArray<PtIPntTopo>>> hold = scratch->Take();
  DynamicArray<PtIPntTopo>& uses = hold->buffer;
  MeshLoops::CollectVertexEdges(uses, source.points, source, v);
  const std::int32_t n = uses.GetCount();
  if (n == 0) return;
  auto valid = [n](std::int32_t k) { return k >= 0 && k < n; };

  // Back from use 0 to the open end of the fan, or round to use 0.
  std::int32_t start = 0;
  // Counting to n ends the walk even if the links run in a circle that never reaches use 0.
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t p = uses[start].prev;
    if (!valid(p) || p == 0) break;
    start = p;
  }
  std::int32_t u = start;
  for (std::int32_t k = 0; k < n && valid(u); ++k) {
    const PntTopo& at = uses[u].at;
    const SrcShaElem<double>* f = workFaces[at.elemI];
    const Element* e = at.elemI >= 0 && at.elemI < source.elements.GetCount()
                           ? source.elements[at.elemI]
                           : nullptr;
    if (f != nullptr && e != nullptr) {
      // The work face stores its edge links in one list across all loops, so loop and edge are
      // first turned into a flat index.
      const std::int32_t flat = FlatEdgeIndex(*e, EdgTopo{at.elemI, at.loopI, at.edgI});
      if (flat >= 0 && flat < f->edgeLinks.GetCount()) {
        const FwdEdgI link = f->edgeLinks[flat];
        // A use at an edge's first point leaves the vertex along that edge.
        const bool leaves = at.pntI == 0;
        // In the ring, the reversed field holds the curve's end at the vertex, 0 for start and 1
        // for end. Leaving along an unreversed edge means the vertex is the curve's start, so 0;
        // arriving along it gives 1. A reversed link swaps the two.
        const std::int32_t end = leaves ? link.reversed : (link.reversed == 0 ? 1 : 0);
        const std::int32_t c = ring.GetCount();
        // Two neighbouring faces both name the edge between them. Comparing with the last entry
        // drops that second use, and comparing with the first drops it where a closed fan meets
        // itself.
        const bool repeat =
            c > 0 && (ring[c - 1].edgeI == link.edgeI || ring[0].edgeI == link.edgeI);
        if (link.edgeI >= 0 && link.edgeI < records.GetCount() && !repeat)
          ring.Add(FwdEdgI{link.edgeI, end});
      }
    }
    u = uses[u].next;
    if (u == start) break;
  }
  // Needs the complete ring, since it may have to reverse all of it.
  OrientRing(ring, records);
}

void RPnt::BuildCorner(GrpNewPntCnt& counter, Removals& removals, Nurbs& result,
                       const Nurbs& source, const Edges& records, const RoundValOpt& options) {
  static thread_local ThreadLocal<SMBuff<Container<Seg>>> curves;
  SSlave<SMBuff<Container<Seg>>> hold = curves->Take();
  Container<Seg>& cross = hold->buffer;
  Container<Element>& elements = result.elements;

  const std::int32_t n = ring.GetCount();
  leftOpen = false;
  // Patches exist for three or four edges only. From five on nothing is built, and the vertex is
  // marked open if any of its edges has a fillet.
  if (n != 3 && n != 4) {
    // Fewer edges: a vertex on the model's open border, nothing to close.
    if (n < 5) return;
    for (const FwdEdgI& end : ring) {
      const REdg* x = RecordAt(records, end.edgeI);
      if (x != nullptr && x->fillets.count > 0) leftOpen = true;
    }
    return;
  }
  const REdg* e[4] = {nullptr, nullptr, nullptr, nullptr};
  std::int32_t k[4] = {0, 0, 0, 0};
  bool filleted[4] = {false, false, false, false};
  SObject<ElemEdgRef> r[4];
  for (std::int32_t i = 0; i < n; ++i) {
    e[i] = RecordAt(records, ring[i].edgeI);
    if (e[i] == nullptr) return;
    k[i] = ring[i].reversed;
    // An edge without fillets gives a null reference and counts as not filleted.
    r[i].Set(NewEndRef(*e[i], k[i], elements));
    filleted[i] = r[i].Get() != nullptr && r[i].Get()->seg != nullptr;
  }

  GSur* made = nullptr;
  if (n == 4) {
    // Four edges need four fillets. The open mark set afterwards is cleared further down once a
    // patch has been stored.
    if (filleted[0] && filleted[1] && filleted[2] && filleted[3])
      made = BuildFourSidedPatch(cross, &result, options, *r[0].Get(), *r[1].Get(), *r[2].Get(),
                                 *r[3].Get());
    leftOpen = filleted[0] || filleted[1] || filleted[2] || filleted[3];
  } else {
    const bool curve = HasCornerCurve();
    // Presents the corner curve as the edge of a flat surface with the face's normal, so the patch
    // builders can take it as a side like a fillet end.
    const FlatSurEdgRef f(cornerCurve.Get(), 0, normal, 0);
    const std::int32_t count =
        (filleted[0] ? 1 : 0) + (filleted[1] ? 1 : 0) + (filleted[2] ? 1 : 0);
    // A patch is due unless two fillets are linked or one is capped.
    leftOpen = count == 3 || (count == 2 && curve) || (count == 1 && curve);
    if (count == 3 && curve) {
      // The curve lies between ring entry cornerPair and the one before it, so it is passed just
      // ahead of that entry. With cornerPair 2 the sides run 0, 1, curve, 2; with 0 the curve
      // comes first, between entries 2 and 0.
      const SegRef& r0 = *r[0].Get();
      const SegRef& r1 = *r[1].Get();
      const SegRef& r2 = *r[2].Get();
      if (cornerPair == 2)
        made = BuildFourSidedPatch(cross, &result, options, r0, r1, f, r2);
      else if (cornerPair == 1)
        made = BuildFourSidedPatch(cross, &result, options, r0, f, r1, r2);
      else if (cornerPair == 0)
        made = BuildFourSidedPatch(cross, &result, options, f, r0, r1, r2);
      // The flat face still has its old corner here; inserting the curve makes its loop follow the
      // side given to the patch.
      InsertCornerCurve(elements, removals);
    } else if (count == 3) {
      made = BuildThreeSidedPatch(cross, &result, options, *r[0].Get(), *r[1].Get(), *r[2].Get());
    } else if (count == 2) {
      // The pair in ring order: (0, 1), (1, 2) or (2, 0).
      const std::int32_t a = !filleted[2] ? 0 : (!filleted[0] ? 1 : 2);
      const std::int32_t b = (a + 1) % 3;
      if (curve) {
        // The corner curve fills the gap between the two fillets, so it stands between them in the
        // side order.
        made = BuildThreeSidedPatch(cross, &result, options, *r[a].Get(), f, *r[b].Get());
        InsertCornerCurve(elements, removals);
      } else {
        // With no curve between them the two fillet ends meet directly, and joining their edges
        // closes the vertex without a patch.
        LinkFillets(counter, elements, *e[a], k[a], *e[b], k[b]);
        leftOpen = false;
      }
    } else if (count == 1 && !curve) {
      // The two edges without fillets follow the filleted one in the ring. For i = 0 they are 1
      // and 2, and the face between them is asked for from both sides, which gives x and y.
      const std::int32_t i = filleted[0] ? 0 : (filleted[1] ? 1 : 2);
      const std::int32_t j = (i + 1) % 3, l = (i + 2) % 3;
      const SrcShaElem<double>* x = FaceTowardNext(*e[j], k[j]);
      const SrcShaElem<double>* y = FaceTowardPrev(*e[l], k[l]);
      const Seg* s = r[i].Get()->seg;
      // Two different faces (or none) beyond the end: the fan is open
      // there, as the source is, and no cap is due.
      bool overlaid = false;
      leftOpen = false;
      if (x != nullptr && x == y && point >= 0 && point < source.points.GetCount()) {
        const Pnt<double>& q = source.points.points[point];
        leftOpen = !CapFilletEnd(removals, elements, &result, x, y, *s, point, V3{q.x, q.y, q.z},
                                 &overlaid) ||
                   overlaid;
      }
    }
  }

  // The end references built the fillets' edge lists; a link has changed
  // their points since, and the remap will: they are built again on use.
  for (std::int32_t i = 0; i < n; ++i) {
    // The element index has to be read before the reference is cleared.
    const std::int32_t at = r[i].Get() != nullptr ? r[i].Get()->position.elemI : -1;
    r[i].Clear();
    if (at >= 0 && at < elements.GetCount() && elements[at] != nullptr)
      static_cast<Surface*>(elements[at])->ClearCaches();
  }

  // The first and last curves stay in the buffer and those between move to the record: of four
  // curves, 1 and 2 move. The slot is emptied first so that the curve has a single owner.
  if (cross.GetCount() > 2) {
    for (std::int32_t i = 1; i + 1 < cross.GetCount(); ++i) {
      Seg* c = cross[i];
      cross[i] = nullptr;
      if (!patchCurves.Append(c)) delete c;
    }
  }
  if (made != nullptr) {
    if (elements.Append(made)) {
      // The element list owns the patch now; the record keeps only its index.
      patch = elements.GetCount() - 1;
      leftOpen = false;
    } else {
      delete made;
    }
  }
}

bool RPnt::InsertCornerCurve(Container<Element>& elements, Removals& removals) const {
  const Seg* c = cornerCurve.Get();
  CurSurface* f = CurveFace(elements, face[0]);
  if (c == nullptr || f == nullptr || face[1] < 0 || face[1] >= f->loops.GetCount() ||
      f->loops[face[1]] == nullptr)
    return false;
  NurbsCurve& loop = *f->loops[face[1]];
  Container<Seg>& segs = loop.segments;
  const std::int32_t m = segs.GetCount();
  const std::int32_t o = f->GetWinding();
  const Ref* cFirst = FirstRef(*c);
  const Ref* cLast = LastRef(*c);
  // A neighbour that was not cut back still ends at the old corner point.
  auto corner = [this](const Ref* p) {
    return p != nullptr && p->kind == 3 && p->index >= 0 && p->index == cornerPoint;
  };
  auto same3 = [](const Ref* p, const Ref* q) { return SameModelPoint(p, q) && p->kind == 3; };
  for (std::int32_t j = 0; j < m; ++j) {
    const std::int32_t next = (j + 1) % m;
    Seg* sj = segs[j];
    Seg* sn = segs[next];
    if (sj == nullptr || sn == nullptr) continue;
    Ref* last = sj->GetPointRef(sj->GetPointCount() - 1);
    Ref* first = sn->GetPointRef(0);
    // The place is found either where both neighbours still end at the old corner, or where they
    // already end at the curve's own end points. In the second case winding 1 meets the curve's
    // last point first and winding 0 its first point.
    const bool found = (corner(last) && corner(first)) ||
                       (o == 1 && same3(last, cLast) && same3(first, cFirst)) ||
                       (o == 0 && same3(last, cFirst) && same3(first, cLast));
    if (!found) continue;
    Seg* copy = c->Clone();
    if (copy == nullptr) return false;
    // Turned to run with the loop before its ends are read below.
    if (o != 0) copy->Reverse();
    // Both neighbours take over the copy's end points, index included, so the loop stays closed by
    // identity as well as by position.
    last->CopyFrom(*FirstRef(*copy));
    first->CopyFrom(*LastRef(*copy));
    sj->UpdateBounds();
    sn->UpdateBounds();
    copy->UpdateBounds();
    // For the last segment, j + 1 is the end of the list, which lies between the last and the
    // first segment of the closed loop.
    if (!segs.Insert(copy, j + 1, 0)) {
      delete copy;
      return false;
    }
    // The loop's later edges moved on by one; so do the removals that
    // name them.
    for (EdgSide& r : removals)
      if (r.elemI == face[0] && r.loopI == face[1] && r.edgI > j) ++r.edgI;
    // The face is updated after its loop because it is bounded by it.
    loop.Update();
    f->Update();
    return true;
  }
  return false;
}

// --- the stages over the records ----------------------------------------

void RoundEdgNurbs::BuildVertices(Vertices& vertices, const Edges& records,
                                  const WorkFaces& workFaces, const Nurbs& source) {
  vertices.Clear();
  const std::int32_t np = source.points.GetCount();
  // One slot per source point, so a vertex record is found by its point index.
  vertices.SetCount(np);
  for (const ShaEdg<double>* r : records) {
    const Seg* c = r != nullptr ? static_cast<const REdg*>(r)->curve.Get() : nullptr;
    // A closed or periodic edge curve has no separate end vertices to close.
    if (c == nullptr || c->GetPointCount() < 1 || c->IsClosed() || c->IsPeriodic()) continue;
    for (const Ref* p : {FirstRef(*c), LastRef(*c)}) {
      // The first edge to reach a point makes its record. Init collects the other edges there
      // itself, so later edges skip a filled slot.
      if (p == nullptr || p->index < 0 || p->index >= np || vertices[p->index] != nullptr) continue;
      auto* v = new RPnt;
      v->Init(records, workFaces, source, p->index);
      if (!vertices.Set(p->index, v)) delete v;
    }
  }
}

void RoundEdgNurbs::MergeRailEnds(DynamicArray<EdgSide>& removals, Edges& records,
                                  const Container<Element>& elements, const Vertices& vertices) {
  auto faceAt = [&elements](std::int32_t i) -> const Element* {
    return i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
  };
  for (const RPnt* v : vertices) {
    const std::int32_t n = v->ring.GetCount();
    // Takes each edge of the ring once as the middle one, with both neighbours: for n = 3 the
    // triples are (0, 1, 2), (1, 2, 0) and (2, 0, 1).
    for (std::int32_t j = 1; j <= n; ++j) {
      const FwdEdgI prev = v->ring[j - 1], mid = v->ring[j % n], next = v->ring[(j + 1) % n];
      REdg* ep = RecordAt(records, prev.edgeI);
      REdg* em = RecordAt(records, mid.edgeI);
      REdg* en = RecordAt(records, next.edgeI);
      if (ep == nullptr || em == nullptr || en == nullptr) continue;
      Rail* r1 = RailTowardNext(*ep, prev.reversed);
      Rail* r2 = RailTowardPrev(*en, next.reversed);
      // Only an unrounded middle edge qualifies, recognised by its empty rail list, with a rail on
      // each side of it.
      if (r1 == nullptr || r2 == nullptr || em->bRails.GetCount() != 0) continue;
      Seg* s1 = ep->RailSegment(*r1);
      Seg* s2 = en->RailSegment(*r2);
      if (s1 == nullptr || s2 == nullptr) continue;
      Ref* p1 = EndRef(*s1, prev.reversed);
      Ref* p2 = EndRef(*s2, next.reversed);
      // Ends that are already one point need no merging.
      if (p1 == nullptr || p2 == nullptr || SameModelPoint(p1, p2)) continue;
      EdgTopo at{-1, -1, -1};
      std::int32_t dir = 0;
      const Element* f1 = faceAt(r1->element);
      const Element* f2 = faceAt(r2->element);
      // A face edge running between the two rail ends shrinks to nothing when one end is moved
      // onto the other, so it is listed for removal. The face of the first rail is tried before
      // that of the second.
      if (f1 != nullptr && FindEdgeByEndPoints(*f1, *p1, *p2, at, dir)) {
        p1->CopyFrom(*p2);
        s1->UpdateBounds();
        // The side value tells which end of the removed edge was moved: 2 for its first point, 1
        // for its last. Here p1 moves, and it is the first point when dir is 0.
        removals.Add(EdgSide{{r1->element, at.loopI, at.edgI}, dir == 0 ? 2 : 1});
      } else if (f2 != nullptr && FindEdgeByEndPoints(*f2, *p1, *p2, at, dir)) {
        p2->CopyFrom(*p1);
        s2->UpdateBounds();
        // Here p2 moves, which is the edge's last point when dir is 0, so the values are the other
        // way round.
        removals.Add(EdgSide{{r2->element, at.loopI, at.edgI}, dir == 0 ? 1 : 2});
      }
    }
  }
}

void RoundEdgNurbs::RoundFaceCorners(GrpNewPntCnt& counter, Edges& records, Vertices& vertices,
                                     const RoundValOpt& options) {
  for (RPnt* v : vertices) {
    const std::int32_t n = v->ring.GetCount();
    for (std::int32_t h = 0; h < n; ++h) {
      const std::int32_t k1 = v->ring[h].reversed, k2 = v->ring[(h + 1) % n].reversed;
      REdg* e1 = RecordAt(records, v->ring[h].edgeI);
      REdg* e2 = RecordAt(records, v->ring[(h + 1) % n].edgeI);
      if (e1 == nullptr || e2 == nullptr) continue;
      const bool rounded1 = e1->cornerRange.count > 0, rounded2 = e2->cornerRange.count > 0;
      if (rounded1 != rounded2) {
        // The rounded one's rail beside the unrounded edge ends at it.
        Rail* r = rounded1 ? RailTowardNext(*e1, k1) : RailTowardPrev(*e2, k2);
        if (r != nullptr) CornerAt(*r, rounded1 ? k1 : k2) = 0;
        continue;
      }
      // A corner curve is made only at vertices with three edges, between two edges that both have
      // rails.
      if (n != 3 || !e1->HasRails() || !e2->HasRails()) continue;
      Rail* r1 = RailTowardNext(*e1, k1);
      Rail* r2 = RailTowardPrev(*e2, k2);
      const SrcShaElem<double>* f = FaceTowardNext(*e1, k1);
      if (r1 == nullptr || r2 == nullptr || f == nullptr || !f->IsFlat()) continue;
      if (!IsFlatType(r1->type) || !IsFlatType(r2->type)) continue;
      // The flat test above is what allows this cast.
      const Surface* plane = static_cast<const FOSur*>(f)->face;
      V3 nrm{0, 0, 0};
      if (plane == nullptr || !plane->GetNormal(nrm)) continue;
      Seg* s1 = e1->RailSegment(*r1);
      Seg* s2 = e2->RailSegment(*r2);
      if (s1 == nullptr || s2 == nullptr) continue;
      const Ref* p1 = EndRef(*s1, k1);
      const Ref* p2 = EndRef(*s2, k2);
      // Rails that do not end at one point end the whole stage.
      if (!SameModelPoint(p1, p2)) return;
      // Class 0 on both means that each rail reaches further toward the vertex than its edge's
      // rail on the other face. Only then is there a piece to cut off on both.
      if (ClassAt(*r1, k1) != 0 || ClassAt(*r2, k2) != 0) continue;
      // The cross foot is where the same edge's rail on the other face ends, carried over to this
      // rail, so cutting here lets both rails of an edge end level.
      const V3 foot1 = CrossFootAt(*r1, k1), foot2 = CrossFootAt(*r2, k2);
      // An unset foot means that ClassifyRailEnds found no place to cut.
      if (foot1.x == kUnset || foot2.x == kUnset) continue;

      CornerAt(*r1, k1) = 1;
      CornerAt(*r2, k2) = 1;
      // Each rail end gets a fresh index, which the corner curve's ends will share.
      const std::int32_t na = counter.Take();
      const std::int32_t nb = counter.Take();
      const PntPos<double> ra = NumberedRef(foot1, na, 3);
      const PntPos<double> rb = NumberedRef(foot2, nb, 3);
      // Position and index are copied now because cutting a curved rail frees the segment that p1
      // points into.
      const V3 corner = p1->Pos();
      const std::int32_t cornerIndex = p1->index;
      const std::int32_t faceElem = r1->element, faceLoop = r1->loop;
      CutRailBack(*e1, *r1, k1, ra);
      CutRailBack(*e2, *r2, k2, rb);

      // Runs from the first foot to the second with the old rail corner as the point where its
      // legs meet.
      Seg* curve = NewLegCornerCurve(options, foot1, corner, foot2, 1);
      if (curve == nullptr) continue;
      // The ends take the rails' numbered points before the rest is numbered, so only the points
      // between them use new indices.
      curve->GetPointRef(0)->CopyFrom(ra);
      curve->GetPointRef(curve->GetPointCount() - 1)->CopyFrom(rb);
      curve->NumberFreePoints(counter);
      curve->UpdateBounds();
      v->cornerCurve.Set(curve);
      // Names the second edge of the pair: for h = 2 and n = 3 it is 0, so the curve lies between
      // entries 2 and 0.
      v->cornerPair = (h + 1) % n;
      v->normal = nrm;
      v->face[0] = faceElem;
      v->face[1] = faceLoop;
      v->cornerPoint = cornerIndex;
    }
  }
}

// --- free routines ---------------------------------------------------------

bool FindEdgeByEndPoints(const Element& face, const Ref& a, const Ref& b, EdgTopo& at,
                         std::int32_t& direction) {
  // The caller's element index is kept, while loop and edge restart at -1 and stay there when no
  // edge matches.
  at = EdgTopo{at.elemI, -1, -1};
  direction = 0;
  for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
    for (std::int32_t j = 0; j < face.EdgeCount(l); ++j) {
      const std::int32_t count = face.EdgePointCount(EdgTopo{at.elemI, l, j});
      if (count < 1) continue;
      // The face is given directly, so the address needs no element index.
      PntTopo p = EdgePointTopo(EdgTopo{-1, l, j});
      const Ref* first = face.GetPointRef(p);
      p.pntI = count - 1;
      const Ref* last = face.GetPointRef(p);
      // Points are matched by identity, not by position. An edge that fits both ways counts as
      // forward.
      const bool forward = SameModelPoint(first, &a) && SameModelPoint(last, &b);
      const bool backward = SameModelPoint(first, &b) && SameModelPoint(last, &a);
      if (!forward && !backward) continue;
      at.loopI = l;
      at.edgI = j;
      direction = forward ? 0 : 1;
      return true;
    }
  }
  return false;
}

// Describes the end edge of the last fillet, or the start edge of the first, as a patch side. The
// caller owns the result; null means that the edge has no usable fillet there.
ElemEdgRef* NewEndRef(const REdg& e, std::int32_t end, const Container<Element>& elements) {
  if (e.fillets.count <= 0 || e.fillets.first < 0) return nullptr;
  const std::int32_t i = end == 1 ? e.fillets.first + e.fillets.count - 1 : e.fillets.first;
  if (i >= elements.GetCount() || elements[i] == nullptr ||
      elements[i]->GetTypeId() < kTypeTriangle)
    return nullptr;
  const Element& fillet = *elements[i];
  const EdgTopo at{i, 0, end == 1 ? kEndEdge : kStartEdge};
  // The start edge is number 3, so the surface must have four edges for it.
  if (fillet.LoopCount() < 1 || at.edgI >= fillet.EdgeCount(0)) return nullptr;
  return new ElemEdgRef(fillet, at, kEndRefOrientation);
}

bool ReplaceCornerEdges(Element& face, std::int32_t index, const Seg& s, std::int32_t v,
                        EdgTopo& next) {
  if (face.GetTypeId() != kTypeCurSurface) return false;
  auto& f = static_cast<CurSurface&>(face);
  const Ref* sFirst = FirstRef(s);
  const Ref* sLast = LastRef(s);
  for (std::int32_t l = 0; l < f.loops.GetCount(); ++l) {
    if (f.loops[l] == nullptr) continue;
    Container<Seg>& segs = f.loops[l]->segments;
    const std::int32_t m = segs.GetCount();
    for (std::int32_t j = 0; j < m; ++j) {
      const std::int32_t after = (j + 1) % m;
      const Seg* sj = segs[j];
      const Seg* sn = segs[after];
      // A loop of one segment has no pair of edges to replace.
      if (sj == nullptr || sn == nullptr || after == j) continue;
      const Ref* corner = LastRef(*sj);
      // Looks for the segment that ends at the source vertex, known by kind 0 and its index.
      if (corner == nullptr || corner->kind != 0 || corner->index != v) continue;
      // The two segments must lead from one end of s through the vertex to its other end, in
      // either direction.
      const bool along =
          SameModelPoint(FirstRef(*sj), sFirst) && SameModelPoint(LastRef(*sn), sLast);
      const bool against =
          SameModelPoint(FirstRef(*sj), sLast) && SameModelPoint(LastRef(*sn), sFirst);
      if (!along && !against) continue;
      Seg* copy = s.Clone();
      if (copy == nullptr) return false;
      if (against) copy->Reverse();
      copy->UpdateBounds();
      // The section takes the place of the first segment. The second stays in the list, so no edge
      // index shifts.
      delete segs[j];
      segs[j] = copy;
      f.loops[l]->Update();
      f.Update();
      // Reports the second of the two edges, which the section has made superfluous, so that the
      // caller can list it for removal.
      next = EdgTopo{index, l, after};
      return true;
    }
  }
  return false;
}

Element* CornerPieceToFlatFace(const Element& piece, const Seg& s, std::int32_t v) {
  if (piece.GetTypeId() < kTypeBezierSurface || piece.LoopCount() < 1) return nullptr;
  const std::int32_t m = piece.EdgeCount(0);
  if (m < 3) return nullptr;
  std::int32_t c = -1;
  // Finds the corner of the piece that is the source vertex.
  for (std::int32_t i = 0; i < m && c < 0; ++i) {
    const Ref* p = piece.GetPointRef(EdgePointTopo(EdgTopo{-1, 0, i}));
    if (p != nullptr && p->kind == 0 && p->index == v) c = i;
  }
  if (c < 0) return nullptr;
  Container<Seg> segs;
  // In a four-sided piece these are the two sides that do not touch the vertex: for c = 3 they are
  // sides 0 and 1.
  Seg* a = piece.NewEdgeSeg(EdgTopo{-1, 0, (c + 1) % m});
  Seg* b = piece.NewEdgeSeg(EdgTopo{-1, 0, (c + 2) % m});
  // The loop runs s, then the two sides in the piece's own direction: s
  // must end where the first side starts and start where the second ends.
  const bool along = a != nullptr && b != nullptr && SameModelPoint(FirstRef(*a), LastRef(s)) &&
                     SameModelPoint(LastRef(*b), FirstRef(s));
  const bool against = a != nullptr && b != nullptr && SameModelPoint(FirstRef(*a), FirstRef(s)) &&
                       SameModelPoint(LastRef(*b), LastRef(s));
  // The section is copied only when it closes the two sides into a loop, so a single null test
  // covers a failed match and a failed copy.
  Seg* copy = along || against ? s.Clone() : nullptr;
  if (copy == nullptr) {
    delete a;
    delete b;
    return nullptr;
  }
  if (against) copy->Reverse();
  segs.Append(copy);
  segs.Append(a);
  segs.Append(b);
  // The new face gets the piece's owner. The piece itself is left alone; the caller replaces it.
  return NewLoopFace(piece.nurbs, segs);
}

bool CapFilletEnd(RPnt::Removals& removals, Container<Element>& elements, Nurbs* owner,
                  const SrcShaElem<double>* x, const SrcShaElem<double>* y, const Seg& s,
                  std::int32_t v, const V3& vPos, bool* overlaid) {
  if (overlaid != nullptr) *overlaid = false;
  // A cap needs one face that both remaining edges share.
  if (x == nullptr || x != y) return false;
  auto held = [&elements](std::int32_t i) {
    return i >= 0 && i < elements.GetCount() && elements[i] != nullptr;
  };
  if (x->IsFlat()) {
    // A flat work face may have become several faces. They are tried in turn until one has the
    // vertex between the section's two ends.
    for (const EIH& made : static_cast<const FOSur*>(x)->facesMade) {
      if (!held(made.elemI)) continue;
      EdgTopo next{-1, -1, -1};
      if (ReplaceCornerEdges(*elements[made.elemI], made.elemI, s, v, next)) {
        removals.Add(EdgSide{next, 0});
        return true;
      }
    }
  } else if (x->IsGrid()) {
    const DynamicGrid<std::int32_t>& grid = static_cast<const GOSur*>(x)->pieceGrid;
    for (std::int32_t r = 0; r < grid.GetRowCount(); ++r) {
      for (std::int32_t c = 0; c < grid.GetColumnCount(); ++c) {
        const std::int32_t i = grid(r, c);
        if (!held(i) || elements[i]->GetTypeId() < kTypeBezierSurface) continue;
        Element* flat = CornerPieceToFlatFace(*elements[i], s, v);
        if (flat == nullptr) continue;
        // The piece is freed only after the flat face has been built from it. The new face takes
        // over its slot, so other element indices stay valid.
        delete elements[i];
        elements[i] = flat;
        return true;
      }
    }
  }
  // No face to cut at the vertex: a face of the section and the vertex.
  const Ref* sFirst = FirstRef(s);
  const Ref* sLast = LastRef(s);
  Seg* copy = s.Clone();
  if (copy == nullptr || sFirst == nullptr || sLast == nullptr) {
    delete copy;
    return false;
  }
  // Kind 0 keeps the vertex's own source index, so the new face meets its neighbours at that same
  // point.
  const PntPos<double> at = NumberedRef(vPos, v, 0);
  auto* toV = new LSeg3<double>;
  // Two lines close the section into a triangle-like loop: from its last point to the vertex, then
  // back to its first point.
  toV->InitLine(*sLast, at);
  auto* back = new LSeg3<double>;
  back->InitLine(at, *sFirst);
  Container<Seg> segs;
  segs.Append(copy);
  segs.Append(toV);
  segs.Append(back);
  CurSurface* face = NewLoopFace(owner, segs);
  if (!elements.Append(face)) {
    delete face;
    return false;
  }
  // On a grid face the new face lies over a piece that was not cut, and BuildCorner then keeps the
  // vertex marked open.
  if (overlaid != nullptr) *overlaid = x->IsGrid();
  return true;
}
