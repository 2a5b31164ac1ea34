#include "tools/ElemZone.h"

#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "model/NurbsCache.h"

namespace {
const SameRecord same;
}

ElemZone::ElemZone(ZoneOwner* owner, std::uint32_t wrapIndex, bool load) : Zone(owner, wrapIndex) {
  if (!load) return;
  if (const NurbsCache* cache = StoredSelection()) elements.Set(cache->elementSelection.array);
}

Zone* ElemZone::Clone() const {
  auto* copy = new ElemZone(GetOwner(), GetWrapIndex(), false);
  copy->elements.Set(elements.array);
  return copy;
}

std::int32_t ElemZone::ItemOf(const EventPick& pick) {
  const GeomPick* g = pick.GetGeomPick();
  if (g == nullptr || g->IsPntPick()) return -1;
  const std::int32_t e = g->GetElementIndex();
  return e >= 0 ? e : -1;
}

std::int32_t ElemZone::Add(const EventPick& pick) {
  const std::int32_t e = ItemOf(pick);
  return e >= 0 ? AddOnce(elements.array, e, same) : -1;
}

std::int32_t ElemZone::Remove(const EventPick& pick) {
  const std::int32_t e = ItemOf(pick);
  return e >= 0 ? RemoveSwap(elements.array, e, same) : -1;
}

std::int32_t ElemZone::Contains(const EventPick& pick) const {
  const std::int32_t e = ItemOf(pick);
  return e >= 0 && Find(elements.array, e, same) >= 0 ? 0 : 2;
}

void ElemZone::Invert() {
  const Nurbs* model = GetModel();
  if (model != nullptr) InvertIndices(elements.array, model->elements.GetCount());
}
