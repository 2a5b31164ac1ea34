/*
 * Turns a point selection into the edges it touches. A first pass marks the listed points in a
 * byte array indexed by point; a second walks elements, loops and edges and looks their points up
 * there. Testing a point therefore costs the same however long the selection is.
 */
#include "model/EdgesAtPoints.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/PntTopo.h"
#include "element/Nurbs.h"

void CollectEdgesAtPoints(const Nurbs& model, const DynamicArray<std::int32_t>& points,
                          const std::int32_t* kindMask, EdgePointRule rule,
                          DynamicArray<EdgTopo>& out) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  out.Clear();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& flags = hold->buffer;
  const std::int32_t n = model.points.GetCount();
  if (!flags.SetCount(n)) return;
  for (std::uint8_t& f : flags) f = 0;
  bool any = false;
  for (const std::int32_t p : points) {
    if (p < 0 || p >= n) continue;
    flags[p] = 1;
    any = true;
  }
  if (!any) return;
  const auto flagged = [&](const Element& e, const PntTopo& at) {
    // An edge point may give no usable index, so the range is tested before the flag is read.
    const std::int32_t p = e.GetPointIndex(at);
    return p >= 0 && p < n && flags[p] != 0;
  };
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr ||
        (kindMask != nullptr && (e->GetKindBit() & static_cast<std::uint32_t>(*kindMask)) == 0))
      continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
        const EdgTopo edge{i, l, k};
        bool hit = false;
        if (rule == EdgePointRule::kEndPoint) {
          const std::int32_t count = e->EdgePointCount(edge);
          // An edge with a single point has it tested as both first and last; one without points
          // does not count.
          hit = count > 0 && (flagged(*e, EdgePointTopo(edge, 0)) ||
                              flagged(*e, EdgePointTopo(edge, count - 1)));
        } else {
          PntTopo at = EdgePointTopo(edge);
          do hit = flagged(*e, at);
          while (!hit && e->NextEdgePoint(at));
        }
        // Added after the point walk rather than inside it, so an edge with several listed points
        // is not repeated.
        if (hit) out.Add(edge, points.GetCount());
      }
    }
  }
}
