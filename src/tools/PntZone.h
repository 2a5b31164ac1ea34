#pragma once
// The zone of points: indices into the wrap's model point table, without
// repeats.
#include "cell/DArPntICell.h"
#include "tools/Zone.h"

class PntZone : public Zone {
  CELL_CLASS(PntZone, Zone)
  static Cell* New() { return HCell::New(); }

  // With load, the list starts as the wrap's stored point selection.
  PntZone(ZoneOwner* owner, std::uint32_t wrapIndex, bool load);

  Zone* Clone() const override;
  std::int32_t Add(const EventPick& pick) override;
  std::int32_t Remove(const EventPick& pick) override;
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
  std::int32_t Contains(const EventPick& pick) const override;
  bool CollectPoints(VectorArray<Vec3<double>>&) const override { return false; }
  bool HasItems() const override { return points.array.GetCount() > 0; }
  void DrawHandles(Vpt<double>&, std::int32_t, std::int32_t) override {}

  // The point-table index a pick names, -1 for none: a model-point pick's
  // index, or the point that an element's reference at the pick designates
  // (looked up in the pick's model, else the zone's).
  std::int32_t ItemOf(const EventPick& pick) const;

  DArPntICell points;

 private:
  // Per point of the model: bit 1 listed, bit 2 marked by the pass; curves
  // holding a listed point mark along their control points. Empty when the
  // flags cannot be made or there is no model.
  DynamicArray<std::uint8_t> MarkNeighbours(const Nurbs& model, bool shrink) const;
};
