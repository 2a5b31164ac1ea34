/*
 * Measures a point's direction by arccosine, then mirrors it for negative y.
 */
#include "tools/PlanarAngle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double PlanarAngle(const CSys<double>& frame, const Vec3<double>& p) {
  const Vec3<double> d = p - frame.origin;
  const double x = Dot(d, frame.xAxis);
  const double y = Dot(d, frame.yAxis);
  // The origin returns 0 here, before the division by c.
  if (y == 0) return x >= 0 ? 0 : std::numbers::pi;
  const double c = std::sqrt(x * x + y * y);
  const double a = std::acos(std::clamp(x / c, -1.0, 1.0));
  return y > 0 ? a : 2 * std::numbers::pi - a;
}
