#pragma once
// Small builders for the grid routine tests: knot vectors and lists from
// literals, grids from rows of points, and the values back as std::vector
// so that expectations compare with ==.
#include <initializer_list>
#include <vector>

#include "base/DynamicArray.h"
#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "geom/BKnot.h"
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
inline std::vector<std::vector<V3>> Points(const DynamicGrid<E>& g) {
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

}  // namespace gridtest
