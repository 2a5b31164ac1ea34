#pragma once
// The zone of elements: element indices of the wrap's model, without
// repeats, in the order they came.
#include "cell/DArElemICell.h"
#include "tools/ZoneList.h"

class ElemZone : public ZoneList<ElemZone, DArElemICell, std::int32_t, SameRecord> {
  CELL_CLASS(ElemZone, Zone)
  static Cell* New() { return HCell::New(); }
  static constexpr DArElemICell NurbsCache::*kStored = &NurbsCache::elementSelection;

  using ZoneList::ZoneList;

  // Every element of the model the list did not hold, ascending.
  void Invert() override;

  // The element a pick names; false for none: a negative index, a point pick.
  bool ItemOf(const EventPick& pick, std::int32_t& out) const;
  // The element the picking handed over with the pick; false when none.
  static bool HandedItem(const EventPick& pick, std::int32_t& out) {
    if (pick.item.element < 0) return false;
    out = pick.item.element;
    return true;
  }
};
