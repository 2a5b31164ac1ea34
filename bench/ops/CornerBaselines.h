#pragma once
// The plain peers' corner arithmetic, shared by the corner rounding and the
// edge fillet benchmarks: the straight-corner formulas over plain arrays,
// and the arc's four cubic points by ArcBezierPoints' rule.
#include <algorithm>
#include <array>
#include <cmath>

#include "geom/BSpline.h"

namespace opsbench {

using P3 = std::array<double, 3>;

// Leg length per unit value at a corner whose legs meet at cosTheta.
inline double LegFactor(int mode, double cosTheta) {
  const double theta = std::acos(std::clamp(cosTheta, -1.0, 1.0));
  if (mode == 0) return 1 / std::tan(theta / 2);
  if (mode == 1) return 1 / (2 * std::sin(theta / 2));
  return 1;
}

// The corner at c between the straight legs from p and to q, value v: its
// tangent points t1 (on the leg from p) and t2, each clamped to its leg,
// and the four cubic points of the arc between them.
inline void PlainCorner(P3& t1, P3& t2, Vec3<double> arc[4], const P3& p, const P3& c, const P3& q,
                        int mode, double v) {
  const double a[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  const double b[3] = {q[0] - c[0], q[1] - c[1], q[2] - c[2]};
  const double l1 = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double l2 = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  const double w = v * LegFactor(mode, (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (l1 * l2));
  const double s1 = std::clamp((l1 - w) / l1, 0.0, 1.0), s2 = std::clamp(w / l2, 0.0, 1.0);
  t1 = P3{p[0] + (c[0] - p[0]) * s1, p[1] + (c[1] - p[1]) * s1, p[2] + (c[2] - p[2]) * s1};
  t2 = P3{c[0] + b[0] * s2, c[1] + b[1] * s2, c[2] + b[2] * s2};
  ArcBezierPoints(arc, Vec3<double>{t1[0], t1[1], t1[2]}, Vec3<double>{c[0], c[1], c[2]},
                  Vec3<double>{t2[0], t2[1], t2[2]});
}

}  // namespace opsbench
