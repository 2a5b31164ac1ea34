/*
 * Samples a curve segment or a freeform surface at even parameter steps and draws a bar at each
 * sample. Both entry points first turn the sample option and the knot spans into a total and
 * return when it is 0. On a curve the scalar values stand along a normal made from the tangent and
 * the chosen axis, while derivative vectors keep their own direction. The curve loop carries the
 * previous sample along, from which the numerical mode forms its difference quotients.
 */
#include "c4d/NurbsDebugCurvature.h"

#include <cmath>

#include "c4d/NurbsDebug.h"
#include "element/Element.h"
#include "geom/BKnot.h"
#include "geom/SegQuery.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"
#include "options/DebugNurbsOpt.h"
#include "surface/GSur.h"

namespace cinema {

namespace {

// Value types of "CurvType".
enum CombTypes : std::int32_t {
  // The values are used as numbers: they select the magnitude member after kMag0, index the
  // curvature pair and give the derivative order, so neither their order nor their start may
  // change.
  kCurvature = 0,
  kCurvatureRate = 1,
  kAngle = 2,
  kCosAngle = 3,
  kFirstDerivative = 4,
  kSecondDerivative = 5,
  kThirdDerivative = 6,
};

// "SampleCnt" as a count: at most kMaxCombSamples; 0 or below stays as it
// is and draws nothing.
std::int64_t CombSamples(const DebugNurbsOpt& o) {
  const std::int64_t n = o.IntValue(DebugNurbsOpt::kSampleCnt);
  return n > kMaxCombSamples ? kMaxCombSamples : n;
}

// Knot spans of a direction as the combs count them; 0 when the vector is
// too short for its degree.
std::int64_t SpanCount(const BKnot<double>& k) {
  // Degree 3 with 10 knots gives 10 - 6 - 1 = 3. A very short vector can give a value below 0,
  // which SampleTotal also turns into 0.
  return std::int64_t{k.GetCount()} - 2 * std::int64_t{k.degree} - 1;
}

// Samples of a comb: samples x spans in 64 bits; 0 unless both are positive.
std::int64_t SampleTotal(std::int64_t samples, std::int64_t spans) {
  // This counts intervals: 16 samples over 3 spans give 48, and the loops include both ends, so 49
  // bars are drawn.
  return samples > 0 && spans > 0 ? samples * spans : 0;
}

void DrawBar(const NurbsDebugCtx& ctx, const Vec3<double>& base, const Vec3<double>& bar) {
  const Vec3<double> from = ctx.frame.ToGlobal(base);
  // The bar goes through the frame as a direction, otherwise the object's position would be added
  // twice.
  ctx.viewport.DrawLine3D(from, from + ctx.frame.ToGlobalDir(bar), kDebugSlateBlue);
}

}  // namespace

Vec3<double> CombAxis(std::int32_t axis) {
  static constexpr Vec3<double> kAxes[6] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                            {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  std::int64_t k = static_cast<std::int64_t>(axis) % 8;
  // The remainder keeps the sign of the dividend, so -1 stays -1 and would index before the table;
  // -8 gives 0 and thus the X axis.
  if (k < 0) k = 6;
  return k < 6 ? kAxes[k] : Vec3<double>{0, 0, 0};
}

void NurbsDebugCurvature(const NurbsDebugCtx& ctx, const Seg3<double>& seg) {
  const DebugNurbsOpt& o = ctx.options;
  const BKnot<double>* knots = seg.GetKnots();
  // A line counts as one span without a look at its knots; a curve without knots gets 0 and draws
  // nothing.
  const std::int64_t spans = seg.IsLine() ? 1 : (knots != nullptr ? SpanCount(*knots) : 0);
  const std::int64_t n = SampleTotal(CombSamples(o), spans);
  const double t0 = seg.StartParam();
  const double t1 = seg.EndParam();
  // An empty parameter range would put all samples on one point and make the difference quotients
  // divide by zero.
  if (n <= 0 || !(t1 != t0)) return;
  const std::int32_t type = o.IntValue(DebugNurbsOpt::kCurvType);
  // Has to come before the magnitude is read, since the type is added to the member index.
  if (type < kCurvature || type > kThirdDerivative) return;
  const Vec3<double> axis = CombAxis(o.IntValue(DebugNurbsOpt::kAxis));
  const double mag = o.RealValue(DebugNurbsOpt::kMag0 + type);
  const bool numerical = o.IntValue(DebugNurbsOpt::kNumerical) != 0;
  const std::int32_t cosDer = o.IntValue(DebugNurbsOpt::kCosDer);

  // The previous sample's parameter and values, for the difference
  // quotients.
  bool hasPrev = false;
  double tp = 0;
  Seg3<double>::Derivs3 prev{4, {}};
  double prevCos[3] = {0, 0, 0};
  Seg3<double>::Derivs3 first{4, {}};
  // The tangent at the start is the reference direction of the turning angle.
  seg.Derivs3At(first, t0);
  for (std::int64_t i = 0; i <= n; ++i) {
    // Computed from i each time instead of summed, so rounding does not build up along the
    // segment.
    const double t = t0 + (t1 - t0) / static_cast<double>(n) * static_cast<double>(i);
    Seg3<double>::Derivs3 d{4, {}};
    seg.Derivs3At(d, t);
    // The unit set's point and tangent, from the same evaluation.
    const Vec3<double> normal = Unit(Cross(Unit(d.row[1]), axis));
    const Vec3<double>& base = d.row[0];
    double cosines[3] = {0, 0, 0};
    Vec3<double> bar{0, 0, 0};
    bool draw = true;
    switch (type) {
      case kCurvature:
      case kCurvatureRate: {
        double k[2] = {0, 0};
        // A false result leaves out the bar, but the sample is still stored as the previous one.
        draw = SegCurvatureAndRate(seg, k, 1, t);
        bar = normal * (mag * k[type]);
        break;
      }
      case kAngle: {
        // One root of the product: a tangent against itself gives exactly 1.
        const double l = std::sqrt(Length2(first.row[1]) * Length2(d.row[1]));
        // A tangent of length zero has no direction; it counts as a cosine of -1 and shows an
        // angle of pi.
        double c = l > 0 ? Dot(first.row[1], d.row[1]) / l : -1.0;
        // Rounding can carry the quotient just outside -1 to 1, where acos gives NaN.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        bar = normal * (mag * std::acos(c));
        break;
      }
      case kCosAngle: {
        SegTangentCosAt(seg, cosines, 2, t0, t);
        // The plain magnitude remains for a stored CosDer other than 0, 1 or 2, and for the first
        // numerical sample, which has no predecessor. Otherwise the numerical value is the change
        // of the next lower derivative over the step: cosines 1.0 and 0.98 at a step of 0.1 give
        // -0.2.
        double v = mag;
        if (cosDer == 0)
          v = mag * cosines[0];
        else if (cosDer == 1 || cosDer == 2)
          v = !numerical ? mag * cosines[cosDer]
                         : (hasPrev ? mag * (cosines[cosDer - 1] - prevCos[cosDer - 1]) / (t - tp)
                                    : mag);
        bar = normal * v;
        break;
      }
      default: {
        // Derivative r, or its difference quotient from the previous sample.
        const int r = type - kFirstDerivative + 1;
        Vec3<double> dir = d.row[r];
        // The second derivative, for example, comes from the change of the first. The first sample
        // has nothing to compare with and shows the normal instead.
        if (numerical) dir = hasPrev ? (d.row[r - 1] - prev.row[r - 1]) / (t - tp) : normal;
        bar = dir * mag;
        break;
      }
    }
    if (draw) DrawBar(ctx, base, bar);
    hasPrev = true;
    tp = t;
    prev = d;
    for (int c = 0; c < 3; ++c) prevCos[c] = cosines[c];
  }
}

void NurbsDebugSurfaceDerivatives(const NurbsDebugCtx& ctx, const Element& surface) {
  const DebugNurbsOpt& o = ctx.options;
  if (o.IntValue(DebugNurbsOpt::kCurvType) != kFirstDerivative ||
      o.IntValue(DebugNurbsOpt::kNumerical) != 0)
    return;
  const auto* s = dynamic_cast<const GSur*>(&surface);
  if (s == nullptr) return;
  const std::int64_t samples = CombSamples(o);
  const std::int64_t nu = SampleTotal(samples, SpanCount(s->knotU));
  const std::int64_t nv = SampleTotal(samples, SpanCount(s->knotV));
  // Both counts are tested before a knot is read.
  if (nu <= 0 || nv <= 0) return;
  const BKnot<double>& ku = s->knotU;
  const BKnot<double>& kv = s->knotV;
  // The usable range leaves out degree knots at either end: degree 3 with 10 knots runs from knot
  // 3 to knot 6. The positive span count tested above keeps both indices inside the vector.
  const double u0 = ku[ku.degree], u1 = ku[ku.GetCount() - 1 - ku.degree];
  const double v0 = kv[kv.degree], v1 = kv[kv.GetCount() - 1 - kv.degree];
  if (!(u1 != u0) || !(v1 != v0)) return;
  const double mag = o.RealValue(DebugNurbsOpt::kMag0 + kFirstDerivative);
  // The cost grows with the product of both counts: 16 by 16 intervals give 17 * 17 points and 578
  // bars.
  for (std::int64_t i = 0; i <= nu; ++i) {
    const double u = u0 + (u1 - u0) / static_cast<double>(nu) * static_cast<double>(i);
    for (std::int64_t j = 0; j <= nv; ++j) {
      const double v = v0 + (v1 - v0) / static_cast<double>(nv) * static_cast<double>(j);
      Vec3<double> du[2], dv[2];
      s->DerivativeUAt(du, u, v);
      s->DerivativeVAt(dv, u, v);
      DrawBar(ctx, du[0], du[1] * mag);
      DrawBar(ctx, dv[0], dv[1] * mag);
    }
  }
}

}  // namespace cinema
