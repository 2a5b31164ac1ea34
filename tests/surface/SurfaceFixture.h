#pragma once
// Small freeform surfaces over a model of a few points, for the surface
// tests: grids whose references name model points (point i*cols + j at
// grid entry (i, j)) and carry their positions, with the reference
// evaluator's view of the same surface.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "element/Nurbs.h"
#include "geom/DeBoorRef.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"

namespace surffix {

using V3 = Vec3<double>;

// A point from its coordinates (brace-free, so that it reads inside the test
// macros).
inline V3 P3(double x, double y, double z) {
  return {x, y, z};
}

// A knot vector of degree p from its values.
inline BKnot<double> Knots(int p, std::initializer_list<double> values) {
  BKnot<double> k;
  k.degree = p;
  for (double v : values) k.Add(v, 0);
  return k;
}

// A wavy height over (i, j), so that no derivative vanishes by symmetry.
inline V3 Wave(int i, int j) {
  return {1.0 * i + 0.1 * j * j, 0.5 * j - 0.05 * i * j,
          std::sin(0.7 * i + 0.3) * std::cos(0.4 * j)};
}

// A model holding one point per grid entry at Wave (or the given
// positions), and a surface of either kind whose entry (i, j) names point
// i * cols + j; the weighted kind takes weight(i, j) (1 without).
template <class S>
struct FixtureOf {
  static constexpr bool kWeighted = PointForm<typename S::Entry>::kWeighted;
  std::unique_ptr<Nurbs> model = std::make_unique<Nurbs>();
  std::unique_ptr<S> surf;

  FixtureOf(const BKnot<double>& ku, const BKnot<double>& kv, V3 (*at)(int, int) = Wave,
            double (*weight)(int, int) = nullptr) {
    surf = std::make_unique<S>(model.get());
    const int rows = ku.PointCount(), cols = kv.PointCount();
    surf->knotU = ku;
    surf->knotV = kv;
    surf->grid.SetSize(rows, cols);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < cols; ++j) {
        const V3 p = at(i, j);
        model->points.points.Add(Pnt<double>::New(p.x, p.y, p.z), 0);
        if constexpr (kWeighted) surf->grid(i, j).w = weight != nullptr ? weight(i, j) : 1;
        surf->grid(i, j).SetPosIndex(p, i * cols + j);
      }
    }
    surf->UpdateBox();
  }

  // The grid as the reference evaluator takes it.
  std::vector<deboor::Pt> RefGrid() const {
    std::vector<deboor::Pt> g;
    for (int i = 0; i < surf->grid.GetRowCount(); ++i)
      for (int j = 0; j < surf->grid.GetColumnCount(); ++j) {
        const V3 p = surf->grid(i, j).Pos();
        g.push_back({p.x, p.y, p.z});
      }
    return g;
  }
  std::vector<double> RefWeights() const {
    std::vector<double> w;
    for (int i = 0; i < surf->grid.GetRowCount(); ++i)
      for (int j = 0; j < surf->grid.GetColumnCount(); ++j) w.push_back(surf->grid(i, j).Weight());
    return w;
  }
  std::vector<double> KnotList(const BKnot<double>& k) const {
    return std::vector<double>(k.GetItems(), k.GetItems() + k.GetCount());
  }
  // Up to second order in each direction; a weighted surface's table of
  // the last (u, v) is kept, the quotient rule needing all of it.
  V3 RefDeriv(double u, double v, int k, int l) const {
    const int rows = surf->grid.GetRowCount(), cols = surf->grid.GetColumnCount();
    const int p = surf->knotU.degree, q = surf->knotV.degree;
    if constexpr (kWeighted) {
      if (table.empty() || tableAt[0] != u || tableAt[1] != v) {
        table =
            deboor::RationalSurfaceDerivs(KnotList(surf->knotU), KnotList(surf->knotV), RefGrid(),
                                          RefWeights(), rows, cols, p, q, u, v, 2, 2);
        tableAt[0] = u;
        tableAt[1] = v;
      }
      const deboor::Pt& d = table[k * 3 + l];
      return {d[0], d[1], d[2]};
    } else {
      const deboor::Pt d = deboor::SurfaceDeriv(KnotList(surf->knotU), KnotList(surf->knotV),
                                                RefGrid(), rows, cols, p, q, u, v, k, l);
      return {d[0], d[1], d[2]};
    }
  }
  mutable std::vector<deboor::Pt> table;
  mutable double tableAt[2] = {0, 0};
  // 1e-12 times (1 + the size of the control box).
  double Tol() const {
    const V3 d = surf->box.max - surf->box.min;
    return 1e-12 * (1 + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  }
};

using Fixture = FixtureOf<BezierSurface>;
using RationalFixture = FixtureOf<NurbsSurface>;

// The clamped bicubic of 4 x 4 points on [0, 1] both ways.
inline BKnot<double> Cubic01() {
  return Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
}

// A clamped cubic knot vector of n points over [0, 1], uniform inside.
inline BKnot<double> UniformCubic(int n) {
  BKnot<double> k;
  k.degree = 3;
  for (int i = 0; i < 4; ++i) k.Add(0, 0);
  for (int i = 1; i < n - 3; ++i) k.Add(static_cast<double>(i) / (n - 3), 0);
  for (int i = 0; i < 4; ++i) k.Add(1, 0);
  return k;
}

inline double Dist(const V3& a, const V3& b) {
  return Length(a - b);
}

}  // namespace surffix
