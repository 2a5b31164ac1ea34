#pragma once
// The zone of points: indices into the wrap's model point table, without
// repeats.
#include "cell/DArPntICell.h"
#include "tools/ZoneList.h"

class PntZone : public ZoneList<PntZone, DArPntICell, std::int32_t, SameRecord> {
  CELL_CLASS(PntZone, Zone)
  static Cell* New() { return HCell::New(); }
  static constexpr DArPntICell NurbsCache::*kStored = &NurbsCache::pointSelection;

  using ZoneList::ZoneList;

  // Every point of the model's table the list did not hold, ascending.
  void Invert() override;
  // Elements in index order: one holding a listed point adds all its other
  // points; points added count for the elements after it.
  void SelectConnected() override;
  // One step along the control points of the curves: the unselected
  // neighbours of selected points join.
  void Grow() override;
  // The selected points with an unselected neighbour, and the selected ends
  // of open curves, leave.
  void Shrink() override;

  // The point-table index a pick names; false for none. A model-point
  // pick's index, or the point that an element's reference at the pick
  // designates (looked up in the pick's model, else the zone's).
  bool ItemOf(const EventPick& pick, std::int32_t& out) const;
  // The model point the picking handed over with the pick; false when none.
  static bool HandedItem(const EventPick& pick, std::int32_t& out) {
    if (pick.item.point < 0) return false;
    out = pick.item.point;
    return true;
  }

 private:
  // Per point of the model: bit 1 listed, bit 2 marked by the pass; curves
  // holding a listed point mark along their control points. Empty when the
  // flags cannot be made or there is no model.
  DynamicArray<std::uint8_t> MarkNeighbours(const Nurbs& model, bool shrink) const;
};
