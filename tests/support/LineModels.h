#pragma once
// Models of many plain curves for the benchmarks of commits and gestures.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"

// n unit lines side by side: line i from (i, 0, 0) to (i, 1, 0), owned by
// the caller.
inline Nurbs* UnitLinesModel(std::int64_t n) {
  auto* m = new Nurbs;
  for (std::int64_t i = 0; i < n; ++i) {
    VectorArray<Vec3<double>> pts;
    const double x = static_cast<double>(i);
    pts.Add({x, 0, 0});
    pts.Add({x, 1, 0});
    auto* c = new NurbsCurve(m);
    c->SetPolyline(pts, false);
    m->elements.Add(c, 1024);
  }
  return m;
}

// n closed regular polygons of k line segments (radius 1, centres 3 apart
// along x), owned by the caller.
inline Nurbs* ClosedPolygonsModel(std::int64_t n, std::int32_t k) {
  auto* m = new Nurbs;
  for (std::int64_t i = 0; i < n; ++i) {
    VectorArray<Vec3<double>> pts;
    const double cx = 3.0 * static_cast<double>(i);
    for (std::int32_t j = 0; j < k; ++j) {
      const double a = 2 * std::numbers::pi * j / k;
      pts.Add({cx + std::cos(a), std::sin(a), 0});
    }
    auto* c = new NurbsCurve(m);
    c->SetPolyline(pts, true);
    m->elements.Add(c, 1024);
  }
  return m;
}
