// Edge lists made from element and point selections, for the edge-based
// edits.
#include <cstdint>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/SurfEtp.h"
#include "element/Nurbs.h"
#include "element/Surface.h"

namespace {

// Per-thread marks, one byte per edge in one collector and one per point in the other. Both size
// and zero the buffer before reading it, so neither relies on what it held before.
SMBuff<DynamicArray<std::uint8_t>>& MarkScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::int64_t>>& BaseScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int64_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<SurfEtp>>& FoundScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<SurfEtp>>> scratch;
  return *scratch;
}

// A null mask accepts any element present; otherwise one bit shared with the element's kind is
// enough.
bool Matches(const Element* e, const std::int32_t* mask) {
  return e != nullptr &&
         (mask == nullptr || (e->GetKindBit() & static_cast<std::uint32_t>(*mask)) != 0);
}

// The edges of the loops before edge's loop, plus its index; -1 outside.
std::int64_t EdgeOffset(const Element& e, const EdgTopo& edge) {
  if (edge.loopI < 0 || edge.loopI >= e.LoopCount() || edge.edgI < 0 ||
      edge.edgI >= e.EdgeCount(edge.loopI))
    return -1;
  // With loops of 4 and 3 edges, edge 2 of loop 1 gets 4 + 2 = 6. Loops without edges count as
  // nothing, as in the totals behind base, so the two numberings agree.
  std::int64_t k = edge.edgI;
  for (std::int32_t l = 0; l < edge.loopI; ++l) k += e.EdgeCount(l) > 0 ? e.EdgeCount(l) : 0;
  return k;
}

// The first edge of e (the first loop that has one); false when it has none.
bool FirstEdge(const Element& e, EdgTopo& edge) {
  edge.loopI = 0;
  edge.edgI = 0;
  while (edge.loopI < e.LoopCount() && e.EdgeCount(edge.loopI) <= 0) ++edge.loopI;
  return edge.loopI < e.LoopCount();
}

std::int32_t EdgeEndPoint(const Element& e, const EdgTopo& edge, std::int32_t pntI) {
  return e.GetPointIndex(EdgePointTopo(edge, pntI));
}

}  // namespace

// Lists the edges of the selected elements, and for surfaces also the coincident edges of other
// elements that pass the mask, each edge once. The seen bytes, indexed by a global edge number,
// make repeated selection entries and neighbours that find each other harmless. When the scratch
// cannot be sized, out stays empty.
void Nurbs::CollectSelectionEdgTopo(DynamicArray<EdgTopo>& out, const std::int32_t* mask,
                                    const DynamicArray<std::int32_t>& selection) const {
  out.Clear();
  const std::int32_t n = elements.GetCount();
  SSlave<SMBuff<DynamicArray<std::int64_t>>> baseHold = BaseScratch().Take();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> seenHold = MarkScratch().Take();
  SSlave<SMBuff<DynamicArray<SurfEtp>>> foundHold = FoundScratch().Take();
  DynamicArray<std::int64_t>& base = baseHold.Get()->buffer;
  DynamicArray<std::uint8_t>& seen = seenHold.Get()->buffer;
  DynamicArray<SurfEtp>& found = foundHold.Get()->buffer;
  // base[e]: the global number of e's first edge; base[n] the total.
  if (!base.SetCount(n + 1)) return;
  // Summed in 64 bits so that the test against INT32_MAX sees the true total before it is
  // narrowed.
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    // Set before the null test, so an empty slot gets a base too and later elements keep their
    // numbering.
    base[i] = total;
    const Element* e = elements[i];
    if (e == nullptr) continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      if (e->EdgeCount(l) > 0) total += e->EdgeCount(l);
  }
  base[n] = total;
  if (total > INT32_MAX || !seen.SetCount(static_cast<std::int32_t>(total))) return;
  for (std::uint8_t& s : seen) s = 0;
  if (out.SetCount(static_cast<std::int32_t>(total))) out.SetCount(0);

  // Marks the edge and answers true when it was not seen before.
  auto take = [&](const EdgTopo& edge) {
    const Element* e = edge.elemI >= 0 && edge.elemI < n ? elements[edge.elemI] : nullptr;
    const std::int64_t k = e != nullptr ? EdgeOffset(*e, edge) : -1;
    // An edge outside the model is refused just like one already seen. If the element's base is 4
    // and k is 2, byte 6 decides.
    if (k < 0 || seen[static_cast<std::int32_t>(base[edge.elemI] + k)] != 0) return false;
    seen[static_cast<std::int32_t>(base[edge.elemI] + k)] = 1;
    return true;
  };

  for (const std::int32_t i : selection) {
    const Element* e = i >= 0 && i < n ? elements[i] : nullptr;
    if (!Matches(e, mask)) continue;
    // The cast to Surface below depends on this test of the kind bits.
    const bool surface = (e->GetKindBit() & kSurfaceKindBits) != 0;
    EdgTopo edge{i, 0, 0};
    if (!FirstEdge(*e, edge)) continue;
    do {
      if (take(edge)) out.Add(edge, 0);
      // In a do-while, continue jumps to the condition, so NextEdge still advances the walk.
      if (!surface) continue;
      const SurfEtp walk{edge.elemI, edge.loopI, edge.edgI, -1};
      if (!static_cast<const Surface*>(e)->FindCoincidentEdges(found, elements, walk)) continue;
      for (const SurfEtp& f : found) {
        const EdgTopo other{f.elemI, f.loopI, f.edgI};
        if (Matches(elements[f.elemI], mask) && take(other)) out.Add(other, 0);
      }
    } while (e->NextEdge(edge));
  }
}

// Lists an edge when its first and last control points are both selected; points between them are
// not looked at. Edges are taken element by element without merging, so an edge shared by two
// elements appears once for each.
void Nurbs::CollectEdgesBetweenPoints(DynamicArray<EdgTopo>& out, const std::int32_t* mask,
                                      const DynamicArray<std::int32_t>& selection) const {
  out.Clear();
  const std::int32_t pointCount = points.GetCount();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> markHold = MarkScratch().Take();
  DynamicArray<std::uint8_t>& marked = markHold.Get()->buffer;
  if (!marked.SetCount(pointCount)) return;
  for (std::uint8_t& m : marked) m = 0;
  for (const std::int32_t p : selection)
    if (p >= 0 && p < pointCount) marked[p] = 1;
  auto isMarked = [&](std::int32_t p) { return p >= 0 && p < pointCount && marked[p] != 0; };

  const std::int32_t step = selection.GetCount() > 0 ? selection.GetCount() : 1;
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* e = elements[i];
    if (!Matches(e, mask)) continue;
    EdgTopo edge{i, 0, 0};
    if (!FirstEdge(*e, edge)) continue;
    do {
      const std::int32_t count = e->EdgePointCount(edge);
      // The count test comes first because count - 1 is used as a point index below.
      if (count < 1 || !isMarked(EdgeEndPoint(*e, edge, 0))) continue;
      if (isMarked(EdgeEndPoint(*e, edge, count - 1))) out.Add(edge, step);
    } while (e->NextEdge(edge));
  }
}
