#pragma once
// Seeded outlines for the offset tests and benchmarks, counter-clockwise,
// as corner lists in the xy plane: the smooth blob and bumped square of the
// benchmarks, random stars, blobs whose noise is near their corner spacing,
// and building outlines with uneven bumps, collinear runs and repeated
// corners.
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Vec3.h"

namespace outlines {

using V3 = Vec3<double>;

constexpr double kPi = 3.14159265358979323846;

// A linear congruential stream: the same outline on every platform.
class Stream {
 public:
  explicit Stream(std::uint32_t seed) : x_(seed * 2654435761u + 12345u) {}
  // Uniform in [0, 1).
  double Next() {
    x_ = x_ * 1664525u + 1013904223u;
    return static_cast<double>(x_ >> 8) / 16777216.0;
  }
  double In(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  std::uint32_t x_;
};

// Smooth and lobed: n corners on r(a) = 50 (1 + 0.2 sin 5a + 0.05 sin 11a),
// each moved along its radius by up to noise times the corner spacing.
inline std::vector<V3> Blob(int n, double noise = 0, std::uint32_t seed = 1) {
  Stream rng(seed);
  const double spacing = 2 * kPi * 50 / n;
  std::vector<V3> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    double r = 50 * (1 + 0.2 * std::sin(5 * a) + 0.05 * std::sin(11 * a));
    if (noise > 0) r += rng.In(-noise, noise) * spacing;
    out.push_back(V3{r * std::cos(a), r * std::sin(a), 0});
  }
  return out;
}

// n corners at even angles, radii drawn from [r0, r1].
inline std::vector<V3> Star(int n, double r0, double r1, std::uint32_t seed) {
  Stream rng(seed);
  std::vector<V3> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double r = rng.In(r0, r1);
    out.push_back(V3{r * std::cos(a), r * std::sin(a), 0});
  }
  return out;
}

// A side x side square whose sides carry k bumps of height h and width
// side / 2k, one such width apart.
inline std::vector<V3> BumpedSquare(double side, int k, double h) {
  const double w = side / (2 * k);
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

// The benchmarks' building: about n corners, bumps of height 2 on a
// 100 x 100 square.
inline std::vector<V3> Building(int n) {
  const int k = n / 16 > 0 ? n / 16 : 1;
  return BumpedSquare(100, k, 2);
}

// A square with about n corners: on every side, bumps and notches of width
// 0.3 to 1.3 and depth 0.4 to 2, one to a cell 2 long; with extras, some
// straight runs get a corner in their middle (a collinear run) and some
// corners are repeated.
inline std::vector<V3> BumpyBuilding(int n, std::uint32_t seed, bool extras = true) {
  Stream rng(seed);
  const int k = n / 18 > 1 ? n / 18 : 1;  // cells a side
  const double cell = 2, side = k * cell;
  const V3 starts[4] = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
  const V3 dirs[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  std::vector<V3> out;
  for (int s = 0; s < 4; ++s) {
    const V3 u = dirs[s];
    const V3 outward{u.y, -u.x, 0};
    out.push_back(starts[s]);
    for (int j = 0; j < k; ++j) {
      const double w = rng.In(0.3, 1.3);
      const double at = j * cell + rng.In(0.1, cell - w - 0.1);
      // Notches stay clear of the corners of the square.
      const bool notch = j > 0 && j + 1 < k && rng.Next() < 0.4;
      const double h = rng.In(0.4, 2) * (notch ? -1 : 1);
      const V3 p0 = starts[s] + u * at;
      if (extras && rng.Next() < 0.2) out.push_back(starts[s] + u * (at * 0.5 + j * cell * 0.5));
      out.push_back(p0);
      if (extras && rng.Next() < 0.1) out.push_back(p0);
      out.push_back(p0 + outward * h);
      out.push_back(p0 + outward * h + u * w);
      out.push_back(p0 + u * w);
    }
  }
  return out;
}

// Two 10 x 10 squares joined by a corridor width wide and 5 long.
inline std::vector<V3> Dumbbell(double width) {
  const double lo = 5 - width / 2, hi = 5 + width / 2;
  return {{0, 0, 0},   {10, 0, 0},  {10, lo, 0}, {15, lo, 0}, {15, 0, 0},  {25, 0, 0},
          {25, 10, 0}, {15, 10, 0}, {15, hi, 0}, {10, hi, 0}, {10, 10, 0}, {0, 10, 0}};
}

}  // namespace outlines
