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
#include "surface/NurbsSurface.h"
#include "surface/SurfaceFixture.h"

namespace gridfix {

using surffix::Knots;
using surffix::V3;

// Adds a surface whose entry (i, j) names the model point index(i, j), made
// at at(i, j) when new; the knots give the grid size. A rational surface's
// entries get the weight w(i, j) when given, else 1.
template <class S = BezierSurface>
S* AddSurface(Nurbs& m, const BKnot<double>& ku, const BKnot<double>& kv,
              const std::function<std::int32_t(int, int)>& index,
              const std::function<V3(int, int)>& at,
              const std::function<double(int, int)>& w = nullptr) {
  auto* s = new S(&m);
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
      if (w) s->grid(i, j).SetWeight(w(i, j));
      s->grid(i, j).kind = -1;
    }
  }
  s->UpdateBox();
  m.elements.Append(s);
  return s;
}

// The 4 x 4 bicubic on [0, 1]^2 over fresh points at at(i, j).
template <class S = BezierSurface>
S* Bicubic(Nurbs& m, const std::function<V3(int, int)>& at,
           const std::function<double(int, int)>& w = nullptr) {
  const std::int32_t base = m.points.GetCount();
  return AddSurface<S>(
      m, surffix::Cubic01(), surffix::Cubic01(), [base](int i, int j) { return base + i * 4 + j; },
      at, w);
}

// Control points at the Greville abscissae: the surface is (u, v, 0).
inline V3 Flat(int i, int j) {
  return {i / 3.0, j / 3.0, 0};
}

}  // namespace gridfix
