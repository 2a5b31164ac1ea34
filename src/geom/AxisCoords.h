#pragma once
// The world coordinates of an axis index's plane: for each index 0 to 5
// (normal +X, +Y, +Z, -X, -Y, -Z; the up direction of a wall or window
// frame) the coordinate and sign of the plane's first and second axis and of
// the normal. An index outside 0 to 5 (6 and 7, a free orientation, or -1
// before set-up) answers zero entries, and the plan tests compare all three
// coordinates for it.
#include <cmath>
#include <cstdint>

#include "base/Vec3.h"

struct AxisCoords {
  std::int32_t first;
  std::int32_t second;
  std::int32_t up;
  double firstSign;
  double secondSign;
  double upSign;

  static AxisCoords Of(std::int32_t k) {
    static constexpr AxisCoords kRows[6] = {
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
    const AxisCoords ax = Of(k);
    return near(ax.first) && near(ax.second);
  }
  // The height of p along up axis k (0 without a plan).
  static double Height(const Vec3<double>& p, std::int32_t k) {
    const AxisCoords ax = Of(k);
    return ax.upSign * p[ax.up];
  }
};
