// Builders set up from element selections, and the selections made back
// from an edit's result edges.
#include <cstdint>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "model/EtpNurbs.h"

namespace {

// One scratch per thread; the holder returned by Take must outlive every use of the buffer
// reference drawn from it.
SMBuff<DynamicArray<std::int32_t>>& CountScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::uint8_t>>& MarkScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  return *scratch;
}

const Element* ResultElement(const Nurbs& m, std::int32_t e) {
  return e >= 0 && e < m.elements.GetCount() ? m.elements[e] : nullptr;
}

std::int64_t TotalEdgeCount(const Element& e) {
  std::int64_t n = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    if (e.EdgeCount(l) > 0) n += e.EdgeCount(l);
  return n;
}

}  // namespace

// The source is taken first, then mask and edges are set, because InitElemBuffers builds its
// tables from all of them. With an empty edge list no tables are built.
void EtpNurbs::FromSelection(Nurbs& model, const std::int32_t* kinds,
                             const DynamicArray<std::int32_t>& selection, SelectionSource from,
                             const std::int32_t* elementMask, bool withFlags) {
  TakeSource(model);
  kindMask = kinds != nullptr ? *kinds : -1;
  edges.Clear();
  if (from == SelectionSource::kWithCoincident) {
    model.CollectSelectionEdgTopo(edges, kinds, selection);
  } else {
    for (const std::int32_t i : selection) {
      const Element* e = ResultElement(model, i);
      // The mask is applied per element here, whereas the coincident branch hands it to the
      // model's own collector.
      if (e != nullptr &&
          (kinds == nullptr || (e->GetKindBit() & static_cast<std::uint32_t>(*kinds)) != 0))
        model.AppendElementEdges(edges, i, 0);
    }
  }
  elemMask = elementMask != nullptr ? *elementMask : 0;
  if (edges.GetCount() != 0) InitElemBuffers(withFlags);
}

// Counts the records that name each element, lists an element at its first record, then drops
// those with fewer records than edges. A face of 4 edges named by 3 records goes; one named by 4
// stays.
void EtpNurbs::CollectCoveredElements(const Nurbs& result, DynamicArray<std::int32_t>& out,
                                      const DynamicArray<EdgTopo>& resultEdges) {
  out.Clear();
  const std::int32_t n = result.elements.GetCount();
  if (resultEdges.GetCount() == 0) return;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> countHold = CountScratch().Take();
  DynamicArray<std::int32_t>& counts = countHold.Get()->buffer;
  if (!counts.SetCount(n)) return;
  for (std::int32_t& c : counts) c = 0;
  if (out.SetCount(n)) out.SetCount(0);
  for (const EdgTopo& r : resultEdges) {
    if (ResultElement(result, r.elemI) == nullptr) continue;
    if (counts[r.elemI]++ == 0) out.Add(r.elemI, n);
  }
  // Walking backwards means the last entry, moved into the gap, has already been tested. If only 5
  // fails in {5, 2, 7}, the 7 takes its place and the result is {7, 2}.
  for (std::int32_t k = out.GetCount() - 1; k >= 0; --k) {
    const std::int32_t e = out[k];
    const Element& el = *result.elements[e];
    if (el.LoopCount() > 0 && counts[e] < TotalEdgeCount(el)) {
      out[k] = out[out.GetCount() - 1];
      out.SetCount(out.GetCount() - 1);
    }
  }
}

void EtpNurbs::CollectEdgePoints(const Nurbs& result, DynamicArray<std::int32_t>& out,
                                 const DynamicArray<EdgTopo>& resultEdges) {
  out.Clear();
  const std::int32_t pointCount = result.points.GetCount();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> markHold = MarkScratch().Take();
  DynamicArray<std::uint8_t>& marked = markHold.Get()->buffer;
  if (!marked.SetCount(pointCount)) return;
  for (std::uint8_t& m : marked) m = 0;
  for (const EdgTopo& r : resultEdges) {
    const Element* e = ResultElement(result, r.elemI);
    // The loop index is tested before EdgeCount is asked about that loop, and the edge index last,
    // so the point walk starts only on an edge that exists.
    if (e == nullptr || r.loopI < 0 || r.loopI >= e->LoopCount() || r.edgI < 0 ||
        r.edgI >= e->EdgeCount(r.loopI))
      continue;
    PntTopo at = EdgePointTopo(r);
    // The growth step for out is kept at 1 or more, even for an edge that reports no points.
    const std::int32_t step = e->EdgePointCount(r) > 0 ? e->EdgePointCount(r) : 1;
    do {
      const std::int32_t p = e->GetPointIndex(at);
      // Here continue jumps to the loop condition, so the walk still advances to the next point. A
      // corner shared by two edges is added by the first and skipped by the second.
      if (p < 0 || p >= pointCount || marked[p] != 0) continue;
      marked[p] = 1;
      out.Add(p, step);
    } while (e->NextEdgePoint(at));
  }
}
