#pragma once
// The minimize tool ("Reduce Nurbs"): removes superfluous control points
// ("Points", up to a turning angle) and knots ("Knots ", up to a distance)
// from each selected object, by the store's "ReduceEdg" block. Its
// executor is member "Min".
//
// Class tree: NTool <- EditNTool <- MinimizeNTool ("MinimizeNTool").
#include <cstdint>

#include "tools/EditNTool.h"

class MinimizeNTool : public EditNTool {
  CELL_CLASS_NAMED(MinimizeNTool, "MinimizeNTool", EditNTool::kClassId)
  static Cell* New() { return new MinimizeNTool; }

  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kPointsId = 4002;
  static constexpr std::int32_t kAngleId = 4003;
  static constexpr std::int32_t kKnotsId = 4005;
  static constexpr std::int32_t kThresholdId = 4006;
  static constexpr std::int32_t kShowPointsId = 4008;
  static constexpr std::int32_t kShowKnotsId = 4009;

  MinimizeNTool() { BuildMembers(); }

  // Member "Min" with a new executor when the tool has none.
  void BuildMembers() override;
  void AddDescription(Controls& controls) override;
  // With a scene: "Angle" and "Show Removed Points " only while "Points" is
  // on, "Threshold" and "Show Removed Knots " only while "Knots " is.
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  // The value as given (the ranges are not enforced), the executor marked
  // changed.
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Reduce Nurbs"; }
};
