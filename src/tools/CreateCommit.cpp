#include "tools/CreateCommit.h"

#include <algorithm>
#include <cmath>

#include "element/NurbsCurve.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"

namespace {

// The create mode of the face builders.
constexpr std::int32_t kModeSur = 1;

DepthRange Around(double d) {
  // A NaN depth (non-zero) comes out as [NaN, NaN].
  return {std::min(d, 0.0), std::max(d, 0.0)};
}

}  // namespace

DepthRange ComputeDepthRange(const CreateNToolOpt& options, const CSys<double>& drawing,
                             const CSys<double>& target, bool polygonTarget,
                             const Box3<double>* targetBox, double depth) {
  const std::int32_t mode = options.IntValue(CreateNToolOpt::kCreateMode);
  const bool nonZero = depth != 0;  // true for NaN
  if (!polygonTarget && mode != kModeSur) return {};
  if (options.IntValue(CreateNToolOpt::kSurBoolMode) == 0)
    return nonZero && mode == kModeSur ? Around(depth) : DepthRange{};
  if (nonZero) return Around(depth);
  if (targetBox == nullptr) return {};
  const Vec3<double>& n = drawing.zAxis;
  const Vec3<double> nt = target.ToLocalDir(n);
  const Vec3<double> v = target.ToLocalDir(drawing.origin - target.origin);
  const Vec3<double> c = (targetBox->min + targetBox->max) * 0.5 - v;
  const double nn = Dot(nt, nt);
  const double s = nn != 0 ? Dot(c, nt) / nn : 0.0;
  const double r = Length(targetBox->max - targetBox->min) * 0.5;
  return {s - r, s + r};
}

NurbsCurve* BuildChainCurve(const ChainToolOpt& line, Nurbs* model, const CurvePoints& points,
                            const DynamicArray<double>* weights, bool closed) {
  switch (line.IntValue(ChainToolOpt::kLineType)) {
    case 0: {
      auto* curve = new NurbsCurve(model);
      curve->SetPolyline(points, closed);
      return curve;
    }
    case 1:
      return MakeCurveFromPoints(model, points, weights,
                                 line.IntValue(ChainToolOpt::kDegree) == 3 ? 3 : 2, closed);
    case 2: {
      auto* curve = new NurbsCurve(model);
      BuildSplineCurve(*curve, points, closed, line.IntValue(ChainToolOpt::kSmoothEnds) != 0);
      return curve;
    }
    default:
      return nullptr;
  }
}
