#pragma once
// Homogeneous nets for the rational grid routines and constructions: weighted
// segments from stored values, a reference evaluator of a net of stored
// values (the tensor-product de Boor scheme on w·P and on w), and a snapshot
// of a rational surface for before/after comparisons.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/BKnot.h"
#include "geom/DeBoorRef.h"
#include "geom/NSeg3.h"
#include "surface/NurbsSurface.h"

namespace ratnet {

using V3 = Vec3<double>;
using V4 = Vec4<double>;
using Net = std::vector<std::vector<V4>>;

inline V4 Stored(const V4& v) {
  return v;
}
inline V4 Stored(const PntPw4<double>& r) {
  return {r.wx, r.wy, r.wz, r.w};
}

inline BKnot<double> Knots(int p, const std::vector<double>& values) {
  BKnot<double> k;
  k.degree = p;
  for (double v : values) k.Add(v);
  return k;
}

inline std::vector<double> Values(const BKnot<double>& k) {
  return std::vector<double>(k.begin(), k.end());
}

template <class E>
Net NetOf(const DynamicGrid<E>& g) {
  Net out(g.GetRowCount());
  for (int i = 0; i < g.GetRowCount(); ++i)
    for (int j = 0; j < g.GetColumnCount(); ++j) out[i].push_back(Stored(g(i, j)));
  return out;
}

// G is the grid's own type: an ObjectGrid constructs its entries.
template <class G>
void SetNet(G& g, const Net& net) {
  using E = std::remove_cvref_t<decltype(g(0, 0))>;
  g.SetSize(static_cast<int>(net.size()), net.empty() ? 0 : static_cast<int>(net[0].size()));
  for (int i = 0; i < g.GetRowCount(); ++i)
    for (int j = 0; j < g.GetColumnCount(); ++j) {
      if constexpr (std::is_same_v<E, V4>) {
        g(i, j) = net[i][j];
      } else {
        g(i, j).Unlink();
        g(i, j).wx = net[i][j].x;
        g(i, j).wy = net[i][j].y;
        g(i, j).wz = net[i][j].z;
        g(i, j).w = net[i][j].w;
      }
    }
}

// A rational segment of degree p over knots with the given stored values;
// with firstId >= 0 point i names model point firstId + i.
inline Seg3<double>* NSeg(int p, const std::vector<double>& knots, const std::vector<V4>& stored,
                          int firstId = -1) {
  auto* s = new NSeg3<double>();
  for (double k : knots) s->knots.Add(k);
  s->knots.degree = p;
  s->points.SetCount(static_cast<int>(stored.size()));
  for (int i = 0; i < s->points.GetCount(); ++i) {
    PntPw4<double>& r = s->points[i];
    r.Unlink();
    r.wx = stored[i].x;
    r.wy = stored[i].y;
    r.wz = stored[i].z;
    r.w = stored[i].w;
    if (firstId >= 0) r.index = firstId + i;
  }
  s->UpdateBounds();
  return s;
}

// The Cartesian point of a net of stored values at (u, v), by the reference
// evaluator on w·P and w separately.
inline V3 NetPoint(const Net& net, const BKnot<double>& ku, const BKnot<double>& kv, double u,
                   double v) {
  const int rows = static_cast<int>(net.size()), cols = static_cast<int>(net[0].size());
  std::vector<deboor::Pt> wp, w;
  for (const auto& row : net)
    for (const V4& e : row) {
      wp.push_back({e.x, e.y, e.z});
      w.push_back({e.w, 0, 0});
    }
  const deboor::Pt a =
      deboor::SurfacePoint(Values(ku), Values(kv), wp, rows, cols, ku.degree, kv.degree, u, v);
  const deboor::Pt b =
      deboor::SurfacePoint(Values(ku), Values(kv), w, rows, cols, ku.degree, kv.degree, u, v);
  return {a[0] / b[0], a[1] / b[0], a[2] / b[0]};
}

// The largest distance between the surfaces of two nets on an n x n grid
// over the first one's ranges.
inline double ShapeGap(const Net& a, const BKnot<double>& au, const BKnot<double>& av, const Net& b,
                       const BKnot<double>& bu, const BKnot<double>& bv, int n = 13) {
  double gap = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = au.StartParam() + (au.EndParam() - au.StartParam()) * i / (n - 1);
      const double v = av.StartParam() + (av.EndParam() - av.StartParam()) * j / (n - 1);
      gap = std::max(gap, Length(NetPoint(a, au, av, u, v) - NetPoint(b, bu, bv, u, v)));
    }
  return gap;
}

// 1e-12 of the net's size (plus one).
inline double Tol(const Net& net) {
  double size = 0;
  for (const auto& row : net)
    for (const V4& e : row)
      size = std::max({size, std::fabs(e.x / e.w), std::fabs(e.y / e.w), std::fabs(e.z / e.w)});
  return 1e-12 * (1 + 2 * size);
}

// A surface's net, references and knots, to compare before and after.
struct Snapshot {
  Net net;
  std::vector<int> indices;
  std::vector<double> u, v;
  int pu = 0, pv = 0;

  explicit Snapshot(const NurbsSurface& s)
      : net(NetOf(s.grid)),
        u(Values(s.knotU)),
        v(Values(s.knotV)),
        pu(s.knotU.degree),
        pv(s.knotV.degree) {
    for (int i = 0; i < s.grid.GetRowCount(); ++i)
      for (int j = 0; j < s.grid.GetColumnCount(); ++j) indices.push_back(s.grid(i, j).index);
  }
  bool operator==(const Snapshot&) const = default;
};

// A surface that no construction makes: one referenced entry and odd knots.
inline void Mark(NurbsSurface& s) {
  s.grid.SetSize(1, 1);
  s.grid(0, 0) = PntPw4<double>(7, 7, 7, 7);
  s.grid(0, 0).index = 3;
  s.knotU = Knots(0, {5, 6});
  s.knotV = Knots(0, {8, 9});
}

// A build that must refuse: false, and the marked surface keeps its net,
// references and knots.
template <class Build>
void ExpectRefused(Build build, const std::string& name) {
  NurbsSurface s;
  Mark(s);
  const Snapshot before(s);
  EXPECT_FALSE(build(s)) << name;
  EXPECT_TRUE(Snapshot(s) == before) << name;
}

}  // namespace ratnet
