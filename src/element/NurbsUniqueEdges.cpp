// Completes Nurbs: the unique edge lists the offset and round edits hand to
// their operations, one edge per distinct shape.
#include <cstdint>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/PntTopo.h"
#include "element/Nurbs.h"
#include "geom/PRef.h"

// Records sort by their point pair only; the edge does not take part.
template <>
struct SortOrder<IntPairRec> {
  // Orders by lo, then hi, which brings edges with the same end points together as one run.
  // Records of equal pairs compare as equal, so their order within the run is not fixed here.
  static bool Less(const IntPairRec& x, const IntPairRec& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    return x.hi < y.hi;
  }
};

namespace {

SMBuff<DynamicArray<IntPairRec>>& RecordScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<IntPairRec>>> scratch;
  return *scratch;
}

// Gives null for an index outside the model as well as for an empty slot, so callers need one
// test.
const Element* HeldElement(const Nurbs& model, std::int32_t i) {
  return i >= 0 && i < model.elements.GetCount() ? model.elements[i] : nullptr;
}

bool Matches(const Element& e, const std::int32_t* mask) {
  return mask == nullptr || (e.GetKindBit() & static_cast<std::uint32_t>(*mask)) != 0;
}

// Checks loop and edge index only; the caller must have looked up e from edge.elemI.
bool HoldsEdge(const Element& e, const EdgTopo& edge) {
  return edge.loopI >= 0 && edge.loopI < e.LoopCount() && edge.edgI >= 0 &&
         edge.edgI < e.EdgeCount(edge.loopI);
}

bool IsSurface(const Element& e) {
  return (e.GetKindBit() & kSurfaceKindBits) != 0;
}

// Appends the record of an edge the element holds; an edge without control
// points adds nothing.
void AddRecord(DynamicArray<IntPairRec>& records, const Element& e, const EdgTopo& edge) {
  const std::int32_t n = e.EdgePointCount(edge);
  if (n < 1) return;
  const std::int32_t a = e.GetPointIndex(EdgePointTopo(edge, 0));
  const std::int32_t b = e.GetPointIndex(EdgePointTopo(edge, n - 1));
  // The smaller index goes first, so edges running 7 to 3 and 3 to 7 both become the pair (3, 7).
  // The stored edge keeps its own direction.
  records.Add(IntPairRec{edge, a < b ? a : b, a < b ? b : a});
}

// An upper bound for what AddElementRecords appends, since edges without control points are
// counted here but add no record.
std::int64_t ElementEdges(const Element& e) {
  std::int64_t n = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    if (e.EdgeCount(l) > 0) n += e.EdgeCount(l);
  return n;
}

void AddElementRecords(DynamicArray<IntPairRec>& records, const Element& e, std::int32_t i) {
  EdgTopo edge{i, 0, 0};
  for (edge.loopI = 0; edge.loopI < e.LoopCount(); ++edge.loopI)
    for (edge.edgI = 0; edge.edgI < e.EdgeCount(edge.loopI); ++edge.edgI)
      AddRecord(records, e, edge);
}

// References to the same model point match without comparing positions. Otherwise the squared
// distance decides, so no root is needed, and a distance of exactly kEdgeMatchAccept still
// matches.
bool SamePoint(const PRef<double>& p, const PRef<double>& q) {
  if (!p.IsFree() && p.kind == q.kind && p.index == q.index) return true;
  const Vec3<double> d = p.Pos() - q.Pos();
  return d.x * d.x + d.y * d.y + d.z * d.z <= kEdgeMatchAccept * kEdgeMatchAccept;
}

// Whether edges a and b of two different surfaces run through the same
// control points, forwards together or against each other.
bool SameSurfaceEdge(const Nurbs& model, const EdgTopo& a, const EdgTopo& b) {
  // Two edges of one surface are never merged, even when they coincide, as along a closed seam.
  if (a.elemI == b.elemI) return false;
  const Element* ea = HeldElement(model, a.elemI);
  const Element* eb = HeldElement(model, b.elemI);
  if (ea == nullptr || eb == nullptr || !IsSurface(*ea) || !IsSurface(*eb)) return false;
  if (!HoldsEdge(*ea, a) || !HoldsEdge(*eb, b)) return false;
  const std::int32_t n = ea->EdgePointCount(a);
  if (n < 1 || eb->EdgePointCount(b) != n) return false;
  // The first pass compares point k with k, the second with n - 1 - k. For n = 4 the second pairs
  // 0, 1, 2, 3 with 3, 2, 1, 0. One mismatch ends a pass, and k reaches n only if all points
  // matched.
  for (int reversed = 0; reversed < 2; ++reversed) {
    std::int32_t k = 0;
    for (; k < n; ++k) {
      const PRef<double>* p = ea->GetPointRef(EdgePointTopo(a, k));
      const PRef<double>* q = eb->GetPointRef(EdgePointTopo(b, reversed != 0 ? n - 1 - k : k));
      if (p == nullptr || q == nullptr || !SamePoint(*p, *q)) break;
    }
    if (k == n) return true;
  }
  return false;
}

}  // namespace

// Sorts the records in place and appends one edge per distinct shape to out, ordered by end points
// and not by element. Only surface edges can be dropped as duplicates; curve edges all stay.
// Entries already in out are kept and not compared with the new ones.
void SortUniqueEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                     DynamicArray<IntPairRec>& records) {
  const std::int32_t n = records.GetCount();
  SortRange(records.GetItems(), 0, n - 1);
  // Start of the current run's kept edges in out. For the pairs (3, 7), (3, 7), (3, 9) it moves
  // when the third record is reached, so that edge is not compared with the first two.
  std::int32_t runFirst = out.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const IntPairRec& r = records[i];
    if (i > 0 && (r.lo != records[i - 1].lo || r.hi != records[i - 1].hi))
      runFirst = out.GetCount();
    // Edges with other end points can never match: only the run is searched.
    bool kept = false;
    for (std::int32_t k = runFirst; k < out.GetCount() && !kept; ++k)
      kept = SameSurfaceEdge(model, out[k], r.edge);
    if (!kept) out.Add(r.edge);
  }
}

// Appends the distinct edges of all elements that pass the mask. If the edges are too many for a
// 32-bit count or the scratch cannot be sized, out is left as it was.
void Nurbs::CollectUniqueEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                               const std::int32_t* mask) {
  SSlave<SMBuff<DynamicArray<IntPairRec>>> hold = RecordScratch().Take();
  DynamicArray<IntPairRec>& records = hold.Get()->buffer;
  records.Clear();
  std::int64_t total = 0;
  for (const Element* e : model.elements)
    if (e != nullptr && Matches(*e, mask)) total += ElementEdges(*e);
  if (total > INT32_MAX || !records.SetCount(static_cast<std::int32_t>(total))) return;
  // The entries made by SetCount are placeholders and must go before the real records are added,
  // or the sort would treat them as edges.
  records.Clear();
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e != nullptr && Matches(*e, mask)) AddElementRecords(records, *e, i);
  }
  SortUniqueEdges(model, out, records);
}

// Works like CollectUniqueEdges on the listed elements. Indexes outside the model and empty slots
// are passed over in both loops; the two must filter alike for total to remain an upper bound.
void Nurbs::CollectUniqueElemEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                                   const std::int32_t* mask,
                                   const DynamicArray<std::int32_t>& elementIndexes) {
  SSlave<SMBuff<DynamicArray<IntPairRec>>> hold = RecordScratch().Take();
  DynamicArray<IntPairRec>& records = hold.Get()->buffer;
  records.Clear();
  std::int64_t total = 0;
  for (const std::int32_t i : elementIndexes) {
    const Element* e = HeldElement(model, i);
    if (e != nullptr && Matches(*e, mask)) total += ElementEdges(*e);
  }
  if (total > INT32_MAX || !records.SetCount(static_cast<std::int32_t>(total))) return;
  records.Clear();
  for (const std::int32_t i : elementIndexes) {
    const Element* e = HeldElement(model, i);
    if (e != nullptr && Matches(*e, mask)) AddElementRecords(records, *e, i);
  }
  SortUniqueEdges(model, out, records);
}

// Reduces a given edge list, dropping edges the model does not hold or the mask rejects. The list
// may be out itself.
void Nurbs::CollectUniqueSelEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                                  const std::int32_t* mask, const DynamicArray<EdgTopo>& edges) {
  SSlave<SMBuff<DynamicArray<IntPairRec>>> hold = RecordScratch().Take();
  DynamicArray<IntPairRec>& records = hold.Get()->buffer;
  records.Clear();
  if (!records.SetCount(edges.GetCount())) return;
  records.Clear();
  for (const EdgTopo& edge : edges) {
    const Element* e = HeldElement(model, edge.elemI);
    if (e != nullptr && Matches(*e, mask) && HoldsEdge(*e, edge)) AddRecord(records, *e, edge);
  }
  // When both are the same list, it can be emptied only now, after the loop has copied its edges
  // into the records; otherwise the results would follow the input. A separate out is appended to.
  if (&out == &edges) out.Clear();
  SortUniqueEdges(model, out, records);
}
