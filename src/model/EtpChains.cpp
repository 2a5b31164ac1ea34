// The listed edges as connected chains, and the uniform per-edge offset.
#include <algorithm>
#include <utility>
#include <vector>

#include "base/ThreadLocal.h"
#include "cell/PntTopo.h"
#include "model/EdgeKeys.h"
#include "model/EtpNurbs.h"

void EtpNurbs::LabelEdgeChains() {
  const std::int32_t n = edges.GetCount();
  intList.Clear();
  counter2 = 0;
  if (!intList.SetCount(n)) return;
  for (std::int32_t& l : intList) l = -1;
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  // (model point, list position) for every point of every held edge, by
  // point: the edges that touch a point stand together.
  static thread_local ThreadLocal<std::vector<std::pair<std::int32_t, std::int32_t>>> touchList;
  static thread_local ThreadLocal<std::vector<std::int32_t>> stackList;
  std::vector<std::pair<std::int32_t, std::int32_t>>& touch = *touchList;
  std::vector<std::int32_t>& stack = *stackList;
  touch.clear();
  for (std::int32_t i = 0; i < n; ++i) {
    if (!ModelHoldsEdge(*src, edges[i])) continue;
    const Element& e = *src->elements[edges[i].elemI];
    PntTopo at = EdgePointTopo(edges[i]);
    do {
      const std::int32_t p = e.GetPointIndex(at);
      if (p >= 0 && p < src->points.GetCount()) touch.emplace_back(p, i);
    } while (e.NextEdgePoint(at));
  }
  std::sort(touch.begin(), touch.end());
  // Each edge's own entries, to walk from an edge to its points.
  static thread_local ThreadLocal<std::vector<std::pair<std::int32_t, std::int32_t>>> ownList;
  std::vector<std::pair<std::int32_t, std::int32_t>>& own = *ownList;
  own.clear();
  for (const auto& [p, i] : touch) own.emplace_back(i, p);
  std::sort(own.begin(), own.end());
  for (std::int32_t i = 0; i < n; ++i) {
    if (intList[i] >= 0 || !ModelHoldsEdge(*src, edges[i])) continue;
    const std::int32_t label = counter2++;
    intList[i] = label;
    stack.assign(1, i);
    while (!stack.empty()) {
      const std::int32_t j = stack.back();
      stack.pop_back();
      auto pt = std::lower_bound(own.begin(), own.end(), std::make_pair(j, INT32_MIN));
      for (; pt != own.end() && pt->first == j; ++pt) {
        auto at =
            std::lower_bound(touch.begin(), touch.end(), std::make_pair(pt->second, INT32_MIN));
        for (; at != touch.end() && at->first == pt->second; ++at) {
          if (intList[at->second] >= 0) continue;
          intList[at->second] = label;
          stack.push_back(at->second);
        }
      }
    }
  }
}

void EtpNurbs::SetUniformOffset(double d) {
  const std::int32_t n = edges.GetCount();
  valueRanges.Clear();
  values.Clear();
  // One segment per listed edge: one distance each.
  if (!valueRanges.SetCount(n) || !values.SetCount(n)) {
    valueRanges.Clear();
    values.Clear();
    return;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    valueRanges[i] = Interval{i, 1};
    values[i] = d;
  }
}
