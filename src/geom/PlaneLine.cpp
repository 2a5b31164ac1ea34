/*
 * Builds a mean tangent plane from four patch corners and intersects two planes given as point and
 * normal.
 */
#include "geom/PlaneLine.h"

#include <cmath>

namespace {

using V3 = Vec3<double>;

constexpr double kParallel = 1e-10;

}  // namespace

void PatchTangentPlane(BRay3<double>& out, const V3& c0, const V3& c1, const V3& c2, const V3& c3) {
  out.origin = (c0 + c1 + c2 + c3) / 4.0;
  const V3 e1 = Unit(c1 - c0), e2 = Unit(c2 - c1), e3 = Unit(c3 - c2), e4 = Unit(c0 - c3);
  out.direction = (Unit(Cross(e1, e2)) + Unit(Cross(e3, e4))) / 2.0;
}

bool PlaneIntersectLine(BRay3<double>& out, const BRay3<double>& a, const BRay3<double>& b) {
  const V3 d = Cross(b.direction, a.direction);
  if (Length(d) == 0) {
    out.direction = {0, 0, 0};
    return false;
  }
  out.direction = Unit(d);
  // Within the first plane, across the line, towards the second plane.
  const V3 o = Unit(Cross(a.direction, out.direction));
  const double c = Dot(o, b.direction);
  if (c >= -kParallel && c <= kParallel) return false;
  // A step s along o changes the distance to b's plane by s * c. For a through 0 with normal z and
  // b through (2, 0, 0) with normal x, o is x, c 1 and s 2.
  const double s = Dot(b.origin - a.origin, b.direction) / c;
  out.origin = a.origin + o * s;
  return true;
}
