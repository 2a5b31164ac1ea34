/*
 * Passes typed parameter reads and writes on to the point sub-tool's members and renders that
 * sub-tool as one line of text, for the plug-in wrapper to print.
 */
#include "c4d/plugin/TestPointTool.h"

#include "cell/RayDCell.h"
#include "support/TypedValues.h"

namespace c4dplug {

bool PointNTool::GetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Get(&sub, controls, id);
}

bool PointNTool::SetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Set(&sub, controls, id);
}

std::string PointNTool::State() const {
  const HndLeg* h = sub.hot.Get();
  const CsHnd* point = sub.PointHandle();
  // Null is tested first, since an unset hot handle would otherwise equal a missing point.
  const std::string hot = h == nullptr ? "none" : h == point ? "point" : "other";
  const auto* ray = static_cast<const RayDCell*>(sub.MemberTagAt(CsTool::kToolRayCs)->GetValue());
  return "PointNTool: phase " + std::to_string(sub.GetPhase()) + ", hot " + hot + ", point " +
         LegText(point) + ", " + FrameText(sub) + ", ray origin " + VecText(ray->value.origin);
}

}  // namespace c4dplug
