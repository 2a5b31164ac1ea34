#pragma once
// Rail models for the profile tests and benchmarks: polylines over shared
// model points, open or closed.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"

namespace railfix {

using V3 = Vec3<double>;

// Appends the curve of lines through the corners, in order (back to the
// first when closed), with the corners as new points; its element index.
inline std::int32_t AddPolyline(Nurbs& m, const std::vector<V3>& corners, bool closed) {
  const std::int32_t p = m.points.GetCount();
  const auto n = static_cast<std::int32_t>(corners.size());
  for (const V3& q : corners) m.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  Container<Seg3<double>> segs;
  const std::int32_t lines = closed ? n : n - 1;
  for (std::int32_t i = 0; i < lines; ++i)
    segs.Append(curvefix::Line(m, p + i, p + (i + 1) % n));
  m.elements.Append(new NurbsCurve(&m, segs, closed));
  return m.elements.GetCount() - 1;
}

// One open rail of k lines in the ground plane (normal to +Y), turning by
// 20 degrees back and forth along +X: every joint bends, none folds back.
inline std::unique_ptr<Nurbs> ZigZag(std::int32_t k) {
  auto m = std::make_unique<Nurbs>();
  std::vector<V3> corners;
  corners.reserve(static_cast<std::size_t>(k) + 1);
  const double a = 10.0 * 3.141592653589793 / 180;
  V3 at{0, 0, 0};
  corners.push_back(at);
  for (std::int32_t i = 0; i < k; ++i) {
    const double t = i % 2 == 0 ? a : -a;
    at = at + V3{std::cos(t), 0, std::sin(t)};
    corners.push_back(at);
  }
  AddPolyline(*m, corners, false);
  return m;
}

}  // namespace railfix
