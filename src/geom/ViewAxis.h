#pragma once
// View indices 0 to 5 select an axis view; the table gives the two coordinate
// axes (0 x, 1 y, 2 z) that span its plane. Any other view index means space.
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/CSys.h"

inline constexpr int ViewAxisPair[6][2] = {{1, 2}, {0, 2}, {0, 1}, {1, 2}, {0, 2}, {0, 1}};

inline bool IsAxisView(int view) {
  return view >= 0 && view <= 5;
}

// Per axis view 0 to 5 (right, top, back, left, bottom, front): the world
// axis and sign of the view plane's x, and of its y.
inline constexpr int kViewPlaneAxisX[6] = {2, 0, 0, 2, 0, 0};
inline constexpr double kViewPlaneSignX[6] = {1, 1, -1, -1, 1, 1};
inline constexpr int kViewPlaneAxisY[6] = {1, 2, 1, 1, 2, 1};
inline constexpr double kViewPlaneSignY[6] = {1, 1, 1, 1, -1, 1};

inline double AxisCoord(const Vec3<double>& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The view-plane coordinates of a world offset d in axis view 0 to 5:
// right (z, y), top (x, z), back (-x, y), left (-z, y), bottom (x, -z),
// front (x, y).
inline Vec2<double> AxisViewCoords(int view, const Vec3<double>& d) {
  return {kViewPlaneSignX[view] * AxisCoord(d, kViewPlaneAxisX[view]),
          kViewPlaneSignY[view] * AxisCoord(d, kViewPlaneAxisY[view])};
}

// The plane of axis view 0 to 5 through o: X and Y the world axes of its u
// and v, signed as above, Z = Y x X (towards the viewer).
inline CSys<double> AxisViewPlane(int view, const Vec3<double>& o = {0, 0, 0}) {
  const auto axis = [](int a, double sign) {
    return Vec3<double>{a == 0 ? sign : 0.0, a == 1 ? sign : 0.0, a == 2 ? sign : 0.0};
  };
  const Vec3<double> x = axis(kViewPlaneAxisX[view], kViewPlaneSignX[view]);
  const Vec3<double> y = axis(kViewPlaneAxisY[view], kViewPlaneSignY[view]);
  return CSys<double>(x, y, Cross(y, x), o);
}
