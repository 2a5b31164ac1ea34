#pragma once
// Deterministic outlines about 100 units across for the operation
// benchmarks, counter-clockwise, as corner lists.
#include <cmath>
#include <vector>

#include "base/Vec3.h"

namespace opsbench {

using V3 = Vec3<double>;

// Smooth and lobed: n corners on r(a) = 50 (1 + 0.2 sin 5a + 0.05 sin 11a).
inline std::vector<V3> Blob(int n) {
  std::vector<V3> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    const double r = 50 * (1 + 0.2 * std::sin(5 * a) + 0.05 * std::sin(11 * a));
    out.push_back(V3{r * std::cos(a), r * std::sin(a), 0});
  }
  return out;
}

// Orthogonal: a 100 x 100 square whose sides carry rectangular bumps of
// height 2, four corners per bump; about n corners.
inline std::vector<V3> Building(int n) {
  const int k = n / 16 > 0 ? n / 16 : 1;
  const double side = 100, w = side / (2 * k), h = 2;
  const V3 starts[4] = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
  const V3 dirs[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  std::vector<V3> out;
  for (int s = 0; s < 4; ++s) {
    const V3 u = dirs[s];
    const V3 outward{u.y, -u.x, 0};
    out.push_back(starts[s]);
    for (int j = 0; j < k; ++j) {
      const V3 p0 = starts[s] + u * ((2 * j + 0.5) * w);
      out.push_back(p0);
      out.push_back(p0 + outward * h);
      out.push_back(p0 + outward * h + u * w);
      out.push_back(p0 + u * w);
    }
  }
  return out;
}

// The signed area enclosed by offsetting the outline by d (d > 0 outwards),
// miter joins; the sum over the result outlines. Clipper's side.
double ClipperOffsetArea(const std::vector<V3>& outline, double d);

}  // namespace opsbench
