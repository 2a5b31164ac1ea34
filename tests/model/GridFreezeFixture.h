#pragma once
// Freeform surfaces for the grid freezing tests: a model of one point per
// grid entry and a surface over it, owned by the model, plus the flat unit
// patch S(u, v) = (u, v, 0) whose frozen areas are its UV areas.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "element/Nurbs.h"
#include "surface/BezierSurface.h"
#include "surface/SurfaceFixture.h"

namespace gridfix {

using surffix::Knots;
using surffix::V3;

// Adds a surface whose entry (i, j) names the model point index(i, j), made
// at at(i, j) when new; the knots give the grid size.
inline BezierSurface* AddSurface(Nurbs& m, const BKnot<double>& ku, const BKnot<double>& kv,
                                 const std::function<std::int32_t(int, int)>& index,
                                 const std::function<V3(int, int)>& at) {
  auto* s = new BezierSurface(&m);
  const int rows = ku.PointCount(), cols = kv.PointCount();
  s->knotU = ku;
  s->knotV = kv;
  s->grid.SetSize(rows, cols);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::int32_t k = index(i, j);
      while (m.points.GetCount() <= k) {
        const V3 p = at(i, j);
        m.points.points.Add(Pnt<double>::New(p.x, p.y, p.z), 0);
      }
      const Pnt<double>& p = m.points.points[k];
      s->grid(i, j).SetPosIndex(V3{p.x, p.y, p.z}, k);
      s->grid(i, j).kind = -1;
    }
  }
  s->UpdateBox();
  m.elements.Append(s);
  return s;
}

// The 4 x 4 bicubic on [0, 1]^2 over fresh points at at(i, j).
inline BezierSurface* Bicubic(Nurbs& m, const std::function<V3(int, int)>& at) {
  const std::int32_t base = m.points.GetCount();
  return AddSurface(
      m, surffix::Cubic01(), surffix::Cubic01(), [base](int i, int j) { return base + i * 4 + j; },
      at);
}

// Control points at the Greville abscissae: the surface is (u, v, 0).
inline V3 Flat(int i, int j) {
  return {i / 3.0, j / 3.0, 0};
}

}  // namespace gridfix
