/*
 * Turns picks into element indices, with 0 a valid element, and inverts the list against the wrap
 * model's element count.
 */
#include "tools/ElemZone.h"

#include "element/Nurbs.h"

bool ElemZone::ItemOf(const EventPick& pick, std::int32_t& out) const {
  const GeomPick* g = pick.GetGeomPick();
  if (g == nullptr || g->IsPntPick()) return false;
  out = g->GetElementIndex();
  return out >= 0;
}

void ElemZone::Invert() {
  const Nurbs* model = GetModel();
  if (model != nullptr) InvertIndices(items.array, model->elements.GetCount());
}
