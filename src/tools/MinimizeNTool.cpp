/*
 * Builds the panel for removing points and knots and ties its controls to the store's MinimizeOpt
 * block through kRows. The points switch and the knots switch each govern a limit and a display
 * option, which GetEnabling disables while the switch is off. Reading and writing do not consult
 * GetEnabling, and ids without a tag go to EditNTool.
 */
#include "tools/MinimizeNTool.h"

#include <limits>

#include "objects/Controls.h"
#include "options/MinimizeOpt.h"
#include "options/Opt.h"
#include "tools/EditOptionValue.h"
#include "tools/MinimizeWraps.h"

namespace {

// "Angle": 1 to 15 degrees, held in radians.
constexpr double kMinAngle = 0.017453292519943295;
// 15 * pi / 180. The limits are given in radians although the control's unit is degrees.
constexpr double kMaxAngle = 0.2617993877991494;
// "Threshold" from the single-precision 1e-5.
constexpr double kMinThreshold = static_cast<double>(1e-5f);

constexpr EditOptionRow kRows[] = {
    {MinimizeNTool::kPointsId, MinimizeOpt::kCorn},
    {MinimizeNTool::kAngleId, MinimizeOpt::kCornAngle},
    {MinimizeNTool::kKnotsId, MinimizeOpt::kKnot},
    {MinimizeNTool::kThresholdId, MinimizeOpt::kKnotThresh},
    {MinimizeNTool::kShowPointsId, MinimizeOpt::kShowRedCorn},
    {MinimizeNTool::kShowKnotsId, MinimizeOpt::kShowRedKnot},
};

}  // namespace

void MinimizeNTool::BuildMembers() {
  AddExecutor("Min", new MinimizeWraps);
}

void MinimizeNTool::AddDescription(Controls& c) {
  c.AddGroup(kGroupId, 0, "Minimize", 1);
  c.AddSeparator(4001, kGroupId);
  c.AddBool(kPointsId, kGroupId, "Points", false);
  c.AddReal(kAngleId, kGroupId, "Angle", kUnitDegrees, 0, kMinAngle, kMaxAngle);
  c.AddSeparator(4004, kGroupId);
  c.AddBool(kKnotsId, kGroupId, "Knots ", false);
  c.AddReal(kThresholdId, kGroupId, "Threshold", kUnitLength, 0, kMinThreshold,
            std::numeric_limits<double>::max());
  c.AddSeparator(4007, kGroupId);
  c.AddBool(kShowPointsId, kGroupId, "Show Removed Points ", false);
  c.AddBool(kShowKnotsId, kGroupId, "Show Removed Knots ", false);
}

bool MinimizeNTool::GetEnabling(std::int32_t id) const {
  // Without a scene the store is not asked, and every id then counts as enabled, as it does
  // without a block.
  const MinimizeOpt* opt = GetScene() != nullptr ? StoreBlock<MinimizeOpt>(Opt::kReduceEdg) : nullptr;
  if (opt == nullptr) return true;
  // With the points switch at 0 these two are disabled, while the switch itself reaches the last
  // return and stays enabled, so it can be turned on again.
  if (id == kAngleId || id == kShowPointsId) return opt->IntValue(MinimizeOpt::kCorn) != 0;
  if (id == kThresholdId || id == kShowKnotsId) return opt->IntValue(MinimizeOpt::kKnot) != 0;
  return true;
}

bool MinimizeNTool::GetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelMemberTag<MinimizeOpt>(*this, Opt::kReduceEdg, kRows, id))
    return GetOptionValue(t, c, id);
  return EditNTool::GetParameter(c, id);
}

bool MinimizeNTool::SetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelMemberTag<MinimizeOpt>(*this, Opt::kReduceEdg, kRows, id))
    return SetPanelOption(*this, t, c, id);
  return EditNTool::SetParameter(c, id);
}
