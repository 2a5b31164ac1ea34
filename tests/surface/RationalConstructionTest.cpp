// The rational surface built from curves: the Coons patch of two boundary
// pairs, the blend of two skinned curve families and the Gordon surface of
// a curve network, with their refusals (nothing written) and their shared
// boundary references; curves of any kind, a plain control point reading
// with weight 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RationalNets.h"
#include "SegmentFixture.h"
#include "base/Container.h"

namespace {

using namespace ratnet;
using Segs = Container<Seg3<double>>;

// The stored values of a 5 x 6 lattice with unequal weights.
V4 Lattice(int i, int j) {
  const double w = 0.6 + 0.2 * ((i + 2 * j) % 3);
  return {w * (i + 0.1 * j), w * (0.8 * j - 0.05 * i * i), w * 0.3 * ((i * 7 + j * 3) % 5), w};
}

const std::vector<double> kKA = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
const std::vector<double> kKB = {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1};

std::vector<V4> LatticeColumn(int j) {
  std::vector<V4> c;
  for (int i = 0; i < 5; ++i) c.push_back(Lattice(i, j));
  return c;
}
std::vector<V4> LatticeRow(int i) {
  std::vector<V4> r;
  for (int j = 0; j < 6; ++j) r.push_back(Lattice(i, j));
  return r;
}

// pairA: the lattice's first and last columns along U (cubic, 5 points);
// pairB: its first and last rows along V (cubic, 6 points); the corners
// meet. ids >= 0 name model points from there on.
void Boundaries(Segs& a, Segs& b, int idA = -1, int idB = -1) {
  a.Append(NSeg(3, kKA, LatticeColumn(0), idA));
  a.Append(NSeg(3, kKA, LatticeColumn(5), idA < 0 ? -1 : idA + 10));
  b.Append(NSeg(3, kKB, LatticeRow(0), idB));
  b.Append(NSeg(3, kKB, LatticeRow(4), idB < 0 ? -1 : idB + 10));
}

// The unit square's four sides as degree-1 rational lines, weight 1.
void SquareSides(Segs& a, Segs& b) {
  const V4 c00{0, 0, 0, 1}, c10{1, 0, 0, 1}, c01{0, 1, 0, 1}, c11{1, 1, 0, 1};
  const std::vector<double> k = {0, 0, 1, 1};
  a.Append(NSeg(1, k, {c00, c10}));
  a.Append(NSeg(1, k, {c01, c11}));
  b.Append(NSeg(1, k, {c00, c01}));
  b.Append(NSeg(1, k, {c10, c11}));
}

const Net kSquare{{{0, 0, 0, 1}, {0, 1, 0, 1}}, {{1, 0, 0, 1}, {1, 1, 0, 1}}};

TEST(RationalCoons, FourLinesGiveTheBilinearPatch) {
  Segs a, b;
  SquareSides(a, b);
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromBoundaries(a, b));
  EXPECT_EQ(NetOf(s.grid), kSquare);
  EXPECT_EQ(Values(s.knotU), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Values(s.knotV), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(s.box.max, (V3{1, 1, 0}));
}

TEST(RationalCoons, CubicBoundariesWithInteriorKnots) {
  Segs a, b;
  Boundaries(a, b, 100, 200);
  // A free point in the middle of the last column.
  static_cast<NSeg3<double>*>(a[1])->points[2].index = -1;
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromBoundaries(a, b));
  ASSERT_EQ(s.GetPointCountU(), 5);
  ASSERT_EQ(s.GetPointCountV(), 6);
  EXPECT_EQ(Values(s.knotU), kKA);
  EXPECT_EQ(Values(s.knotV), kKB);
  const Net net = NetOf(s.grid);
  const double tol = Tol(net);
  // Boundary columns and rows are the curves' control points; referenced
  // ones are the curves' own references (rows win at the corners).
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(Length(net[i][0] - Lattice(i, 0)), tol) << i;
    EXPECT_LE(Length(net[i][5] - Lattice(i, 5)), tol) << i;
  }
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(net[0][j], Lattice(0, j)) << j;
    EXPECT_EQ(net[4][j], Lattice(4, j)) << j;
    EXPECT_EQ(s.grid(0, j).index, 200 + j);
    EXPECT_EQ(s.grid(4, j).index, 210 + j);
  }
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(s.grid(i, 0).index, 100 + i);
    EXPECT_EQ(net[i][0], Lattice(i, 0));
    EXPECT_EQ(s.grid(i, 5).index, i == 2 ? -1 : 110 + i);
    for (int j = 1; j < 5; ++j) EXPECT_EQ(s.grid(i, j).index, -1);
  }
}

TEST(RationalCoons, PlainCurvesReadWithWeightOne) {
  // The same square with a pair of plain B-spline lines along V: every
  // stored weight is 1 and the positions are the corners, whether an entry
  // is blended (row 1) or takes a plain curve's reference (row 0).
  Segs a, b;
  const std::vector<double> k = {0, 0, 1, 1};
  a.Append(NSeg(1, k, {{0, 0, 0, 1}, {1, 0, 0, 1}}));
  a.Append(NSeg(1, k, {{0, 1, 0, 1}, {1, 1, 0, 1}}));
  b.Append(segtest::Seg(1, k, {{0, 0, 0}, {0, 1, 0}}, 0));
  b.Append(segtest::Seg(1, k, {{1, 0, 0}, {1, 1, 0}}));
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromBoundaries(a, b));
  EXPECT_EQ(NetOf(s.grid), kSquare);
  EXPECT_EQ(s.grid(0, 1).index, 1);
  EXPECT_EQ(s.grid(1, 1).index, -1);
}

// A refusal table: each case spoils two good pairs; the surface must keep
// its net, references and knots.
TEST(RationalCoons, RefusalsChangeNothing) {
  struct Case {
    std::string name;
    std::function<void(Segs&, Segs&)> spoil;
  };
  const std::vector<double> k = {0, 0, 1, 1};
  const std::vector<Case> cases = {
      {"one curve", [](Segs& a, Segs&) { a.Remove(1); }},
      {"three curves",
       [&](Segs&, Segs& b) {
         b.Append(NSeg(1, k, {{0, 0, 0, 1}, {1, 0, 0, 1}}));
       }},
      {"range [0, 2]",
       [](Segs& a, Segs&) {
         for (Seg3<double>* s : a) static_cast<NSeg3<double>*>(s)->knots[2] = 2;
         for (Seg3<double>* s : a) static_cast<NSeg3<double>*>(s)->knots[3] = 2;
       }},
      {"periodic",
       [](Segs&, Segs& b) {
         for (Seg3<double>* s : b) {
           auto& kn = static_cast<NSeg3<double>*>(s)->knots;
           kn[0] = -1;
           kn[3] = 2;
         }
       }},
      {"curves differ",
       [](Segs& a, Segs&) { static_cast<NSeg3<double>*>(a[1])->knots.degree = 0; }},
      {"point counts differ",
       [&](Segs& a, Segs&) {
         a.Remove(1);
         a.Append(NSeg(2, {0, 0, 0, 1, 1, 1}, {{0, 1, 0, 1}, {0.5, 1, 0, 1}, {1, 1, 0, 1}}));
       }},
  };
  for (const Case& c : cases) {
    Segs a, b;
    SquareSides(a, b);
    c.spoil(a, b);
    ExpectRefused([&](NurbsSurface& s) { return s.BuildFromBoundaries(a, b); }, c.name);
  }
}

// --- two curve families

// A rational bicubic of one span: 4 x 4 stored values with unequal weights.
V4 Bicubic(int i, int j) {
  const double w = 0.5 + 0.25 * ((i + 2 * j) % 3);
  return {w * (i + 0.1 * j * j), w * (0.5 * j - 0.05 * i * j), w * 0.2 * ((i * 3 + j) % 4), w};
}

double Bern(int k, double t) {
  const double c[4] = {1, 3, 3, 1};
  return c[k] * std::pow(t, k) * std::pow(1 - t, 3 - k);
}

const std::vector<double> kCubic = {0, 0, 0, 0, 1, 1, 1, 1};

// The bicubic's Cartesian points with weight 1: a polynomial surface.
V4 Polynomial(int i, int j) {
  const V4 h = Bicubic(i, j);
  return {h.x / h.w, h.y / h.w, h.z / h.w, 1};
}

using NetFn = V4 (*)(int, int);

// The stored values of the iso curve along U at v (blended over each row),
// or along V at u.
std::vector<V4> Iso(bool alongU, double t, NetFn net = Bicubic) {
  std::vector<V4> c;
  for (int a = 0; a < 4; ++a) {
    V4 p{0, 0, 0, 0};
    for (int b = 0; b < 4; ++b) p = p + (alongU ? net(a, b) : net(b, a)) * Bern(b, t);
    c.push_back(p);
  }
  return c;
}
Seg3<double>* IsoU(double v, int firstId = -1) {
  return NSeg(3, kCubic, Iso(true, v), firstId);
}
Seg3<double>* IsoV(double u, int firstId = -1) {
  return NSeg(3, kCubic, Iso(false, u), firstId);
}

Net BicubicNet() {
  Net n(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) n[i].push_back(Bicubic(i, j));
  return n;
}

// Both families of the bicubic at the Greville abscissae 0, 1/3, 2/3, 1;
// the boundary curves name model points from 10, 20, 30 and 40.
void Families(Segs& a, Segs& b) {
  for (int k = 0; k < 4; ++k) {
    const int id = k == 0 ? 10 : (k == 3 ? 20 : -1);
    a.Append(IsoU(k / 3.0, id));
    b.Append(IsoV(k / 3.0, id < 0 ? -1 : id + 20));
  }
}

TEST(RationalFamilies, TwoLinesEachGiveTheQuadrilateral) {
  Segs a, b;
  SquareSides(a, b);
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromCurveLists(a, b));
  EXPECT_EQ(NetOf(s.grid), kSquare);
  EXPECT_EQ(Values(s.knotU), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Values(s.knotV), (std::vector<double>{0, 0, 1, 1}));
}

TEST(RationalFamilies, FamiliesOfOneSurfaceGiveItBackWithTheirReferences) {
  Segs a, b;
  Families(a, b);
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromCurveLists(a, b));
  EXPECT_EQ(Values(s.knotU), kCubic);
  EXPECT_EQ(Values(s.knotV), kCubic);
  const Net want = BicubicNet(), got = NetOf(s.grid);
  ASSERT_EQ(got.size(), 4u);
  ASSERT_EQ(got[0].size(), 4u);
  const double tol = Tol(want);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_LE(Length(got[i][j] - want[i][j]), tol) << i << j;
  const BKnot<double> k3 = Knots(3, kCubic);
  EXPECT_LE(ShapeGap(want, k3, k3, got, k3, k3), tol);
  // Columns 0 and 3 reference family A's ends, rows 0 and 3 family B's,
  // which win at the corners; the inner entries are free.
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(s.grid(i, 0).index, 10 + i);
    EXPECT_EQ(s.grid(i, 3).index, 20 + i);
    EXPECT_EQ(s.grid(i, 1).index, -1);
    EXPECT_EQ(s.grid(i, 2).index, -1);
  }
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(s.grid(0, j).index, 30 + j);
    EXPECT_EQ(s.grid(3, j).index, 40 + j);
  }
}

TEST(RationalFamilies, PlainCurvesReadWithWeightOne) {
  // A polynomial bicubic as plain B-spline iso curves.
  auto plain = [](bool alongU, double t) {
    std::vector<V3> pts;
    for (const V4& h : Iso(alongU, t, Polynomial)) pts.push_back({h.x, h.y, h.z});
    return segtest::Seg(3, kCubic, pts);
  };
  Segs a, b;
  for (int k = 0; k < 4; ++k) {
    a.Append(plain(true, k / 3.0));
    b.Append(plain(false, k / 3.0));
  }
  NurbsSurface s;
  ASSERT_TRUE(s.BuildFromCurveLists(a, b));
  ASSERT_EQ(s.GetPointCountU(), 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(s.grid(i, j).w, 1, 1e-12) << i << j;
  // Both families describe one polynomial surface: it comes back.
  const Net got = NetOf(s.grid);
  const BKnot<double> k3 = Knots(3, kCubic);
  for (int k = 0; k < 4; ++k)
    for (double u : {0.0, 0.4, 1.0}) {
      V3 q{0, 0, 0};
      a[k]->PointAt(q, u);
      EXPECT_LE(Length(NetPoint(got, k3, k3, u, k / 3.0) - q), Tol(got)) << k << " " << u;
    }
}

TEST(RationalFamilies, RefusalsChangeNothing) {
  struct Case {
    std::string name;
    std::function<void(Segs&, Segs&)> spoil;
  };
  const std::vector<Case> cases = {
      {"one curve",
       [](Segs& a, Segs&) {
         a.Remove(3);
         a.Remove(2);
         a.Remove(1);
       }},
      {"too few curves for the points", [](Segs&, Segs& b) { b.Remove(3); }},
      {"knots differ in a family",
       [](Segs& a, Segs&) {
         auto& k = static_cast<NSeg3<double>*>(a[2])->knots;
         k[0] = k[1] = k[2] = k[3] = -0.5;
       }},
      {"point counts differ in a family",
       [](Segs&, Segs& b) {
         b.Remove(1);
         b.Insert(NSeg(1, {0, 0, 1, 1}, {{0, 0, 0, 1}, {1, 0, 0, 1}}), 1, 0);
       }},
  };
  for (const Case& c : cases) {
    Segs a, b;
    Families(a, b);
    c.spoil(a, b);
    ExpectRefused([&](NurbsSurface& s) { return s.BuildFromCurveLists(a, b); }, c.name);
  }
}

}  // namespace
