#pragma once
// The zone of elements: element indices of the wrap's model, without
// repeats, in the order they came.
#include "cell/DArElemICell.h"
#include "tools/Zone.h"

class ElemZone : public Zone {
  CELL_CLASS(ElemZone, Zone)
  static Cell* New() { return HCell::New(); }

  // With load, the list starts as the wrap's stored element selection.
  ElemZone(ZoneOwner* owner, std::uint32_t wrapIndex, bool load);

  Zone* Clone() const override;
  std::int32_t Add(const EventPick& pick) override;
  std::int32_t Remove(const EventPick& pick) override;
  // Every element of the model the list did not hold, ascending.
  void Invert() override;
  std::int32_t Contains(const EventPick& pick) const override;
  bool CollectPoints(VectorArray<Vec3<double>>&) const override { return false; }
  bool HasItems() const override { return elements.array.GetCount() > 0; }
  void DrawHandles(Vpt<double>&, std::int32_t, std::int32_t) override {}

  // The element a pick names, -1 for none: a point pick names no element.
  static std::int32_t ItemOf(const EventPick& pick);

  DArElemICell elements;
};
