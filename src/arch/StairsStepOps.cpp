/*
 * Builds the frame of a sloped plane, slides curves onto such a plane along a given direction and
 * turns surfaces toward a direction.
 */
#include "arch/StairsStepOps.h"

#include <algorithm>
#include <cmath>

#include "geom/Seg3.h"

namespace {

using V3 = Vec3<double>;

// Parallel directions of the projection: the projections' tolerance.
constexpr double kParallelTol = 1e-10;

V3 Unit(const V3& v) {
  const double l = std::sqrt(Dot(v, v));
  return l > 0 ? v * (1.0 / l) : V3{0, 0, 0};
}

// The angle between the surface's normal and d, or -1 without a normal.
double NormalAngle(const Surface& s, const V3& d) {
  V3 n{0, 0, 0};
  if (!s.GetNormal(n)) return -1;
  const double l = std::sqrt(Dot(n, n)) * std::sqrt(Dot(d, d));
  if (l == 0) return 3.141592653589793;
  return std::acos(std::clamp(Dot(n, d) / l, -1.0, 1.0));
}

}  // namespace

// For d = (1,0,0) and up = (0,0,1), y is (0,-1,0) and z is (0,0,1): z lies on up's side and the
// frame is left-handed. With d along up, y and z are zero.
CSys<double> MakeSlopeFrame(const V3& origin, const V3& d, const V3& up) {
  const V3 x = Unit(d);
  const V3 y = Unit(Cross(x, up));
  const V3 z = Unit(Cross(y, x));
  return CSys<double>(x, y, z, origin);
}

void ProjectCurveAlong(BaseCurve& curve, const CSys<double>& frame, const V3& u) {
  const double l = Dot(frame.zAxis, u);
  for (Seg3<double>* s : curve.EditSegments()) {
    if (s == nullptr) continue;
    if (std::fabs(l) > kParallelTol) {
      for (int i = 0; i < s->GetPointCount(); ++i) {
        PRef<double>* r = s->GetPointRef(i);
        if (r == nullptr) continue;
        V3 p{0, 0, 0};
        s->GetControlPoint(p, i);
        // Dividing by l lets u have any length: with z = (0,0,1), a zero origin, p = (0,0,4) and u
        // = (1,0,2), l is 2 and p moves by -2u to (-2,0,0).
        r->SetPos(p + u * (Dot(frame.zAxis, frame.origin - p) / l));
      }
    }
    s->UpdateBounds();
  }
  curve.UpdateBox();
}

bool OrientSurfaceToward(Surface& surface, const V3& d) {
  const double a = NormalAngle(surface, d);
  if (a < 0) return false;
  if (a <= 1.5707963267948966) return true;
  // The reversal stays even when the answer is then false.
  surface.Reverse();
  const double b = NormalAngle(surface, d);
  return b >= 0 && b < 1.5707963267948966;
}
