/*
 * Gathers the origins of the listed source points, sorts them and looks up each result point's
 * origin among them. Origins are the only link between the two models; their point indices are
 * never compared.
 */
#include "model/SelectPointsBySourceId.h"

#include <algorithm>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"

void SelectPointsBySourceId(const Nurbs& source, const Nurbs& result,
                            const DynamicArray<std::int32_t>& listed,
                            DynamicArray<std::int32_t>& out) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  out.Clear();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  DynamicArray<std::int32_t>& ids = hold->buffer;
  ids.Clear();
  const std::int32_t n = source.points.GetCount();
  for (const std::int32_t p : listed) {
    if (p < 0 || p >= n) continue;
    const std::int32_t id = source.points.points[p].origin;
    if (id >= 0) ids.Add(id, listed.GetCount());
  }
  if (ids.GetCount() == 0) return;
  // The binary search needs ascending order; repeated ids do no harm, since each result point is
  // tested once.
  SortRange<std::int32_t>(ids.GetItems(), 0, ids.GetCount() - 1);
  // Taken after the last Add, because growing the array may move its items.
  const std::int32_t* first = ids.GetItems();
  const std::int32_t* last = first + ids.GetCount();
  for (std::int32_t t = 0; t < result.points.GetCount(); ++t) {
    const std::int32_t id = result.points.points[t].origin;
    if (id >= 0 && std::binary_search(first, last, id)) out.Add(t, result.points.GetCount());
  }
}
