#pragma once
// A curve-bounded face for the region tests: an island of five cubic
// segments in the xy plane (a bottom edge bulging down, a right edge bulging
// out, a roof with its peak at (3, 7), a left edge bulging out), a round hole
// around (3, 2) and a small round loop inside the hole. Joints are shared
// model points.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Container.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "geom/NSeg3.h"

namespace csurfix {

using curvefix::V3;
using Seg = Seg3<double>;

inline constexpr double kArc = 0.5523;

// The model: island points 0 to 14, hole 15 to 26, inner loop 27 to 38.
inline std::unique_ptr<Nurbs> FaceModel() {
  std::vector<V3> p = {{0, 0, 0}, {2, -1, 0}, {4, -1, 0}, {6, 0, 0},  {7, 1, 0},
                       {7, 3, 0}, {6, 4, 0},  {5, 5, 0},  {4, 6, 0},  {3, 7, 0},
                       {2, 6, 0}, {1, 5, 0},  {0, 4, 0},  {-1, 3, 0}, {-1, 1, 0}};
  // Circles around (3, 2), counter-clockwise from (3 + r, 2), four cubics.
  for (double r : {1.0, 0.3}) {
    const double k = kArc * r;
    const std::vector<V3> c = {{3 + r, 2, 0}, {3 + r, 2 + k, 0}, {3 + k, 2 + r, 0},
                               {3, 2 + r, 0}, {3 - k, 2 + r, 0}, {3 - r, 2 + k, 0},
                               {3 - r, 2, 0}, {3 - r, 2 - k, 0}, {3 - k, 2 - r, 0},
                               {3, 2 - r, 0}, {3 + k, 2 - r, 0}, {3 + r, 2 - k, 0}};
    p.insert(p.end(), c.begin(), c.end());
  }
  auto m = std::make_unique<Nurbs>();
  for (const V3& q : p) m->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  return m;
}

// A closed loop of cubics over 3 * count model points from first on.
inline NurbsCurve* CubicLoop(Nurbs& m, std::int32_t first, std::int32_t count) {
  Container<Seg> segs;
  const std::int32_t n = 3 * count;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t a = first + 3 * i;
    segs.Append(curvefix::Cubic(m, a, a + 1, a + 2, first + (3 * i + 3) % n));
  }
  return new NurbsCurve(&m, segs, true);
}

inline NurbsCurve* Island(Nurbs& m) {
  return CubicLoop(m, 0, 5);
}
inline NurbsCurve* Hole(Nurbs& m) {
  return CubicLoop(m, 15, 4);
}
inline NurbsCurve* Inner(Nurbs& m) {
  return CubicLoop(m, 27, 4);
}

// The usual circle of one closed segment: a rational quadratic over nine
// control points (eight new model points, the first repeated), counter-
// clockwise from (cx + r, cy), knots at the quarters.
inline Seg* Circle9(Nurbs& m, double cx, double cy, double r) {
  const double s = std::sqrt(0.5);
  const double at[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const std::int32_t first = m.points.GetCount();
  DynamicArray<std::int32_t> ids;
  DynamicArray<double> weights;
  for (std::int32_t i = 0; i < 9; ++i) {
    const double* q = at[i % 8];
    if (i < 8) m.points.points.Add(Pnt<double>::New(cx + r * q[0], cy + r * q[1], 0));
    ids.Add(first + i % 8);
    weights.Add(i % 2 == 0 ? 1.0 : s);
  }
  auto* c = new NSeg3<double>(m.points, ids, &weights, 2, false);
  c->knots.Clear();
  for (double k : {0.0, 0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.0}) c->knots.Add(k);
  c->knots.degree = 2;
  c->UpdateBounds();
  return c;
}

}  // namespace csurfix
