/*
 * Ties one face edge to the faces on its two sides and gathers what offsetting it needs. Init runs
 * FindNeighbour, which fills the sides and writes the record's number into the edge maps of the
 * offset surfaces, and then copies the edge's curve. SetDistances and SnapCornerPoint both depend
 * on that curve, so they refuse to work before Init has set it. SetDistances keeps only positions
 * in the distance list that the operation's records share, while SnapCornerPoint gathers the split
 * points, sorted along the curve.
 */
#include "ops/OEdge.h"

#include <cmath>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/SurfEtp.h"
#include "element/Element.h"
#include "element/Surface.h"
#include "ops/GrpNewPntCnt.h"

namespace {

// The foot search of a trim point looks along the whole curve: the point
// was cut from a copy of it.
constexpr double kAnyDistance = 1e300;

// The surface element of an edge reference, or null.
const Surface* SurfaceOf(const Container<Element>& elements, std::int32_t e) {
  if (e < 0 || e >= elements.GetCount()) return nullptr;
  const Element* el = elements[e];
  if (el == nullptr || (el->GetKindBit() & kSurfaceKindBits) == 0) return nullptr;
  return static_cast<const Surface*>(el);
}

// The edge's place among its element's edges, loops one after the other;
// -1 for an edge the element does not hold.
std::int32_t FlatEdgeNumber(const Element& face, const EdgSide& side) {
  // Loops count one after the other: with loops of 4 and 3 edges, edge 2 of loop 1 gets number 6.
  if (side.loopI < 0 || side.loopI >= face.LoopCount() || side.edgI < 0 ||
      side.edgI >= face.EdgeCount(side.loopI))
    return -1;
  std::int64_t n = side.edgI;
  for (std::int32_t l = 0; l < side.loopI; ++l) n += face.EdgeCount(l);
  return n <= INT32_MAX ? static_cast<std::int32_t>(n) : -1;
}

bool IsFilled(const EdgSide& s) {
  return s.elemI >= 0 && s.loopI >= 0 && s.edgI >= 0;
}

}  // namespace

void OEdge::Draw(Vpt<double>&, const CSys<double>*) const {}

void OEdge::Init(Surs& surs, const Container<Element>& elements, const EdgTopo& edge,
                 std::int32_t idx) {
  const Surface* face = SurfaceOf(elements, edge.elemI);
  if (face == nullptr || !face->HasWinding()) return;
  // The sides are linked before the curve is copied, so they are set even when the face gives no
  // curve.
  FindNeighbour(surs, elements, edge, idx);
  Seg* copy = face->NewEdgeSeg(edge);
  if (copy == nullptr) return;
  for (int i = 0; i < copy->GetPointCount(); ++i) {
    PRef<double>* r = copy->GetPointRef(i);
    if (r != nullptr && r->index >= 0) r->kind = 0;
  }
  curve.Set(copy);
}

void OEdge::FindNeighbour(Surs& surs, const Container<Element>& elements, const EdgTopo& edge,
                          std::int32_t idx) {
  index = idx;
  const Surface* face = SurfaceOf(elements, edge.elemI);
  if (face == nullptr) return;
  const std::int32_t winding = face->GetWinding();
  EdgSide& own = winding == 1 ? front : back;
  EdgSide& other = winding == 1 ? back : front;
  own = EdgSide{edge, winding};
  other = kNoSide;

  static thread_local ThreadLocal<SMBuff<DynamicArray<SurfEtp>>> scratch;
  SSlave<SMBuff<DynamicArray<SurfEtp>>> hold = scratch->Take();
  DynamicArray<SurfEtp>& found = hold->buffer;
  const SurfEtp query{edge.elemI, edge.loopI, edge.edgI, winding};
  // Only a single coincident edge counts as the neighbour; with none or with several the other
  // side stays kNoSide.
  if (face->FindCoincidentEdges(found, elements, query) && found.GetCount() == 1)
    other = EdgSide{{found[0].elemI, found[0].loopI, found[0].edgI}, found[0].orient};

  frontSur = backSur = nullptr;
  for (int k = 0; k < 2; ++k) {
    const EdgSide& side = k == 0 ? front : back;
    if (!IsFilled(side) || side.elemI >= surs.GetCount() || side.elemI >= elements.GetCount())
      continue;
    SrcShaElem<double>* sur = surs[side.elemI];
    const Element* sideFace = elements[side.elemI];
    if (sur == nullptr || sideFace == nullptr) continue;
    (k == 0 ? frontSur : backSur) = sur;
    const std::int32_t flat = FlatEdgeNumber(*sideFace, side);
    if (flat < 0 || flat >= sur->edgeLinks.GetCount()) continue;
    // The face's own side was stored with the face's winding and so gives 0; a neighbour gives 1
    // when the edge's orientation there differs from that face's winding.
    const std::int32_t reversed =
        side.side != -1 && sideFace->HasWinding() && side.side != sideFace->GetWinding() ? 1 : 0;
    sur->edgeLinks[flat] = FwdEdgI{idx, reversed};
  }
}

bool OEdge::SetDistances(const DynamicArray<double>& table, Interval range,
                         std::int32_t reversedFlag, std::int32_t loopKind, std::int32_t side) {
  const Seg* c = curve.Get();
  // The end of the range is summed in 64 bits, so a large first plus count cannot wrap round and
  // pass the test.
  if (distanceList == nullptr || c == nullptr || range.first < 0 || range.count < 1 ||
      std::int64_t{range.first} + range.count > table.GetCount())
    return false;
  if (range.count != c->GetUniquePointCount()) return false;
  if (table[range.first] == 0) return false;
  DynamicArray<double>& list = *distanceList;
  const std::int32_t s = list.GetCount();
  const std::int32_t n = range.count;
  if (std::int64_t{s} + n > INT32_MAX) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (!list.Add(table[range.first + i])) {
      // A failed append takes back the values already added, so the shared list keeps its old
      // length.
      list.SetCount(s);
      return false;
    }
  // The pointer is taken after the last append, because growing the list may move its items.
  double* v = &list[s];
  if (side == 0 && loopKind == 0) {
    for (std::int32_t i = 0; i < n; ++i)
      if (v[i] < 0) v[i] = 0;
  } else if (side == 0 && loopKind == 1) {
    // With loop kind 1 a run of -2, 1, -3 becomes 2, 0, 3.
    for (std::int32_t i = 0; i < n; ++i) v[i] = v[i] > 0 ? 0 : -v[i];
  }
  // A run of 1, 2, 3 becomes -3, -2, -1. The sign test below reads this changed run, so here it is
  // stored as the negative range.
  if (reversedFlag == 1) {
    for (std::int32_t i = 0, j = n - 1; i < j; ++i, --j) {
      const double t = v[i];
      v[i] = v[j];
      v[j] = t;
    }
    for (std::int32_t i = 0; i < n; ++i) v[i] = -v[i];
  }
  const std::int16_t against = reversedFlag == 1 ? 1 : 0;
  if (v[0] < 0) {
    negative = Interval{s, n};
    negativeReversed = against;
  } else if (v[0] > 0) {
    positive = Interval{s, n};
    positiveReversed = against;
  }
  return true;
}

bool OEdge::SnapCornerPoint(GrpNewPntCnt& counter, PRef<double>& ref, double tol) {
  const Vec3<double> p = ref.Pos();
  for (const Foot& f : feet) {
    if (f.vertex.index == ref.index) return false;
    if (std::fabs(f.point.x - p.x) < tol && std::fabs(f.point.y - p.y) < tol &&
        std::fabs(f.point.z - p.z) < tol) {
      // The merge needs ref's old number, so it comes before ref takes over the foot point's
      // number.
      counter.MergePoints(f.vertex.index, ref.index);
      ref.Unlink();
      ref.index = f.vertex.index;
      if (ref.index >= 0) ref.kind = 3;
      return true;
    }
  }
  const Seg* c = curve.Get();
  if (c == nullptr) return false;
  Foot foot = Foot::Fresh();
  if (!c->FootPoint(foot, p, kAnyDistance, tol)) return false;
  // The new foot point carries ref's number, and ref itself stays unchanged; a later trim point
  // within tol then merges with that number.
  foot.vertex = Foot::Vertex{3, ref.index};
  if (!feet.Add(foot)) return false;
  SortRange(&feet[0], 0, feet.GetCount() - 1);
  return true;
}

void OEdge::Destroy() {
  pieces.Clear();
  startCuts.Clear();
  endCuts.Clear();
  feet.Clear();
  curve.Clear();
}
