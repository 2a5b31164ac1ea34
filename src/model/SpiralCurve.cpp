#include "model/SpiralCurve.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "element/CurveHelpers.h"
#include "element/NurbsCurve.h"
#include "geom/NSeg3.h"

namespace {

// Smallest start radius and sweep the spiral is built for (model units,
// radians): the geometry builders' noise floor.
constexpr double kSpiralSlack = 1e-10;
// Samples per whole quarter turn, and the samples every spiral adds.
constexpr std::int32_t kSamplesPerQuarter = 8;
constexpr std::int32_t kExtraIntervals = 8;

}  // namespace

NurbsCurve* MakeSpiralCurve(Nurbs* owner, double r0, double r1, double sweep, double height) {
  if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(sweep) ||
      !std::isfinite(height))
    return nullptr;
  if (r0 < kSpiralSlack || std::fabs(sweep) < kSpiralSlack) return nullptr;
  const float quarters = static_cast<float>(std::fabs(sweep) / (std::numbers::pi / 2));
  // Compared before the conversion to int, which a huge sweep would overflow.
  if (!(std::floor(quarters) <= static_cast<float>(kMaxSpiralQuarterTurns))) return nullptr;
  const std::int32_t intervals =
      kSamplesPerQuarter * static_cast<std::int32_t>(std::floor(quarters)) + kExtraIntervals;
  const double angleStep = sweep / intervals;
  const double radiusStep = (r1 - r0) / intervals;
  const double heightStep = height / intervals;
  CurvePoints samples;
  if (!samples.SetCount(intervals + 1)) return nullptr;
  for (std::int32_t i = 0; i <= intervals; ++i) {
    const double r = r0 + i * radiusStep;
    samples[i] = {std::cos(i * angleStep) * r, std::sin(i * angleStep) * r, i * heightStep};
  }
  BKnot<double> knots;
  ObjectArray<PntPw4<double>> controls;
  DynamicArray<double> params;
  if (!FitCurveLeastSquares(samples, 3, intervals / 2, knots, controls, params)) return nullptr;
  // The box comes from the control points, whose hull holds the whole curve;
  // the samples' box would miss where the fit bulges past them.
  Container<Seg3<double>> segs;
  auto seg = std::make_unique<NSeg3<double>>(controls, knots, -1, 0);
  if (!segs.Append(seg.get())) return nullptr;
  seg.release();
  return new NurbsCurve(owner, segs, false);
}
