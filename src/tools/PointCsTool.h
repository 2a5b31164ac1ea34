#pragma once
// The point tool's drawing sub-tool: one point on the working plane, shown
// as a draggable handle. The construction frame stays at the plane's own
// origin and X axis until the point is dragged, so the owner can express the
// point relative to the plane; a drag carries the frame origin with it.
#include <cstdint>

#include "base/SObject.h"
#include "tools/CsTool.h"

class PointCsTool : public CsTool {
  CELL_CLASS_NAMED(PointCsTool, "PointCsTool", CsTool::kClassId)
  static Cell* New() { return new PointCsTool; }

  // The point handle's rank.
  static constexpr std::int32_t kPointRank = 4;

  // The base's members only.
  PointCsTool() = default;
  ~PointCsTool() override;

  void Deactivate() override;
  // The point slot (empty before a construction), then the base's legs.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  // The base's drag; a dragged point takes the frame origin along. Always 8.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  bool HasStart() const override { return pointHandle.Get() != nullptr; }
  HndLeg* GetStartHandle() const override { return pointHandle.Get(); }
  // The point at the snapped position, the frame back on the plane's own
  // origin and X axis.
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  // The leg under the cursor, else the point.
  void PickHandle(BEvent& event, BScene& scene) override;

  CsHnd* PointHandle() const { return pointHandle.Get(); }

 private:
  SObject<CsHnd> pointHandle;
};
