// Evaluation of both freeform kinds against the plain tensor-product
// reference (weighted for the rational kind), their normals (pole cases
// included), dragging through a point or one control point, and moving the
// seam of a closed direction; then what only the rational kind shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

// Weights of the rational fixtures: uneven where only the evaluation is
// compared, all 2 (exact in binary, so positions read back unchanged) where
// a test compares positions or drags.
double Uneven(int i, int j) {
  return 0.55 + 0.2 * ((i * 3 + j * 2) % 5);
}
double Two(int, int) {
  return 2;
}

template <class S>
class Twins : public ::testing::Test {};
using Kinds = ::testing::Types<BezierSurface, NurbsSurface>;
struct KindNames {
  template <class S>
  static std::string GetName(int) {
    return PointForm<typename S::Entry>::kWeighted ? "Rational" : "Plain";
  }
};
TYPED_TEST_SUITE(Twins, Kinds, KindNames);

struct Shape {
  const char* what;
  BKnot<double> u, v;
};

// Clamped and closed fixtures of degrees 0 to 3, with interior knots.
std::vector<Shape> Shapes() {
  return {
      {"bicubic", Cubic01(), Cubic01()},
      {"cubic x quadratic, interior knots", Knots(3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}),
       Knots(2, {1, 1, 1, 1.5, 3, 3, 3})},
      {"linear x cubic, double knot", Knots(1, {0, 0, 0.5, 0.5, 1, 1}),
       Knots(3, {0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1})},
      {"constant x quadratic", Knots(0, {0, 0.5, 1}), Knots(2, {0, 0, 0, 1, 1, 1})},
      {"closed quadratic x linear", Knots(2, {-2, -1, 0, 1, 2, 3, 4, 5}),
       Knots(1, {0, 0, 1, 2, 2})},
  };
}

// A 20 x 20 grid over the parameter ranges, ends included.
template <class S, class F>
void Sample(const S& s, F&& check) {
  const double u0 = s.knotU.StartParam(), u1 = s.knotU.EndParam();
  const double v0 = s.knotV.StartParam(), v1 = s.knotV.EndParam();
  for (int a = 0; a < 20; ++a)
    for (int b = 0; b < 20; ++b) check(u0 + (u1 - u0) * a / 19, v0 + (v1 - v0) * b / 19);
}

TYPED_TEST(Twins, PointsAndDerivativesAgreeWithTheReference) {
  for (const Shape& sh : Shapes()) {
    FixtureOf<TypeParam> f(sh.u, sh.v, Wave, Uneven);
    const TypeParam& s = *f.surf;
    const double tol = f.Tol() * 50;  // derivatives scale with 1 / knot spacing
    Sample(s, [&](double u, double v) {
      V3 p{0, 0, 0};
      s.PointAt(p, u, v);
      EXPECT_LE(Dist(p, f.RefDeriv(u, v, 0, 0)), f.Tol()) << sh.what << " " << u << " " << v;
      V3 d[4];
      s.DerivativesAt(d, u, v);
      for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 2; ++l)
          EXPECT_LE(Dist(d[k * 2 + l], f.RefDeriv(u, v, k, l)), tol)
              << sh.what << " d" << k << l << " at " << u << " " << v;
      V3 d2[9];
      s.SecondDerivativesAt(d2, u, v);
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          EXPECT_LE(Dist(d2[k * 3 + l], f.RefDeriv(u, v, k, l)), tol * 10)
              << sh.what << " d2 " << k << l << " at " << u << " " << v;
      V3 du[2], dv[2];
      s.DerivativeUAt(du, u, v);
      s.DerivativeVAt(dv, u, v);
      EXPECT_EQ(du[0], d[0]);
      EXPECT_EQ(du[1], d[2]);
      EXPECT_EQ(dv[0], d[0]);
      EXPECT_EQ(dv[1], d[1]);
    });
  }
}

TYPED_TEST(Twins, CornersEndsAndExtrapolation) {
  FixtureOf<TypeParam> f(Knots(3, {0, 0, 0, 0, 0.3, 1, 1, 1, 1}), Knots(2, {0, 0, 0, 0.5, 1, 1, 1}),
                         Wave, Two);
  const TypeParam& s = *f.surf;
  const int r = 4, c = 3;
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int at[4][2] = {{0, 0}, {r, 0}, {r, c}, {0, c}};
  for (int k = 0; k < 4; ++k) {
    V3 p{0, 0, 0};
    s.PointAt(p, corners[k][0], corners[k][1]);
    EXPECT_EQ(p, Wave(at[k][0], at[k][1])) << k;
  }
  // At the end of U the last span: the curve of the last row.
  V3 p{0, 0, 0};
  s.PointAt(p, 1, 0.25);
  EXPECT_LE(Dist(p, f.RefDeriv(1, 0.25, 0, 0)), f.Tol());
  // Outside the range the first and last spans' polynomials go on.
  for (double u : {-0.2, 1.3}) {
    s.PointAt(p, u, 0.7);
    EXPECT_LE(Dist(p, f.RefDeriv(u, 0.7, 0, 0)), f.Tol() * 10) << u;
  }
}

TYPED_TEST(Twins, NormalOfABilinearPatchIsSvCrossSu) {
  FixtureOf<TypeParam> f(
      Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), [](int i, int j) { return P3(i, j, 0); },
      Two);
  V3 p{0, 0, 0}, n{0, 0, 0};
  EXPECT_TRUE(f.surf->NormalAt(p, n, 0.25, 0.5));
  EXPECT_EQ(n, P3(0, 0, -1));
  EXPECT_EQ(p, P3(0.25, 0.5, 0));
  V3 c{0, 0, 0};
  EXPECT_TRUE(f.surf->GetCenterNormal(c, n));
  EXPECT_EQ(c, P3(0.5, 0.5, 0));
  EXPECT_EQ(n, P3(0, 0, -1));
}

// A cone over rows along U: row 0 one model point (the apex, at the origin
// so that S_v sums to exactly zero there), rows 1 and 2 arcs of points.
V3 Cone(int i, int j) {
  if (i == 0) return {0, 0, 0};
  const double a = 0.6 * j;
  return {i * std::cos(a), i * std::sin(a), -1.0 * i};
}
template <class S>
void CollapseRow0(S& s) {
  for (int j = 1; j < s.grid.GetColumnCount(); ++j) s.grid(0, j) = s.grid(0, 0);
}

TYPED_TEST(Twins, ACollapsedRowGivesTheControlNetNormal) {
  FixtureOf<TypeParam> f(Knots(2, {0, 0, 0, 1, 1, 1}), Cubic01(), Cone, Uneven);
  TypeParam& s = *f.surf;
  CollapseRow0(s);
  V3 p{0, 0, 0}, n{0, 0, 0};
  ASSERT_TRUE(s.NormalAt(p, n, 0, 0.3));
  EXPECT_EQ(p, Cone(0, 0));
  const auto P = [&s](int i, int j) { return s.grid(i, j).Pos(); };
  EXPECT_EQ(n, Unit(Cross(P(1, 3) - P(0, 3), P(1, 0) - P(0, 0))));
  // It points the way S_v x S_u does next to the pole.
  V3 q{0, 0, 0}, m{0, 0, 0};
  ASSERT_TRUE(s.NormalAt(q, m, 1e-3, 0.3));
  EXPECT_GT(Dot(n, m), 0.5);
  // Each end and each direction: the first case that applies wins.
  FixtureOf<TypeParam> g(
      Knots(2, {0, 0, 0, 1, 1, 1}), Knots(1, {0, 0, 0.5, 1, 1}),
      [](int i, int j) { return P3(i, j * j, 0.3 * i * j); }, Two);
  TypeParam& t = *g.surf;
  const int r = 3, last = 2;
  for (int j = 0; j < 3; ++j) t.grid(2, j) = t.grid(2, 0);  // last row
  const auto Q = [&t](int i, int j) { return t.grid(i, j).Pos(); };
  ASSERT_TRUE(t.NormalAt(p, n, 1, 0.2));
  EXPECT_EQ(p, Q(r - 1, 0));
  EXPECT_EQ(n, Unit(Cross(Q(r - 1, 0) - Q(r - 2, 0), Q(r - 1, last) - Q(r - 2, last))));
  for (int i = 0; i < 3; ++i) t.grid(i, 2) = t.grid(0, 2);  // last column
  ASSERT_TRUE(t.NormalAt(p, n, 0.5, 1));
  EXPECT_EQ(p, Q(0, last));
  EXPECT_EQ(n, Unit(Cross(Q(r - 1, last) - Q(r - 1, last - 1), Q(0, last) - Q(0, last - 1))));
  // The V start case.
  for (int i = 0; i < 3; ++i) t.grid(i, 0) = t.grid(0, 0);
  ASSERT_TRUE(t.NormalAt(p, n, 0.5, 0));
  EXPECT_EQ(p, Q(0, 0));
  EXPECT_EQ(n, Unit(Cross(Q(0, 1) - Q(0, 0), Q(r - 1, 1) - Q(r - 1, 0))));
}

TYPED_TEST(Twins, WithoutThePoleCaseADegeneratePointHasNoNormal) {
  FixtureOf<TypeParam> f(Knots(2, {0, 0, 0, 1, 1, 1}), Cubic01(), Cone, Uneven);
  TypeParam& s = *f.surf;
  CollapseRow0(s);
  s.trims.Append(new TrimCur);
  s.trims[0]->segs.SetCount(1);
  V3 p{0, 0, 0}, n{1, 1, 1};
  EXPECT_FALSE(s.NormalAt(p, n, 0, 0.3));
  EXPECT_EQ(n, P3(0, 0, 0));
  EXPECT_LE(Dist(p, Cone(0, 0)), 1e-15);
  // Untrimmed but with a free apex reference: no pole either.
  FixtureOf<TypeParam> g(Knots(2, {0, 0, 0, 1, 1, 1}), Cubic01(), Cone, Uneven);
  for (int j = 0; j < 4; ++j) g.surf->grid(0, j).Unlink();
  EXPECT_FALSE(g.surf->NormalAt(p, n, 0, 0.3));
  // A single row has no row next to it: no pole case, S_u is zero.
  FixtureOf<TypeParam> line(
      Knots(0, {0, 1}), Cubic01(), [](int, int j) { return P3(j, j * j, 0); }, Uneven);
  for (int j = 1; j < 4; ++j) line.surf->grid(0, j) = line.surf->grid(0, 0);
  EXPECT_FALSE(line.surf->NormalAt(p, n, 0, 0.5));
  EXPECT_EQ(n, P3(0, 0, 0));
}

// Equal weights: the rational kind lands on the target too.
TYPED_TEST(Twins, MovePointToLandsOnTheTarget) {
  for (const Shape& sh : Shapes()) {
    FixtureOf<TypeParam> f(sh.u, sh.v, Wave, Two);
    TypeParam& s = *f.surf;
    const double u = 0.37 * s.knotU.StartParam() + 0.63 * s.knotU.EndParam();
    const double v = 0.81 * s.knotV.StartParam() + 0.19 * s.knotV.EndParam();
    V3 p{0, 0, 0};
    s.PointAt(p, u, v);
    const V3 target = p + P3(0.3, -0.2, 0.5);
    const double d = s.MovePointTo(SurfTarget{u, v, target});
    EXPECT_EQ(d, Length(target - p)) << sh.what;
    s.PointAt(p, u, v);
    EXPECT_LE(Dist(p, target), 1e-12 * 10) << sh.what;
    // Within the slack nothing moves.
    const V3 before = s.grid(1, 1).Pos();
    EXPECT_EQ(s.MovePointTo(SurfTarget{u, v, p + P3(5e-11, 0, 0)}), 0) << sh.what;
    EXPECT_EQ(s.grid(1, 1).Pos(), before);
  }
}

TYPED_TEST(Twins, MoveControlPointToReachesTheTargetThroughOnePoint) {
  FixtureOf<TypeParam> f(Knots(3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}),
                         Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), Wave, Two);
  TypeParam& s = *f.surf;
  SurfBasis b;
  ASSERT_TRUE(s.BasisAt(b, 0.4, 0.6));
  V3 p{0, 0, 0};
  s.PointAt(p, 0.4, 0.6);
  const V3 target = p + P3(0, 0, 0.25);
  // Row 3 and column 2 lie in the support of (0.4, 0.6).
  s.MoveControlPointTo(SurfControlTarget{b, target, 3, 2});
  s.PointAt(p, 0.4, 0.6);
  EXPECT_LE(Dist(p, target), 1e-12);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j)
      if (i != 3 || j != 2) {
        EXPECT_EQ(s.grid(i, j).Pos(), Wave(i, j)) << i << j;
      }
}

TYPED_TEST(Twins, MoveControlPointToMovesNothingOutsideTheSupport) {
  FixtureOf<TypeParam> f(Knots(3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}),
                         Knots(2, {0, 0, 0, 0.5, 1, 1, 1}), Wave, Two);
  TypeParam& s = *f.surf;
  SurfBasis b;
  ASSERT_TRUE(s.BasisAt(b, 0.8, 0.75));  // U span 5: rows 2 to 5; V span 3: columns 1 to 3
  V3 p{0, 0, 0};
  s.PointAt(p, 0.8, 0.75);
  const V3 target = p + P3(1, 0, 0);
  struct Case {
    const char* what;
    int row, column;
  };
  for (const Case& c : {Case{"row before the span", 0, 2}, Case{"row before, wrapped", 1, 1},
                        Case{"column before the span", 3, 0}, Case{"outside the grid", 6, 1},
                        Case{"negative", -1, 1}}) {
    s.MoveControlPointTo(SurfControlTarget{b, target, c.row, c.column});
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(s.grid(i, j).Pos(), Wave(i, j)) << c.what << i << j;
  }
  // At a clamped end the neighbour's basis value is zero: the move is not
  // finite and nothing moves.
  SurfBasis end;
  ASSERT_TRUE(s.BasisAt(end, 0, 0.75));
  s.MoveControlPointTo(SurfControlTarget{end, target, 1, 2});
  for (int j = 0; j < 4; ++j) EXPECT_EQ(s.grid(1, j).Pos(), Wave(1, j));
  // A record that does not fit the grid moves nothing.
  SurfBasis wrong = b;
  wrong.u.span = 9;
  s.MoveControlPointTo(SurfControlTarget{wrong, target, 5, 2});
  EXPECT_EQ(s.grid(5, 2).Pos(), Wave(5, 2));
}

// Closed in U, degree 2: m = 4 distinct rows, rows 4 and 5 repeat 0 and 1.
template <class S>
struct ClosedFixture : FixtureOf<S> {
  using FixtureOf<S>::surf;
  ClosedFixture()
      : FixtureOf<S>(
            Knots(2, {-2, -1, 0, 1, 2, 3, 4, 5, 6}), Knots(1, {0, 0, 1, 1}),
            [](int i, int j) { return Wave(i % 4, j); }, Uneven) {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) surf->grid(4 + i, j) = surf->grid(i, j);
  }
};

TYPED_TEST(Twins, ShiftSeamUMakesRowKTheFirstAndKeepsTheWrap) {
  for (int k : {1, 2, 3, 5}) {
    ClosedFixture<TypeParam> f;
    TypeParam& s = *f.surf;
    std::vector<V3> before;
    for (double u = 0.05; u < 4; u += 0.4) {
      V3 p{0, 0, 0};
      s.PointAt(p, u, 0.3);
      before.push_back(p);
    }
    EXPECT_EQ(s.ShiftSeamU(k), 2);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(s.grid(i, j).index, ((i + k) % 4) * 2 + j) << k << i;
        if constexpr (FixtureOf<TypeParam>::kWeighted) {
          EXPECT_EQ(s.grid(i, j).Weight(), Uneven((i + k) % 4, j)) << k << i;
        }
      }
    // The same surface, its start moved k spans on.
    const double start = s.knotU.StartParam();
    EXPECT_EQ(start, k);
    int n = 0;
    for (double u = 0.05; u < 4; u += 0.4, ++n) {
      double shifted = u;
      while (shifted < start) shifted += 4;
      V3 p{0, 0, 0};
      s.PointAt(p, shifted, 0.3);
      EXPECT_LE(Dist(p, before[n]), f.Tol() * 10) << k << " " << u;
    }
  }
}

TYPED_TEST(Twins, ShiftsThatChangeNothing) {
  struct Case {
    const char* what;
    int k;
  };
  // A shift by m keeps the grid; k < 1 keeps grid and knots.
  for (const Case& c : {Case{"by m", 4}, Case{"zero", 0}, Case{"negative", -1}}) {
    ClosedFixture<TypeParam> f;
    TypeParam& s = *f.surf;
    const BKnot<double> knots = s.knotU;
    EXPECT_EQ(s.ShiftSeamU(c.k), 2) << c.what;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_EQ(s.grid(i, j).index, (i % 4) * 2 + j) << c.what;
    if (c.k < 1) {
      for (int i = 0; i < knots.GetCount(); ++i) EXPECT_EQ(s.knotU[i], knots[i]) << c.what;
    }
  }
  // A clamped direction has no seam.
  FixtureOf<TypeParam> f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(f.surf->ShiftSeamU(1), 3);
  EXPECT_EQ(f.surf->ShiftSeamV(1), 4);
  EXPECT_EQ(f.surf->grid(0, 0).index, 0);
  EXPECT_EQ(f.surf->knotU[0], 0);
  // V of a surface closed in V.
  FixtureOf<TypeParam> g(Knots(1, {0, 0, 1, 1}), Knots(1, {-1, 0, 1, 2, 3}));
  for (int i = 0; i < 2; ++i) g.surf->grid(i, 2) = g.surf->grid(i, 0);
  EXPECT_EQ(g.surf->ShiftSeamV(1), 2);
  EXPECT_EQ(g.surf->grid(0, 0).index, 1);
  EXPECT_EQ(g.surf->grid(0, 1).index, 0);
  EXPECT_EQ(g.surf->grid(0, 2).index, 1);
}

// --- the rational kind alone

TEST(RationalEval, WithWeightsOneItIsThePlainKind) {
  for (const Shape& sh : Shapes()) {
    Fixture f(sh.u, sh.v);
    RationalFixture g(sh.u, sh.v);
    const BezierSurface& a = *f.surf;
    const NurbsSurface& b = *g.surf;
    const double tol = f.Tol() * 100;
    // Inside the ranges and a fifth beyond each end.
    const double u0 = a.knotU.StartParam(), u1 = a.knotU.EndParam();
    const double v0 = a.knotV.StartParam(), v1 = a.knotV.EndParam();
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        const double u = u0 + (u1 - u0) * (-0.2 + 1.4 * i / 11);
        const double v = v0 + (v1 - v0) * (-0.2 + 1.4 * j / 11);
        V3 p{0, 0, 0}, q{0, 0, 0};
        a.PointAt(p, u, v);
        b.PointAt(q, u, v);
        EXPECT_LE(Dist(p, q), f.Tol()) << sh.what << " " << u << " " << v;
        V3 d[9], e[9];
        a.SecondDerivativesAt(d, u, v);
        b.SecondDerivativesAt(e, u, v);
        for (int k = 0; k < 9; ++k) EXPECT_LE(Dist(d[k], e[k]), tol) << sh.what << " d2 " << k;
        a.DerivativesAt(d, u, v);
        b.DerivativesAt(e, u, v);
        for (int k = 0; k < 4; ++k) EXPECT_LE(Dist(d[k], e[k]), tol) << sh.what << " d " << k;
        a.DerivativeUAt(d, u, v);
        b.DerivativeUAt(e, u, v);
        EXPECT_LE(Dist(d[1], e[1]), tol) << sh.what;
        a.DerivativeVAt(d, u, v);
        b.DerivativeVAt(e, u, v);
        EXPECT_LE(Dist(d[1], e[1]), tol) << sh.what;
        V3 n{0, 0, 0}, m{0, 0, 0};
        const bool hasN = a.NormalAt(p, n, u, v);
        EXPECT_EQ(b.NormalAt(q, m, u, v), hasN) << sh.what << " " << u << " " << v;
        if (hasN) {
          EXPECT_LE(Dist(n, m), 1e-9) << sh.what << " " << u << " " << v;
        }
      }
  }
}

TEST(RationalEval, DerivativesAgreeWithCentralDifferences) {
  RationalFixture f(Knots(3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}), Knots(2, {1, 1, 1, 1.5, 3, 3, 3}),
                    Wave, Uneven);
  const NurbsSurface& s = *f.surf;
  auto S = [&s](double u, double v) {
    V3 p{0, 0, 0};
    s.PointAt(p, u, v);
    return p;
  };
  const double h = 1e-4;
  for (double u : {0.15, 0.5, 0.85})
    for (double v : {1.2, 2.0, 2.7}) {
      V3 d[9];
      s.SecondDerivativesAt(d, u, v);
      const V3 su = (S(u + h, v) - S(u - h, v)) / (2 * h);
      const V3 sv = (S(u, v + h) - S(u, v - h)) / (2 * h);
      const V3 suu = (S(u + h, v) - 2.0 * S(u, v) + S(u - h, v)) / (h * h);
      const V3 svv = (S(u, v + h) - 2.0 * S(u, v) + S(u, v - h)) / (h * h);
      const V3 suv =
          (S(u + h, v + h) - S(u + h, v - h) - S(u - h, v + h) + S(u - h, v - h)) / (4 * h * h);
      EXPECT_LE(Dist(d[3], su), 1e-6) << u << " " << v;
      EXPECT_LE(Dist(d[1], sv), 1e-6) << u << " " << v;
      EXPECT_LE(Dist(d[6], suu), 1e-4) << u << " " << v;
      EXPECT_LE(Dist(d[2], svv), 1e-4) << u << " " << v;
      EXPECT_LE(Dist(d[4], suv), 1e-4) << u << " " << v;
      V3 first[4];
      s.DerivativesAt(first, u, v);
      EXPECT_LE(Dist(first[3], suv), 1e-4) << "S_uv of the first-order table";
    }
}

// Rows along U: the quarter of the circle of radius 2 in z = j.
V3 QuarterArc(int i, int j) {
  const V3 arc[3] = {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  return arc[i] + P3(0, 0, j);
}
double ArcWeight(int i, int) {
  return i == 1 ? std::sqrt(0.5) : 1;
}

TEST(RationalEval, ASweptQuarterArcLiesOnItsCylinder) {
  RationalFixture f(Knots(2, {0, 0, 0, 1, 1, 1}), Knots(1, {0, 0, 1, 1}), QuarterArc, ArcWeight);
  Sample(*f.surf, [&](double u, double v) {
    V3 p{0, 0, 0}, n{0, 0, 0};
    f.surf->PointAt(p, u, v);
    EXPECT_NEAR(p.x * p.x + p.y * p.y, 4, 1e-12) << u << " " << v;
    EXPECT_NEAR(p.z, v, 1e-15);
    // The normal is radial: S_v along z, S_u along the circle.
    ASSERT_TRUE(f.surf->NormalAt(p, n, u, v));
    EXPECT_NEAR(Length(Cross(n, P3(p.x, p.y, 0))), 0, 1e-12) << u << " " << v;
  });
}

TEST(RationalEval, ThreadsEvaluatingOneSurfaceAgreeBitForBit) {
  RationalFixture f(Knots(3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}), Knots(2, {1, 1, 1, 1.5, 3, 3, 3}),
                    Wave, Uneven);
  const NurbsSurface& s = *f.surf;
  // Per sample: point, normal, the second-order table.
  auto run = [&s](std::vector<V3>& out) {
    out.clear();
    for (int i = 0; i <= 30; ++i)
      for (int j = 0; j <= 30; ++j) {
        const double u = i / 30.0, v = 1 + 2 * j / 30.0;
        V3 p{0, 0, 0}, n{0, 0, 0}, d[9];
        s.PointAt(p, u, v);
        out.push_back(p);
        s.NormalAt(p, n, u, v);
        out.push_back(n);
        s.SecondDerivativesAt(d, u, v);
        out.insert(out.end(), d, d + 9);
      }
  };
  std::vector<V3> one;
  run(one);
  std::vector<std::vector<V3>> many(8);
  std::vector<std::thread> threads;
  for (auto& out : many) threads.emplace_back([&run, &out] { run(out); });
  for (auto& t : threads) t.join();
  for (const auto& out : many) {
    ASSERT_EQ(out.size(), one.size());
    EXPECT_EQ(std::memcmp(out.data(), one.data(), one.size() * sizeof(V3)), 0);
  }
}

TEST(RationalDrag, MovePointToKeepsEveryWeight) {
  RationalFixture f(Knots(3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}), Knots(2, {0, 0, 0, 0.5, 1, 1, 1}),
                    Wave, Uneven);
  NurbsSurface& s = *f.surf;
  V3 p{0, 0, 0};
  s.PointAt(p, 0.4, 0.6);
  const V3 target = p + P3(0.3, -0.2, 0.5);
  EXPECT_EQ(s.MovePointTo(SurfTarget{0.4, 0.6, target}), Length(target - p));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(s.grid(i, j).w, Uneven(i, j)) << i << j;
  // Unequal weights: closer, not on the target.
  V3 q{0, 0, 0};
  s.PointAt(q, 0.4, 0.6);
  EXPECT_LT(Dist(q, target), 0.5 * Dist(p, target));
  // Within the slack nothing at all changes.
  NurbsSurface::Grid before;
  before.Assign(s.grid);
  EXPECT_EQ(s.MovePointTo(SurfTarget{0.4, 0.6, q + P3(0, 5e-11, 0)}), 0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(PointForm<PntPw4<double>>::Get(s.grid(i, j)) ==
                  PointForm<PntPw4<double>>::Get(before(i, j)));
}

}  // namespace
