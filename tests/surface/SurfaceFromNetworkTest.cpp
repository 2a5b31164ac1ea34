// Control grids through a network of curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GridTestUtil.h"
#include "SegmentFixture.h"
#include "surface/SurfaceFromCurves.h"
#include "surface/SurfaceFromNetwork.h"

using gridtest::Entries;
using gridtest::Knots;
using gridtest::Values;
using segtest::Add;
using segtest::Grid;
using segtest::Line;
using segtest::Rows;
using segtest::Seg;
using segtest::Segs;
using segtest::V3;

namespace {

constexpr double kTol = 1e-10;

// Family A: lines along x at the given y; family B: the given segments;
// crossings at the lines' ends.
struct Network {
  Segs a, b;
  DynamicGrid<V3> x;

  void Cross(const std::vector<double>& ys) {
    x.SetSize(2, static_cast<int>(ys.size()));
    for (int j = 0; j < x.GetColumnCount(); ++j) {
      x(0, j) = {0, ys[j], 0};
      x(1, j) = {1, ys[j], 0};
    }
  }
};

// The square of four lines; model points 0..3 at its corners when named.
void Square(Network& n, bool named) {
  const int id0 = named ? 0 : -1, id1 = named ? 2 : -1;
  Add(n.a, {Line({0, 0, 0}, {1, 0, 0}, id0), Line({0, 1, 0}, {1, 1, 0}, id1)});
  Add(n.b, {Line({0, 0, 0}, {0, 1, 0}), Line({1, 0, 0}, {1, 1, 0})});
  if (named) {
    for (int k = 0; k < 2; ++k) {
      n.b[k]->GetPointRef(0)->index = k;
      n.b[k]->GetPointRef(1)->index = 2 + k;
    }
  }
  n.Cross({0, 1});
}

// Three lines at y = 0, 0.5, 1 against two quadratics along y.
void LinesAndQuadratics(Network& n) {
  Add(n.a, {Line({0, 0, 0}, {1, 0, 0}, 10), Line({0, 0.5, 0}, {1, 0.5, 0}),
            Line({0, 1, 0}, {1, 1, 0}, 20)});
  const std::vector<double> k = {0, 0, 0, 1, 1, 1};
  Add(n.b, {Seg(2, k, {{0, 0, 0}, {0, 0.5, 0}, {0, 1, 0}}, 30),
            Seg(2, k, {{1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}}, 40)});
  n.Cross({0, 0.5, 1});
}

}  // namespace

TEST(BuildFromNetwork, FourLinesOfTheSquareGiveItsCorners) {
  Network n;
  Square(n, false);
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, true, kTol));
  EXPECT_EQ(ku.degree, 1);
  EXPECT_EQ(kv.degree, 1);
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Entries(g), (Rows{{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}}));
}

TEST(BuildFromNetwork, LinesAgainstQuadraticsTakeTheQuadraticKnots) {
  Network n;
  LinesAndQuadratics(n);
  DynamicArray<double> params;
  GrevilleParams(params, *n.b[0]->GetKnots());
  EXPECT_EQ(Values(params), (std::vector<double>{0, 0.5, 1}));
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, false, kTol));
  EXPECT_EQ(Values(kv), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(kv.degree, 2);
  EXPECT_EQ(Values(ku), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Entries(g),
            (Rows{{{0, 0, 0}, {0, 0.5, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}}}));
  EXPECT_EQ(segtest::Indices(g), std::vector<int>(6, -1));
}

TEST(BuildFromNetwork, ReferencesFollowTheAttachFlag) {
  // Whole boundary lines where the counts match: family B's rows have as
  // many entries as its segments have points, family A's columns too.
  Network n;
  LinesAndQuadratics(n);
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, true, kTol));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{30, 31, 32, 40, 41, 42}));
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, false, kTol));
  EXPECT_EQ(segtest::Indices(g), std::vector<int>(6, -1));
  // Family A's columns alone.
  for (Seg3<double>* s : n.b)
    for (int i = 0; i < 3; ++i) s->GetPointRef(i)->index = -1;
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, true, kTol));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{10, -1, 20, 11, -1, 21}));

  Network sq;
  Square(sq, true);
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, sq.a, sq.b, sq.x, true, kTol));
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{0, 2, 1, 3}));

  // Where the counts differ, only the ends: two quadratics across four
  // lines give U an interpolating knot, so the columns have four entries
  // for three points.
  const std::vector<double> k = {0, 0, 0, 1, 1, 1};
  Network q;
  Add(q.a, {Seg(2, k, {{0, 0, 0}, {0.5, 0, 0.4}, {1, 0, 0}}, 10),
            Seg(2, k, {{0, 1, 0}, {0.5, 1, -0.2}, {1, 1, 0}}, 20)});
  const std::vector<double> us = {0, 0.3, 0.6, 1};
  q.x.SetSize(4, 2);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) q.a[j]->PointAt(q.x(i, j), us[i]);
    q.b.Append(Line(q.x(i, 0), q.x(i, 1)));
  }
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, q.a, q.b, q.x, true, kTol));
  ASSERT_EQ(g.GetRowCount(), 4);
  EXPECT_EQ(segtest::Indices(g), (std::vector<int>{10, 20, -1, -1, -1, -1, 12, 22}));
}

TEST(BuildFromNetwork, GrevilleParametersSnapToNearKnots) {
  // Greville abscissa 3 is (0.3 + 0.5 + k) / 3.
  const BKnot<double> near = Knots(3, {0, 0, 0, 0, 0.3, 0.5, 0.69988, 1, 1, 1, 1});
  const BKnot<double> far = Knots(3, {0, 0, 0, 0, 0.3, 0.5, 0.6994, 1, 1, 1, 1});
  DynamicArray<double> params;
  GrevilleParams(params, near);
  ASSERT_EQ(params.GetCount(), 7);
  EXPECT_EQ(params[3], 0.5);
  GrevilleParams(params, far);
  ASSERT_EQ(params.GetCount(), 7);
  EXPECT_EQ(params[3], (0.3 + 0.5 + 0.6994) / 3);
  EXPECT_NEAR(params[3], 0.4998, 1e-12);
  // A closed vector's range end is its start.
  BKnot<double> ring;
  ring.Init(2, true, 5);
  GrevilleParams(params, ring);
  for (double t : params) EXPECT_LT(t, ring.EndParam());
}

TEST(BuildFromNetwork, IsoCurvesAtGrevilleAbscissaeGiveTheSurfaceBack) {
  const segtest::Bicubic s;
  const std::vector<double> gu = s.Greville(s.ku), gv = s.Greville(s.kv);
  auto families = [&](Segs& a, Segs& b) {
    for (double v : gv) a.Append(s.IsoU(v));
    for (double u : gu) b.Append(s.IsoV(u));
  };
  Segs a, b;
  families(a, b);
  DynamicGrid<V3> x;
  x.SetSize(static_cast<int>(gu.size()), static_cast<int>(gv.size()));
  for (int i = 0; i < x.GetRowCount(); ++i)
    for (int j = 0; j < x.GetColumnCount(); ++j) x(i, j) = s.At(gu[i], gv[j]);
  const std::vector<V3> want = s.Sample();

  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, a, b, x, true, kTol));
  EXPECT_EQ(Values(ku), s.U());
  EXPECT_EQ(Values(kv), s.Vk());
  const double tol = gridtest::ShapeTol(g);
  EXPECT_LE(gridtest::MaxGap(gridtest::Sample(g, ku, kv), want), tol);

  Grid lists;
  BKnot<double> lu, lv;
  ASSERT_TRUE(BuildFromCurveLists(lists, lu, lv, a, b));
  EXPECT_EQ(Values(lu), s.U());
  EXPECT_EQ(Values(lv), s.Vk());
  EXPECT_LE(gridtest::MaxGap(gridtest::Sample(lists, lu, lv), want), tol);
}

TEST(BuildFromNetwork, ChordParametersWhereTheCountsDiffer) {
  // Three iso curves along U against four along V: neither family's point
  // count matches, so both directions interpolate at chord parameters; the
  // result still passes through the crossings.
  const segtest::Bicubic s;
  const std::vector<double> vs = {0, 0.45, 1}, us = {0, 0.3, 0.6, 1};
  Segs a, b;
  for (double v : vs) a.Append(s.IsoU(v));
  for (double u : us) b.Append(s.IsoV(u));
  DynamicGrid<V3> x;
  x.SetSize(4, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) x(i, j) = s.At(us[i], vs[j]);
  Grid g;
  BKnot<double> ku, kv;
  ASSERT_TRUE(BuildFromNetwork(g, ku, kv, a, b, x, false, kTol));
  EXPECT_EQ(ku.degree, 3);
  EXPECT_EQ(kv.degree, 3);
  // On its boundaries the surface is the first curves of both families:
  // the skin of the other family and the crossings' grid cancel there.
  std::vector<std::vector<deboor::Pt>> pts;
  for (const auto& row : Entries(g)) {
    pts.emplace_back();
    for (const V3& p : row) pts.back().push_back({p.x, p.y, p.z});
  }
  auto at = [&](double u, double v) {
    const deboor::Pt p = deboor::SurfacePoint(Values(ku), 3, Values(kv), 3, pts, u, v);
    return V3{p[0], p[1], p[2]};
  };
  const double tol = gridtest::ShapeTol(g);
  for (double t : {0.0, 0.2, 0.5, 0.85, 1.0}) {
    EXPECT_LE(Length(at(t, 0) - s.At(t, 0)), tol) << t;
    EXPECT_LE(Length(at(0, t) - s.At(0, t)), tol) << t;
  }
}

TEST(BuildFromNetwork, RefusalsLeaveGridAndKnotsUntouched) {
  struct Case {
    std::string what;
    std::function<void(Network&)> spoil;
  };
  const std::vector<Case> cases = {
      {"family A of one",
       [](Network& n) {
         n.a.Remove(2);
         n.a.Remove(1);
         n.Cross({0});
       }},
      {"family B of one",
       [](Network& n) {
         n.b.Remove(1);
         n.x.SetSize(1, 3);
       }},
      {"crossings of another size",
       [](Network& n) {
         n.Cross({0, 1});
       }},
      {"crossings transposed", [](Network& n) { n.x.SetSize(3, 2); }},
      {"unequal counts in family B",
       [](Network& n) {
         delete n.b[1];
         n.b[1] = Line({1, 0, 0}, {1, 1, 0});
       }},
      // Nothing interpolates through a point at infinity.
      {"crossing interpolation fails",
       [](Network& n) { n.x(1, 1).x = std::numeric_limits<double>::infinity(); }},
      // Degree-1 family B across three lines: V gets degree 2 from the
      // count, family B keeps degree 1, and the grids differ in size.
      {"degree-1 family that cannot interpolate",
       [](Network& n) {
         for (int k = 0; k < 2; ++k) {
           delete n.b[k];
           n.b[k] = Line({1.0 * k, 0, 0}, {1.0 * k, 1, 0});
         }
       }},
  };
  for (const Case& c : cases) {
    Network n;
    LinesAndQuadratics(n);
    c.spoil(n);
    Grid g;
    BKnot<double> ku, kv;
    segtest::Mark(g, ku, kv);
    EXPECT_FALSE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, true, kTol)) << c.what;
    EXPECT_TRUE(segtest::Marked(g, ku, kv)) << c.what;
  }
  Network n;
  LinesAndQuadratics(n);
  Grid g;
  BKnot<double> ku, kv;
  EXPECT_TRUE(BuildFromNetwork(g, ku, kv, n.a, n.b, n.x, true, kTol));
}
