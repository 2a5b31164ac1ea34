#pragma once
// Where a window frame's up direction puts the plan and the height in world
// coordinates: for each up-axis index 0 to 5 (up +X, +Y, +Z, -X, -Y, -Z) the
// coordinate and sign of the plane's first and second axis and of the up
// direction. An index outside 0 to 5 (6 and 7, a free orientation, or -1
// before set-up) answers zero entries, and the plan tests compare all three
// coordinates for it.
#include <cmath>
#include <cstdint>

#include "base/Vec3.h"

// Frame edge and corner coordinates that agree within this (model units,
// absolute) are the same place: the walls' coordinate noise.
inline constexpr double kFrameEdgeSlack = 1e-10;

struct FrameAxes {
  std::int32_t first;
  std::int32_t second;
  std::int32_t up;
  double firstSign;
  double secondSign;
  double upSign;

  static FrameAxes Of(std::int32_t k) {
    static constexpr FrameAxes kRows[6] = {
        {2, 1, 0, 1, 1, 1},  {0, 2, 1, 1, 1, 1},   {0, 1, 2, -1, 1, 1},
        {2, 1, 0, -1, 1, -1}, {0, 2, 1, 1, -1, -1}, {0, 1, 2, 1, 1, -1}};
    if (k < 0 || k > 5) return {0, 0, 0, 0, 0, 0};
    return kRows[k];
  }
  static bool HasPlan(std::int32_t k) { return k >= 0 && k <= 5; }

  // Whether a and b lie strictly within r of each other in both plan
  // coordinates of up axis k, or in all three without a plan.
  static bool NearInPlan(const Vec3<double>& a, const Vec3<double>& b, double r, std::int32_t k) {
    const auto near = [&](int i) { return std::fabs(a[i] - b[i]) < r; };
    if (!HasPlan(k)) return near(0) && near(1) && near(2);
    const FrameAxes ax = Of(k);
    return near(ax.first) && near(ax.second);
  }
  // The height of p along up axis k (0 without a plan).
  static double Height(const Vec3<double>& p, std::int32_t k) {
    const FrameAxes ax = Of(k);
    return ax.upSign * p[ax.up];
  }
};
