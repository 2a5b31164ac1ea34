#pragma once
// Segment lists for the surface constructions: B-spline segments from
// literals (free, or naming model points), an untouched-output marker, and
// the iso curves of a small bicubic surface.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "GridTestUtil.h"
#include "base/Container.h"
#include "geom/BSeg3.h"
#include "geom/DeBoorRef.h"

namespace segtest {

using gridtest::V3;
using Rows = std::vector<std::vector<V3>>;
using Grid = ObjectGrid<PntPos<double>>;
using Segs = Container<Seg3<double>>;

// Degree p over the given knots through pts; with firstId >= 0 point i names
// model point firstId + i.
inline Seg3<double>* Seg(int p, const std::vector<double>& knots, const std::vector<V3>& pts,
                         int firstId = -1) {
  auto* s = new BSeg3<double>();
  for (double k : knots) s->knots.Add(k);
  s->knots.degree = p;
  s->points.SetCount(static_cast<int>(pts.size()));
  for (int i = 0; i < s->points.GetCount(); ++i) {
    s->points[i].SetFree(pts[i]);
    if (firstId >= 0) s->points[i].index = firstId + i;
  }
  s->UpdateBounds();
  return s;
}

// The straight line a-b as a degree-1 B-spline.
inline Seg3<double>* Line(const V3& a, const V3& b, int firstId = -1) {
  return Seg(1, {0, 0, 1, 1}, {a, b}, firstId);
}

inline void Add(Segs& list, std::initializer_list<Seg3<double>*> segs) {
  for (Seg3<double>* s : segs) list.Append(s);
}

// The output before a call that must refuse: one referenced entry and
// knots that no construction makes.
inline void Mark(Grid& g, BKnot<double>& ku, BKnot<double>& kv) {
  gridtest::RefGrid(g, {{{7, 7, 7}}});
  ku = gridtest::Knots(0, {5, 6});
  kv = gridtest::Knots(0, {8, 9});
}
inline bool Marked(const Grid& g, const BKnot<double>& ku, const BKnot<double>& kv) {
  return g.GetRowCount() == 1 && g.GetColumnCount() == 1 && g(0, 0).index == 0 &&
         g(0, 0).pos == V3{7, 7, 7} && gridtest::Values(ku) == std::vector<double>{5, 6} &&
         gridtest::Values(kv) == std::vector<double>{8, 9};
}

inline std::vector<int> Indices(const Grid& g) {
  std::vector<int> out;
  for (int i = 0; i < g.GetRowCount(); ++i)
    for (int j = 0; j < g.GetColumnCount(); ++j) out.push_back(g(i, j).index);
  return out;
}

// A bicubic surface of 5 x 6 points, not flat, with interior knots whose
// Greville abscissae stay clear of the knots.
struct Bicubic {
  BKnot<double> ku = gridtest::Knots(3, {0, 0, 0, 0, 0.35, 1, 1, 1, 1});
  BKnot<double> kv = gridtest::Knots(3, {0, 0, 0, 0, 0.25, 0.7, 1, 1, 1, 1});
  std::vector<std::vector<deboor::Pt>> pts;

  Bicubic() {
    for (int i = 0; i < 5; ++i) {
      pts.emplace_back();
      for (int j = 0; j < 6; ++j)
        pts.back().push_back(
            {1.0 * i + 0.1 * j, 0.8 * j - 0.05 * i * i, 0.3 * ((i * 7 + j * 3) % 5)});
    }
  }
  std::vector<double> U() const { return gridtest::Values(ku); }
  std::vector<double> Vk() const { return gridtest::Values(kv); }
  V3 At(double u, double v) const {
    const deboor::Pt p = deboor::SurfacePoint(U(), 3, Vk(), 3, pts, u, v);
    return {p[0], p[1], p[2]};
  }
  // The iso curve along U at v (its control points blend each row in v).
  Seg3<double>* IsoU(double v) const {
    std::vector<V3> c;
    for (const auto& row : pts) {
      const deboor::Pt p = deboor::Point(Vk(), row, 3, v);
      c.push_back({p[0], p[1], p[2]});
    }
    return Seg(3, U(), c);
  }
  // The iso curve along V at u.
  Seg3<double>* IsoV(double u) const {
    std::vector<V3> c;
    for (int j = 0; j < 6; ++j) {
      std::vector<deboor::Pt> column;
      for (const auto& row : pts) column.push_back(row[j]);
      const deboor::Pt p = deboor::Point(U(), column, 3, u);
      c.push_back({p[0], p[1], p[2]});
    }
    return Seg(3, Vk(), c);
  }
  static std::vector<double> Greville(const BKnot<double>& k) {
    std::vector<double> g;
    for (int i = 0; i < k.PointCount(); ++i) g.push_back(k.Greville(i, false));
    return g;
  }
  // The surface sampled on 20 x 20 parameters, by the reference evaluator.
  std::vector<V3> Sample() const {
    ObjectGrid<PntPos<double>> g;
    Rows rows;
    for (const auto& row : pts) {
      rows.emplace_back();
      for (const auto& p : row) rows.back().push_back({p[0], p[1], p[2]});
    }
    gridtest::RefGrid(g, rows);
    return gridtest::Sample(g, ku, kv);
  }
};

}  // namespace segtest
