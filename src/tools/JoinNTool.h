#pragma once
// The join tool ("Join Nurbs"): merges coincident points, joins curve
// segments, intersects curves and merges surfaces inside each selected
// object, by the store's "Join" block. Its executor (member "Join") builds
// one join per object from the object's snapshot.
//
// Class tree: NTool <- EditNTool <- JoinNTool ("JoinNTool").
#include <cstdint>

#include "tools/EditNTool.h"

class JoinOpt;

class JoinNTool : public EditNTool {
  CELL_CLASS_NAMED(JoinNTool, "JoinNTool", EditNTool::kClassId)
  static Cell* New() { return new JoinNTool; }

  // The "Join" group.
  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kMergePointsId = 4002;
  static constexpr std::int32_t kThresholdId = 4003;
  static constexpr std::int32_t kValueId = 4004;
  static constexpr std::int32_t kMergeSegmentsId = 4006;
  static constexpr std::int32_t kMergeSurfacesId = 4007;
  static constexpr std::int32_t kIntersectId = 4008;

  JoinNTool() { BuildMembers(); }

  // Member "Join" with a new executor when the tool has none.
  void BuildMembers() override;
  // The curve switches for a curve object active, "Merge Surfaces" else.
  void AddDescription(Controls& controls) override;
  // With a scene: the group's switches, and 4004 the threshold in use;
  // then the base's ids.
  bool GetParameter(Controls& controls, std::int32_t id) override;
  // With a scene: the member as given ("Threshold" wrapped into its items),
  // the executor marked changed; then the base's ids.
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Join Nurbs"; }
};
