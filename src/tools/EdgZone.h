#pragma once
// The zone of edges: (element, loop, edge) records of the wrap's model; a
// curve's edge is (curve, 0, segment).
#include "cell/DArEtpCell.h"
#include "tools/ZoneList.h"

// Per edge of the model: selected, then the change the pass makes (add for
// Grow, remove for Shrink).
struct ElemEdgBool {
  std::uint8_t selected;
  std::uint8_t change;
};

class EdgZone : public ZoneList<EdgZone, DArEtpCell, EdgTopo, SameEdge> {
  CELL_CLASS(EdgZone, Zone)
  static Cell* New() { return HCell::New(); }
  static constexpr DArEtpCell NurbsCache::*kStored = &NurbsCache::edgeSelection;

  using ZoneList::ZoneList;

  // Every edge of the model the list did not hold, element by element,
  // loop by loop.
  void Invert() override;
  // Every edge of every element holding a listed edge.
  void SelectConnected() override;
  // Along curves: the unselected neighbour segments of selected ones join.
  void Grow() override;
  // Along curves: selected segments beside an unselected one (an open end
  // counts as one) leave.
  void Shrink() override;
  // The positions along every listed edge, in list order, while the owner is
  // bound to a single model; else false.
  bool CollectPoints(VectorArray<Vec3<double>>& out) const override;

  // Every listed edge that marked answers true for leaves, walking from the
  // last entry to the first, the current last entry taking its place.
  template <class Marked>
  void DropEdges(Marked marked) {
    RemoveMarked(items.array, marked);
  }

  // The edge a pick names: a curve pick with a segment, or a surface pick
  // with element, loop and edge set. False for any other.
  bool ItemOf(const EventPick& pick, EdgTopo& out) const;
  // The edge the picking handed over with the pick; false when none.
  static bool HandedItem(const EventPick& pick, EdgTopo& out) {
    const PickItem& item = pick.item;
    if (item.edge < 0 || item.element < 0 || item.loop < 0) return false;
    out = EdgTopo{item.element, item.loop, item.edge};
    return true;
  }
};
