// The rational Gordon surface through a curve network: the bilinear case,
// a polynomial bicubic given back by its iso curves, near knots merged to
// the crossing grid's, boundary references by the link flag, refusals; and
// the three constructions run on two threads at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RationalNets.h"
#include "SegmentFixture.h"
#include "base/Container.h"

namespace {

using namespace ratnet;
using Segs = Container<Seg3<double>>;

constexpr double kTau = 1e-9;

struct Network {
  Segs a, b;
  DynamicGrid<V3> x;
};

// Family A along x at y = 0 and 1, family B along y at x = 0 and 1, as
// degree-1 rational lines; the crossings at the corners.
void Square(Network& n) {
  const std::vector<double> k = {0, 0, 1, 1};
  n.a.Append(NSeg(1, k, {{0, 0, 0, 1}, {1, 0, 0, 1}}));
  n.a.Append(NSeg(1, k, {{0, 1, 0, 1}, {1, 1, 0, 1}}));
  n.b.Append(NSeg(1, k, {{0, 0, 0, 1}, {0, 1, 0, 1}}));
  n.b.Append(NSeg(1, k, {{1, 0, 0, 1}, {1, 1, 0, 1}}));
  n.x.SetSize(2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) n.x(i, j) = {1.0 * i, 1.0 * j, 0};
}

// Family A: two cubic curves along x at y = 0 and 1, of six points over
// knots 0, 0, 0, 0, m, 0.75, 1, 1, 1, 1 (model points from 10 and 20).
// Family B: five lines along y at x = 0, 0.25, 0.5, 0.75, 1 (model points
// from 30 and 40 on the first and last). B's count differs from A's point
// count, so U takes interpolating cubic knots from B's chord parameters:
// 0, 0, 0, 0, 0.5, 1, 1, 1, 1, with 0.5 near A's m.
void Planar(Network& n, double m) {
  const std::vector<double> ka = {0, 0, 0, 0, m, 0.75, 1, 1, 1, 1};
  const std::vector<double> xv = {0, 0.25, 0.5, 0.75, 1};
  for (int j = 0; j < 2; ++j) {
    std::vector<V4> pts;
    for (int k = 0; k < 6; ++k) pts.push_back({0.2 * k, 1.0 * j, 0, 1});
    n.a.Append(NSeg(3, ka, pts, j == 0 ? 10 : 20));
  }
  for (int i = 0; i < 5; ++i) {
    const double x = xv[i];
    n.b.Append(
        NSeg(1, {0, 0, 1, 1}, {{x, 0, 0, 1}, {x, 1, 0, 1}}, i == 0 ? 30 : (i == 4 ? 40 : -1)));
  }
  n.x.SetSize(5, 2);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) n.x(i, j) = {xv[i], 1.0 * j, 0};
}

TEST(RationalNetwork, FourLinesGiveTheBilinearPatch) {
  Network n;
  Square(n);
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromNetwork(n.a, n.b, n.x, false, kTau));
  EXPECT_EQ(NetOf(s.grid), (Net{{{0, 0, 0, 1}, {0, 1, 0, 1}}, {{1, 0, 0, 1}, {1, 1, 0, 1}}}));
  EXPECT_EQ(Values(s.knotU), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Values(s.knotV), (std::vector<double>{0, 0, 1, 1}));
}

TEST(RationalNetwork, IsoCurvesOfABicubicGiveItBackWithTheirReferences) {
  // Plain iso curves at the Greville abscissae, the boundary ones naming
  // model points.
  const segtest::Bicubic src;
  const std::vector<double> gu = src.Greville(src.ku), gv = src.Greville(src.kv);
  Network n;
  for (std::size_t j = 0; j < gv.size(); ++j) n.a.Append(src.IsoU(gv[j]));
  for (std::size_t i = 0; i < gu.size(); ++i) n.b.Append(src.IsoV(gu[i]));
  const int nA = n.a.GetCount(), nB = n.b.GetCount();
  for (int k = 0; k < 5; ++k) {
    n.a[0]->GetPointRef(k)->index = 100 + k;
    n.a[nA - 1]->GetPointRef(k)->index = 200 + k;
  }
  for (int k = 0; k < 6; ++k) {
    n.b[0]->GetPointRef(k)->index = 300 + k;
    n.b[nB - 1]->GetPointRef(k)->index = 400 + k;
  }
  n.x.SetSize(nB, nA);
  for (int i = 0; i < nB; ++i)
    for (int j = 0; j < nA; ++j) n.x(i, j) = src.At(gu[i], gv[j]);

  for (bool link : {false, true}) {
    NurbsSurface s;
    ASSERT_TRUE(s.BuildFromNetwork(n.a, n.b, n.x, link, kTau)) << link;
    EXPECT_EQ(Values(s.knotU), src.U());
    EXPECT_EQ(Values(s.knotV), src.Vk());
    ASSERT_EQ(s.GetPointCountU(), 5);
    ASSERT_EQ(s.GetPointCountV(), 6);
    const Net got = NetOf(s.grid);
    const double tol = Tol(got);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 6; ++j) {
        const V4 g = got[i][j];
        const deboor::Pt& w = src.pts[i][j];
        EXPECT_LE(Length(V3{g.x, g.y, g.z} - V3{w[0], w[1], w[2]}), tol) << i << j;
        EXPECT_NEAR(g.w, 1, 1e-12);
      }
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 6; ++j) {
        int want = -1;
        if (link) {
          if (j == 0) want = 100 + i;
          if (j == 5) want = 200 + i;
          if (i == 0) want = 300 + j;
          if (i == 4) want = 400 + j;
        }
        EXPECT_EQ(s.grid(i, j).index, want) << link << " " << i << j;
      }
  }
}

TEST(RationalNetwork, NearKnotsTakeTheCrossingGridsValue) {
  // A's knot m lies 1e-7 from the crossing grid's 0.5.
  const double m = 0.5000001;
  Network n;
  Planar(n, m);
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromNetwork(n.a, n.b, n.x, true, 1e-3));
  EXPECT_EQ(Values(s.knotU), (std::vector<double>{0, 0, 0, 0, 0.5, 0.75, 1, 1, 1, 1}));
  EXPECT_EQ(Values(s.knotV), (std::vector<double>{0, 0, 1, 1}));
  ASSERT_EQ(s.GetPointCountU(), 6);
  ASSERT_EQ(s.GetPointCountV(), 2);
  // Every boundary line has its curve's point count: all referenced, rows
  // winning at the corners.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) {
      int want = (j == 0 ? 10 : 20) + i;
      if (i == 0 || i == 5) want = (i == 0 ? 30 : 40) + j;
      EXPECT_EQ(s.grid(i, j).index, want) << i << j;
    }
  // Below the gap both knots stay; the columns then have another count than
  // A's curves, and only the corners take references.
  NurbsSurface t;
  ASSERT_TRUE(t.BuildFromNetwork(n.a, n.b, n.x, true, 1e-8));
  EXPECT_EQ(Values(t.knotU), (std::vector<double>{0, 0, 0, 0, 0.5, m, 0.75, 1, 1, 1, 1}));
  ASSERT_EQ(t.GetPointCountU(), 7);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 2; ++j) {
      int want = -1;
      if (i == 0 || i == 6) want = (i == 0 ? 30 : 40) + j;
      EXPECT_EQ(t.grid(i, j).index, want) << i << j;
    }
  // No tolerance snaps nothing and still returns.
  for (double tau : {0.0, -1.0}) {
    NurbsSurface u;
    ASSERT_TRUE(u.BuildFromNetwork(n.a, n.b, n.x, false, tau)) << tau;
    EXPECT_EQ(Values(u.knotU), Values(t.knotU)) << tau;
    EXPECT_EQ(u.grid(0, 0).index, -1);
  }
}

TEST(RationalNetwork, RefusalsChangeNothing) {
  struct Case {
    std::string name;
    std::function<void(Network&)> spoil;
  };
  const std::vector<Case> cases = {
      {"one curve in A", [](Network& n) { n.a.Remove(1); }},
      {"one curve in B",
       [](Network& n) {
         for (int k = 4; k > 0; --k) n.b.Remove(k);
       }},
      {"crossings transposed", [](Network& n) { n.x.SetSize(2, 5); }},
      {"crossings short a row", [](Network& n) { n.x.SetRowCount(4); }},
      {"knots differ in A",
       [](Network& n) { static_cast<NSeg3<double>*>(n.a[1])->knots[4] = 0.4; }},
  };
  for (const Case& c : cases) {
    Network n;
    Planar(n, 0.6);
    c.spoil(n);
    ExpectRefused([&](NurbsSurface& s) { return s.BuildFromNetwork(n.a, n.b, n.x, true, kTau); },
                  c.name);
  }
}

// --- threads

// Every construction on data that depends on `seed`: a Coons patch of
// cubic boundaries, the blend of two families and a Gordon surface.
std::vector<Snapshot> BuildAll(int seed) {
  const double d = 0.05 * seed;
  auto at = [&](int i, int j) -> V4 {
    const double w = 0.6 + 0.2 * ((i + 2 * j + seed) % 3);
    return {w * (i + d * j), w * (j + d * i * i), w * (0.3 * ((i * 7 + j * 3) % 5) + d), w};
  };
  const std::vector<double> cubic = {0, 0, 0, 0, 1, 1, 1, 1};
  std::vector<Snapshot> out;

  Segs a, b;
  for (int side : {0, 3}) {
    std::vector<V4> column, row;
    for (int k = 0; k < 4; ++k) {
      column.push_back(at(k, side));
      row.push_back(at(side, k));
    }
    a.Append(NSeg(3, cubic, column));
    b.Append(NSeg(3, cubic, row));
  }
  NurbsSurface coons;
  EXPECT_TRUE(coons.BuildFromBoundaries(a, b));
  out.emplace_back(coons);

  Segs la, lb;
  for (int k = 0; k < 4; ++k) {
    std::vector<V4> along, across;
    for (int m = 0; m < 4; ++m) {
      along.push_back(at(m, k));
      across.push_back(at(k, m));
    }
    la.Append(NSeg(3, cubic, along));
    lb.Append(NSeg(3, cubic, across));
  }
  NurbsSurface lists;
  EXPECT_TRUE(lists.BuildFromCurveLists(la, lb));
  out.emplace_back(lists);

  Network n;
  Planar(n, 0.5 + d);
  NurbsSurface gordon;
  EXPECT_TRUE(gordon.BuildFromNetwork(n.a, n.b, n.x, true, 1e-3));
  out.emplace_back(gordon);
  return out;
}

TEST(RationalConstructions, TwoThreadsGiveTheSingleThreadResults) {
  const std::vector<Snapshot> want1 = BuildAll(1), want2 = BuildAll(2);
  ASSERT_FALSE(want1 == want2);
  bool same1 = true, same2 = true;
  auto run = [](int seed, const std::vector<Snapshot>& want, bool& same) {
    for (int r = 0; r < 40; ++r) same = same && BuildAll(seed) == want;
  };
  std::thread t1(run, 1, std::cref(want1), std::ref(same1));
  std::thread t2(run, 2, std::cref(want2), std::ref(same2));
  t1.join();
  t2.join();
  EXPECT_TRUE(same1);
  EXPECT_TRUE(same2);
}

}  // namespace
