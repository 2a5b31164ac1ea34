#include "c4d/plugin/TestPointTool.h"

#include <cmath>

#include "cell/RayDCell.h"
#include "support/TypedValues.h"

namespace c4dplug {

namespace {

std::string Coord(double v) {
  return Num(std::abs(v) < 1e-12 ? 0.0 : v);
}

}  // namespace

std::string VecText(const Vec3<double>& v) {
  return "(" + Coord(v.x) + ", " + Coord(v.y) + ", " + Coord(v.z) + ")";
}

std::string LegText(const HndLeg* leg) {
  if (leg == nullptr) return "none";
  return VecText(leg->position) + (leg->visible != 0 ? " shown" : " hidden");
}

std::string FrameText(const CsTool& tool) {
  CSys<double> f;
  if (!tool.GetFrame(f)) return "no frame";
  return "origin " + VecText(f.origin) + ", x axis " + VecText(f.xAxis);
}

bool PointNTool::GetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Get(&sub, controls, id);
}

bool PointNTool::SetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Set(&sub, controls, id);
}

std::string PointNTool::State() const {
  const HndLeg* h = sub.hot.Get();
  const CsHnd* point = sub.PointHandle();
  const std::string hot = h == nullptr ? "none" : h == point ? "point" : "other";
  const auto* ray = static_cast<const RayDCell*>(sub.MemberTagAt(CsTool::kToolRayCs)->GetValue());
  return "PointNTool: phase " + std::to_string(sub.GetPhase()) + ", hot " + hot + ", point " +
         LegText(point) + ", " + FrameText(sub) + ", ray origin " + VecText(ray->value.origin);
}

}  // namespace c4dplug
