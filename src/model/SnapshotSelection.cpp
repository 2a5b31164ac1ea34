/*
 * Copies a cache's three selections and strips the entries its model does not hold. Take empties
 * the cells before it looks for a model, so nothing from an earlier call survives, then filters
 * the copies and leaves the cache as it was. ForMode and IsEmpty use the same mode numbers and
 * must change together.
 */
#include "model/SnapshotSelection.h"

#include "element/Nurbs.h"
#include "model/EdgeKeys.h"
#include "model/NurbsCache.h"

namespace {

// Keeps, in order, the entries that hold.
template <class T, class Holds>
void KeepIf(DynamicArray<T>& list, Holds holds) {
  // kept never passes i, so no unread entry is overwritten: of 5, -1, 7 with -1 rejected, 7 moves
  // to slot 1 and the count becomes 2.
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < list.GetCount(); ++i)
    if (holds(list[i])) list[kept++] = list[i];
  list.SetCount(kept);
}

}  // namespace

void KeepModelSelections(const Nurbs& model, DynamicArray<std::int32_t>& points,
                         DynamicArray<EdgTopo>& edges, DynamicArray<std::int32_t>& elements) {
  const std::int32_t pointCount = model.points.points.GetCount();
  const std::int32_t elementCount = model.elements.GetCount();
  KeepIf(points, [&](std::int32_t p) { return p >= 0 && p < pointCount; });
  KeepIf(elements, [&](std::int32_t e) {
    // The range tests come first, so the slot is read only for an existing index.
    return e >= 0 && e < elementCount && model.elements[e] != nullptr;
  });
  KeepIf(edges, [&](const EdgTopo& e) { return ModelHoldsEdge(model, e); });
}

void SnapshotSelection::Take(const NurbsCache& cache) {
  points.Reset();
  edges.Reset();
  elements.Reset();
  const Nurbs* model = cache.model.Get();
  if (model == nullptr) return;
  points.Set(cache.pointSelection.array);
  edges.Set(cache.edgeSelection.array);
  elements.Set(cache.elementSelection.array);
  KeepModelSelections(*model, points.array, edges.array, elements.array);
}

Cell* SnapshotSelection::ForMode(std::int32_t mode) {
  switch (mode) {
    case 1:
      return &elements;
    case 2:
      return &edges;
    case 3:
      return &points;
    default:
      return nullptr;
  }
}

bool SnapshotSelection::IsEmpty(std::int32_t mode) const {
  switch (mode) {
    case 1:
      return elements.array.GetCount() == 0;
    case 2:
      return edges.array.GetCount() == 0;
    case 3:
      return points.array.GetCount() == 0;
    default:
      return true;
  }
}
