// Inflexion parameters of segments and the Newton search behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/SegFixture.h"
#include "geom/SegInflex.h"
#include "geom/SegQuery.h"

namespace {

using V3 = Vec3<double>;

std::vector<double> Inflexions(const Seg3<double>& seg, bool withEnds) {
  DynamicArray<double> out;
  LSeg3<double>::InflexParams(seg, out, withEnds);
  return std::vector<double>(out.begin(), out.end());
}

// z of D1 x D2: the side a planar curve bends to.
double Bend(const Seg3<double>& seg, double t) {
  Seg3<double>::Derivs2 d{3, {}};
  seg.Derivs2At(d, t);
  return Cross(d.row[1], d.row[2]).z;
}

// t is an inflexion of a planar segment (its bend changes sign there) or
// its tangent is parallel to the start tangent.
void ExpectInflexionOrParallel(const Seg3<double>& seg, double t) {
  const double h = 1e-5;
  const bool turns = Bend(seg, t - h) * Bend(seg, t + h) <= 0;
  V3 tan;
  seg.TangentAt(tan, t);
  const V3 start = SegLimitTangent(seg, seg.StartParam());
  const bool parallel = Length(Cross(tan, start)) < 1e-6;
  EXPECT_TRUE(turns || parallel) << t;
}

}  // namespace

TEST(InflexParams, PlanarCubics) {
  struct Case {
    const char* name;
    std::vector<double> knots;
    std::vector<V3> pts;
    int inflexions;  // sign changes of the bend inside
  };
  std::vector<Case> cases{
      {"s-curve", {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}, 1},
      {"arch", {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 0},
      {"two spans",
       {0, 0, 0, 0, 0.4, 1, 1, 1, 1},
       {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 2, 0}, {4, 0, 0}},
       2},
      {"spiral back", {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 1, 0}}, 0},
  };
  // A closed periodic curve with a dent: four sub-intervals per span.
  std::vector<V3> ring;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.141592653589793 / 4, r = i == 6 ? -0.5 : 2;
    ring.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  for (int i = 0; i < 3; ++i) ring.push_back(ring[i]);
  std::vector<double> uniform;
  for (int i = 0; i < 15; ++i) uniform.push_back(i);
  cases.push_back({"periodic dent", uniform, ring, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BSeg3<double> seg;
    FillSeg(seg, 3, c.knots, c.pts);
    const std::vector<double> inner = Inflexions(seg, false);
    int turns = 0;
    for (double t : inner) {
      ExpectInflexionOrParallel(seg, t);
      if (Bend(seg, t - 1e-5) * Bend(seg, t + 1e-5) < 0) ++turns;
    }
    EXPECT_EQ(turns, c.inflexions);
    for (std::size_t i = 1; i < inner.size(); ++i) EXPECT_LT(inner[i - 1], inner[i]);
    // With the ends: the same list between them (an end found again as a
    // zero is listed once).
    std::vector<double> ends = Inflexions(seg, true);
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends.front(), seg.StartParam());
    EXPECT_EQ(ends.back(), seg.EndParam());
    std::vector<double> merged{seg.StartParam()};
    for (double t : inner)
      if (t != merged.back()) merged.push_back(t);
    if (merged.back() != seg.EndParam()) merged.push_back(seg.EndParam());
    EXPECT_EQ(ends, merged);
  }
}

namespace {

// The inflexions of the planar cubic Bezier with control points q, from
// the closed form: with P(t) = a0 + a1 t + a2 t^2 + a3 t^3, the z of
// P' x P'' is 6 (a2 x a3) t^2 + 6 (a1 x a3) t + 2 (a1 x a2); its simple
// roots inside (0, 1) are where the bend changes sign. False when a root
// is too close to a double one, or to an end, to tell.
bool BezierInflexions(const V3 q[4], std::vector<double>& roots) {
  roots.clear();
  const V3 a1 = (q[1] - q[0]) * 3.0, a2 = (q[0] - q[1] * 2.0 + q[2]) * 3.0;
  const V3 a3 = q[3] - q[0] + (q[1] - q[2]) * 3.0;
  const double A = 6 * Cross(a2, a3).z, B = 6 * Cross(a1, a3).z, C = 2 * Cross(a1, a2).z;
  const double scale = std::fabs(A) + std::fabs(B) + std::fabs(C);
  if (std::fabs(A) < 1e-9 * scale) {
    if (std::fabs(B) < 1e-9 * scale) return false;
    roots.push_back(-C / B);
  } else {
    const double disc = B * B - 4 * A * C;
    if (std::fabs(disc) < 1e-6 * scale * scale) return false;
    if (disc > 0) {
      const double qq = -(B + std::copysign(std::sqrt(disc), B)) / 2;
      roots.push_back(qq / A);
      roots.push_back(C / qq);
    }
  }
  std::vector<double> inside;
  for (double t : roots) {
    if (std::fabs(t) < 1e-3 || std::fabs(t - 1) < 1e-3) return false;
    if (t > 0 && t < 1) inside.push_back(t);
  }
  std::sort(inside.begin(), inside.end());
  roots = inside;
  return true;
}

}  // namespace

// Random planar cubics: every inflexion of the closed form is listed, and
// everything listed is an inflexion or a place where the tangent is
// parallel to the start tangent again, never the start itself. Straight
// cubics (control points on one line, unevenly spaced) list nothing.
TEST(InflexParams, RandomPlanarCubicsMatchTheClosedForm) {
  std::mt19937 rng(610);
  std::uniform_real_distribution<double> u(-1, 1);
  int checked = 0, inflexions = 0;
  for (int trial = 0; trial < 600; ++trial) {
    V3 q[4];
    for (V3& p : q) p = {u(rng), u(rng), 0};
    std::vector<double> want;
    if (!BezierInflexions(q, want)) continue;
    BSeg3<double> seg;
    FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {q[0], q[1], q[2], q[3]});
    const std::vector<double> got = Inflexions(seg, false);
    ++checked;
    for (double t : want) {
      ++inflexions;
      double nearest = 1;
      for (double g : got) nearest = std::min(nearest, std::fabs(g - t));
      EXPECT_LT(nearest, 1e-9) << "trial " << trial << " inflexion " << t;
    }
    const V3 start = SegLimitTangent(seg, 0.0);
    for (double g : got) {
      bool isInflexion = false;
      for (double t : want) isInflexion = isInflexion || std::fabs(g - t) < 1e-9;
      V3 tan;
      seg.TangentAt(tan, g);
      const bool parallel = Length(Cross(Unit(tan), Unit(start))) < 1e-6 && g > 1e-6;
      EXPECT_TRUE(isInflexion || parallel) << "trial " << trial << " listed " << g;
    }
  }
  EXPECT_GT(checked, 500);
  EXPECT_GT(inflexions, 300);

  for (int trial = 0; trial < 20; ++trial) {
    const V3 a{u(rng), u(rng), u(rng)}, d{u(rng), u(rng), u(rng)};
    std::vector<double> at{0, (u(rng) + 1) / 2, (u(rng) + 1) / 2, 1};
    std::sort(at.begin() + 1, at.end() - 1);
    std::vector<V3> pts;
    for (double s : at) pts.push_back(a + d * s);
    BSeg3<double> seg;
    FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, pts);
    EXPECT_TRUE(Inflexions(seg, false).empty()) << trial;
  }
}

// The point-symmetric s-curve turns exactly at 0.5, the end of one
// sub-interval and the start of the next: listed once.
TEST(InflexParams, ZeroOnASubIntervalBoundaryIsListedOnce) {
  BSeg3<double> seg;
  FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}});
  const std::vector<double> inner = Inflexions(seg, false);
  int atHalf = 0;
  for (double t : inner) atHalf += std::fabs(t - 0.5) < 1e-6;
  EXPECT_EQ(atHalf, 1);
}

TEST(InflexParams, SegmentsThatGiveNothingOrOnlyTheirEnds) {
  LSeg3<double> line({0, 0, 0}, {1, 2, 3});
  EXPECT_TRUE(Inflexions(line, true).empty());
  BSeg3<double> two;
  FillSeg(two, 1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(Inflexions(two, true).empty());
  // Degree 1 with more points: only the ends.
  BSeg3<double> polyline;
  FillSeg(polyline, 1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(Inflexions(polyline, true), (std::vector<double>{0, 1}));
  EXPECT_TRUE(Inflexions(polyline, false).empty());
  // A cubic standing at one point has no start tangent to turn from.
  BSeg3<double> dot;
  FillSeg(dot, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(Inflexions(dot, true), (std::vector<double>{0, 1}));
}

// The first two control points coincide: the start tangent is the limit
// tangent, and the sub-intervals of this arch hold no zero of the turn.
TEST(InflexParams, CoincidentFirstPointsListNoBogusParameters) {
  BSeg3<double> seg;
  FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {2, 1, 0}, {3, 0, 0}});
  const std::vector<double> inner = Inflexions(seg, false);
  EXPECT_LE(inner.size(), 1u);
  for (double t : inner) ExpectInflexionOrParallel(seg, t);
}

// A cusp at 0.5: the turn jumps there; the search ends and lists only
// parameters of the segment.
TEST(InflexParams, CuspReturns) {
  BSeg3<double> seg;
  FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}});
  for (double t : Inflexions(seg, true)) {
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 1);
  }
}

// Quadratics: the interior knots where the binormal turns by more than a
// degree; each span lies in the plane of its three control points.
TEST(InflexParams, QuadraticKnotsWhereTheBinormalTurns) {
  BSeg3<double> planar;
  FillSeg(planar, 2, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}});
  EXPECT_EQ(Inflexions(planar, false), (std::vector<double>{0.5}));
  BSeg3<double> arch;
  FillSeg(arch, 2, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  EXPECT_TRUE(Inflexions(arch, false).empty());
  BSeg3<double> twisted;
  FillSeg(twisted, 2, {0, 0, 0, 0.3, 0.6, 1, 1, 1},
          {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 3}});
  EXPECT_EQ(Inflexions(twisted, true), (std::vector<double>{0, 0.6, 1}));
  // Periodic: the reference is the last span's binormal, and the first knot
  // is tested too. Lifting one point of the ring tilts every span away from
  // the one before.
  for (double lift : {0.0, 0.5}) {
    BSeg3<double> ring;
    const V3 p0{1, 0, 0}, p1{0, 1, 0}, p2{-1, 0, lift}, p3{0, -1, 0};
    FillSeg(ring, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {p0, p1, p2, p3, p0, p1});
    ASSERT_TRUE(ring.IsPeriodic());
    const std::vector<double> want =
        lift == 0 ? std::vector<double>{} : std::vector<double>{2, 3, 4, 5};
    EXPECT_EQ(Inflexions(ring, false), want) << lift;
  }
}

namespace {

// A scripted measure: value and derivative from a function of the call
// number; absent after 1000 calls, so that a search that does not stop on
// its own still ends.
struct Scripted : IterValDer<double> {
  using Fn = IterEvalDer<double> (*)(int call, double t);
  explicit Scripted(Fn f) : fn(f) {}
  IterEvalDer<double> ValueDer(double at) override {
    ++calls;
    if (calls > 1000) return {false, 0, false, 0};
    return fn(calls, at);
  }
  Fn fn;
  int calls = 0;
};

}  // namespace

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NewtonZero, StopsAndGuards) {
  struct Case {
    const char* name;
    Scripted::Fn fn;
    bool found;
    int maxCalls;
  };
  const std::vector<Case> cases{
      // A line through 0.3: one step, then exactly 0.
      {"line",
       [](int, double t) {
         return IterEvalDer<double>{true, t - 0.3, true, 1};
       },
       true, 2},
      // |v| shrinks with every call while the steps swing both ways: the
      // step budget ends it.
      {"endless",
       [](int n, double) {
         return IterEvalDer<double>{true, 1.0 / (n + 1), true, n % 2 ? 1e3 : -1e3};
       },
       false, kNewtonSteps + 1},
      {"nan slope",
       [](int, double) {
         return IterEvalDer<double>{true, 1, true, kNaN};
       },
       false, 1},
      {"nan value",
       [](int, double) {
         return IterEvalDer<double>{true, kNaN, true, 1};
       },
       false, 1},
      {"inf value",
       [](int, double) {
         return IterEvalDer<double>{true, kInf, true, 1};
       },
       false, 1},
      // A flat slope steps to infinity.
      {"zero slope",
       [](int, double) {
         return IterEvalDer<double>{true, 1, true, 0};
       },
       false, 1},
      {"no slope",
       [](int, double) {
         return IterEvalDer<double>{true, 1, false, 1};
       },
       false, 1},
      {"no value",
       [](int, double) {
         return IterEvalDer<double>{false, 0, true, 1};
       },
       false, 1},
      // No zero inside: the bound is approached until |v| stops improving.
      {"outside",
       [](int, double t) {
         return IterEvalDer<double>{true, t + 1, true, 1};
       },
       false, kNewtonSteps + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted f(c.fn);
    double x = -1;
    EXPECT_EQ(NewtonZero<double>(f, 0, 1, x), c.found);
    EXPECT_LE(f.calls, c.maxCalls);
    if (c.found) {
      EXPECT_EQ(x, 0.3);
    }
  }
}

TEST(IterValDer, KeepsAndCopiesValueAndDerivative) {
  Scripted f([](int, double t) { return IterEvalDer<double>{true, 2 * t, false, 5}; });
  const IterEvalDer<double> r = f.EvalDer(0.25);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.derOk);
  EXPECT_EQ(f.t, 0.25);
  EXPECT_EQ(f.ok, 1);
  EXPECT_EQ(f.value, 0.5);
  EXPECT_EQ(f.derOk, 0);
  EXPECT_EQ(f.der, 5);
  Scripted g([](int, double) { return IterEvalDer<double>{false, 0, true, 0}; });
  g.Eval(0.75);
  EXPECT_EQ(g.derOk, 1);
  g.CopyFrom(f);
  EXPECT_EQ(g.t, 0.25);
  EXPECT_EQ(g.ok, 1);
  EXPECT_EQ(g.value, 0.5);
  EXPECT_EQ(g.derOk, 0);
  EXPECT_EQ(g.der, 5);
}

// Where the segment stands still the measure has neither value nor slope.
TEST(IterValSegCosAngleDer, AbsentWhereTheSegmentStandsStill) {
  BSeg3<double> seg;
  FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {2, 1, 0}, {3, 0, 0}});
  IterValSegCosAngleDer<double> f(&seg);
  const IterEvalDer<double> still = f.EvalDer(0);
  EXPECT_FALSE(still.ok);
  EXPECT_FALSE(still.derOk);
  const IterEvalDer<double> moving = f.EvalDer(0.5);
  double out[3];
  SegTangentCosAt<double>(seg, out, 2, 0.0, 0.5);
  EXPECT_TRUE(moving.ok && moving.derOk);
  EXPECT_EQ(moving.value, out[1]);
  EXPECT_EQ(moving.der, out[2]);
}
