/*
 * Reduces each window part to a width, a height and a centre in plane coordinates, and lets one
 * shared helper turn these into a rectangle model. The helper hands back a model on every path, so
 * callers test its elements and not the pointer. The curve is made around the origin and then
 * shifted to its centre.
 */
#include "arch/WindowProfiles.h"

#include <cmath>
#include <limits>

#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "objects/NObj.h"
#include "options/OffsetOpt.h"
#include "options/ParamWinOpt.h"

namespace {

using V3 = Vec3<double>;

// A new model with the rectangle width by height centred on (u, v) in the
// plane of the stored axis, or with nothing as the header says.
Nurbs* RectProfile(std::int32_t axis, double width, double height, double u, double v) {
  auto* model = new Nurbs;
  const std::int32_t row = AxisPlaneIndex(axis);
  // The corners' plane coordinates: a size that is not finite, or sums that
  // overflow, make no curve.
  const double ends[4] = {u - width / 2, u + width / 2, v - height / 2, v + height / 2};
  for (double e : ends)
    if (!std::isfinite(e)) return model;
  NurbsCurve* curve = row <= 5 ? MakeCenteredRectCurve(model, row, width, height) : nullptr;
  if (curve == nullptr) return model;
  const CSys<double> plane = OffsetAxisFrame(row);
  // The unit axes make this a pure shift: u along the plane's first axis, v along its second.
  curve->Transform(
      CSys<double>{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, plane.xAxis * u + plane.yAxis * v});
  curve->Update();
  // The model takes the curve over only when the append succeeds; otherwise it is freed here.
  if (!model->elements.Append(curve)) {
    delete curve;
    return model;
  }
  model->bounds.Invalidate();
  model->DropElemTree();
  CollectChainPoints(model->points, curve->segments, true);
  return model;
}

}  // namespace

// With e = 2, thickness 20, in = 5 and out = 3 the rectangle is 24 by 8 around (-10, 1), so u runs
// from -22 to 2 and v from -3 to 5.
Nurbs* DefaultOuterProfile(const ParamWinOpt& opt, std::int32_t axis, double thickness) {
  const double e = opt.RealValue(ParamWinOpt::kOutFrameExtrude);
  const double in = opt.RealValue(ParamWinOpt::kOutFrameSizeIn);
  const double out = opt.RealValue(ParamWinOpt::kOutFrameSizeOut);
  return RectProfile(axis, 2 * e + thickness, in + out, -thickness / 2, (in - out) / 2);
}

Nurbs* DefaultInnerProfile(const ParamWinOpt& opt, std::int32_t axis) {
  const double depth = opt.RealValue(ParamWinOpt::kInFrameDepth);
  const double size = opt.RealValue(ParamWinOpt::kInFrameSize);
  return RectProfile(axis, depth, size, -depth / 2, -size / 2);
}

Nurbs* DefaultGlassProfile(const ParamWinOpt& opt, std::int32_t axis) {
  const double depth = opt.RealValue(ParamWinOpt::kGlassFrameDepth);
  const double size = opt.RealValue(ParamWinOpt::kGlassFrameSize);
  return RectProfile(axis, depth, size, -depth / 2, size / 2);
}

Nurbs* DefaultSillProfile(const ParamWinOpt& opt, std::int32_t axis, double thickness) {
  double w = thickness;
  if (opt.IntValue(ParamWinOpt::kSillExtrudeType) != kSillFromWall) {
    DepthRange carrier;
    // Without a carrier range the width becomes NaN, which the finite test in RectProfile turns
    // into an empty model.
    w = opt.CarrierRange(thickness, carrier) ? carrier.end - carrier.start
                                             : std::numeric_limits<double>::quiet_NaN();
  }
  const double x = opt.RealValue(ParamWinOpt::kSillExtrude);
  const double up = opt.RealValue(ParamWinOpt::kSillHeightUp);
  const double down = opt.RealValue(ParamWinOpt::kSillHeightDown);
  return RectProfile(axis, 2 * x + w, up + down, -w / 2, (up - down) / 2);
}
