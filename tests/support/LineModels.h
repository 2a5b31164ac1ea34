#pragma once
// Models of many plain curves for the benchmarks of commits and gestures.
#include <cstdint>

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
