#pragma once
// The zone of edges: (element, loop, edge) records of the wrap's model; a
// curve's edge is (curve, 0, segment).
#include "cell/DArEtpCell.h"
#include "tools/Zone.h"

// Per edge of the model: selected, then the change the pass makes (add for
// Grow, remove for Shrink).
struct ElemEdgBool {
  std::uint8_t selected;
  std::uint8_t change;
};

class EdgZone : public Zone {
  CELL_CLASS(EdgZone, Zone)
  static Cell* New() { return HCell::New(); }

  // With load, the list starts as the wrap's stored edge selection.
  EdgZone(ZoneOwner* owner, std::uint32_t wrapIndex, bool load);

  Zone* Clone() const override;
  std::int32_t Add(const EventPick& pick) override;
  std::int32_t Remove(const EventPick& pick) override;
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
  std::int32_t Contains(const EventPick& pick) const override;
  // The positions along every listed edge, in list order, while the owner is
  // bound to a single model; else false.
  bool CollectPoints(VectorArray<Vec3<double>>& out) const override;
  bool HasItems() const override { return edges.array.GetCount() > 0; }
  void DrawHandles(Vpt<double>&, std::int32_t, std::int32_t) override {}

  // The edge a pick names: a curve pick with a segment, or a surface pick
  // with element, loop and edge set. False for any other.
  static bool ItemOf(const EventPick& pick, EdgTopo& out);

  DArEtpCell edges;
};
