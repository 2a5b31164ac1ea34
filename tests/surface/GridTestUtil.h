#pragma once
// Small builders for the grid routine tests: knot vectors and lists from
// literals, grids from rows of points, and the values back as std::vector
// so that expectations compare with ==.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/DynamicArray.h"
#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "geom/BKnot.h"
#include "geom/DeBoorRef.h"
#include "geom/PRef.h"

namespace gridtest {

using V3 = Vec3<double>;

inline BKnot<double> Knots(int p, std::initializer_list<double> values) {
  BKnot<double> k;
  for (double v : values) k.Add(v);
  k.degree = p;
  return k;
}

template <class A>
inline void Fill(A& a, std::initializer_list<double> values) {
  a.Clear();
  for (double v : values) a.Add(v);
}

template <class A>
inline std::vector<double> Values(const A& a) {
  return std::vector<double>(a.begin(), a.end());
}

// rows[i][j] becomes entry (i, j).
inline void Grid(DynamicGrid<V3>& g, const std::vector<std::vector<V3>>& rows) {
  const int m = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  g.SetSize(static_cast<int>(rows.size()), m);
  for (int i = 0; i < g.GetRowCount(); ++i)
    for (int j = 0; j < m; ++j) g(i, j) = rows[i][j];
}

inline V3 PosOf(const V3& v) {
  return v;
}
inline V3 PosOf(const PntPos<double>& r) {
  return r.pos;
}

// Entry (i, j) as a point, for either entry kind.
template <class E>
inline std::vector<std::vector<V3>> Entries(const DynamicGrid<E>& g) {
  std::vector<std::vector<V3>> out(g.GetRowCount());
  for (int i = 0; i < g.GetRowCount(); ++i)
    for (int j = 0; j < g.GetColumnCount(); ++j) out[i].push_back(PosOf(g(i, j)));
  return out;
}

// A control grid of references: entry (i, j) names model point
// 100 i + j, with its own UV range, at rows[i][j].
inline void RefGrid(ObjectGrid<PntPos<double>>& g, const std::vector<std::vector<V3>>& rows) {
  const int m = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  g.SetSize(static_cast<int>(rows.size()), m);
  for (int i = 0; i < g.GetRowCount(); ++i)
    for (int j = 0; j < m; ++j) {
      PntPos<double>& r = g(i, j);
      r.kind = -1;
      r.index = 100 * i + j;
      r.uvFirst = 7;
      r.uvCount = 1;
      r.pos = rows[i][j];
    }
}

// Closed fixture rows: the first p rows repeated after the distinct ones.
inline std::vector<std::vector<V3>> Wrapped(std::vector<std::vector<V3>> rows, int p) {
  const std::size_t n = rows.size();
  for (int i = 0; i < p; ++i) rows.push_back(rows[i % n]);
  return rows;
}

// Transposed rows (a V fixture from a U one).
inline std::vector<std::vector<V3>> Transposed(const std::vector<std::vector<V3>>& rows) {
  std::vector<std::vector<V3>> out(rows.empty() ? 0 : rows[0].size());
  for (const auto& row : rows)
    for (std::size_t j = 0; j < row.size(); ++j) out[j].push_back(row[j]);
  return out;
}

// The surface of a grid and two knot vectors sampled by the reference
// evaluator on an n x n grid of parameters over both ranges.
template <class E>
inline std::vector<V3> Sample(const DynamicGrid<E>& g, const BKnot<double>& ku,
                              const BKnot<double>& kv, int n = 20) {
  std::vector<deboor::Pt> pts;  // row-major
  for (const auto& row : Entries(g))
    for (const V3& p : row) pts.push_back({p.x, p.y, p.z});
  const std::vector<double> u = Values(ku), v = Values(kv);
  std::vector<V3> out;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double s = ku.StartParam() + (ku.EndParam() - ku.StartParam()) * i / (n - 1);
      const double t = kv.StartParam() + (kv.EndParam() - kv.StartParam()) * j / (n - 1);
      const deboor::Pt p = deboor::SurfacePoint(u, v, pts, g.GetRowCount(), g.GetColumnCount(),
                                                ku.degree, kv.degree, s, t);
      out.push_back({p[0], p[1], p[2]});
    }
  return out;
}

// The shape tolerance: 1e-12 times (1 + the size of the control box).
template <class E>
inline double ShapeTol(const DynamicGrid<E>& g) {
  double size = 0;
  for (const auto& row : Entries(g))
    for (const V3& p : row) size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  return 1e-12 * (1 + 2 * size);
}

inline double MaxGap(const std::vector<V3>& a, const std::vector<V3>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, Length(a[i] - b[i]));
  return worst;
}

}  // namespace gridtest
