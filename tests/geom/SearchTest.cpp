#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "geom/IterBracket.h"
#include "geom/SegSearch.h"
#include "geom/TestCurve.h"

using V3 = Vec3<double>;
using Foot = Seg3<double>::Foot;

namespace {

// A test criterion: distance of t to the nearest of some targets; brackets
// lying inside `dead` are abandoned.
class NearestTarget : public IterFootPos<double> {
 public:
  NearestTarget(std::vector<double> targets, double deadLo, double deadHi, int* count)
      : targets(targets), deadLo(deadLo), deadHi(deadHi), count(count) {}
  IterEval<double> Value(double at) override {
    ++*count;
    double best = DBL_MAX;
    for (double x : targets) best = std::min(best, std::fabs(at - x));
    point = {at, 0, 0};
    return {true, best};
  }
  bool BracketOk(const IterVal<double>& other) override {
    return !(t >= deadLo && other.t <= deadHi);
  }
  bool IsBetter(const IterFootPos<double>& other) const override { return value < other.value; }

  std::vector<double> targets;
  double deadLo, deadHi;
  int* count;
};

// The arch over [0, 3] in the XY plane, highest at x = 1.5.
TestCurve Arch(double z = 0) {
  return TestCurve({{0, 0, z}, {1, 3, z}, {2, 3, z}, {3, 0, z}});
}

}  // namespace

TEST(IterBracket, OneBracketFindsTheMinimum) {
  int evals = 0;
  NearestTarget c0({0.3}, 1, 0, &evals), c1 = c0, c2 = c0, c3 = c0, c4 = c0;
  NearestTarget* s[5] = {&c0, &c1, &c2, &c3, &c4};
  ASSERT_TRUE(IterBracketMin(s, 0.0, 1.0));
  EXPECT_NEAR(c2.t, 0.3, 1e-15);
  // 64 iterations at most, two or three evaluations each.
  EXPECT_LE(evals, 5 + 64 * 3);
  // An empty or reversed range makes one iteration.
  for (double hi : {0.5, 0.2}) {
    evals = 0;
    ASSERT_TRUE(IterBracketMin(s, 0.5, hi));
    EXPECT_LE(evals, 8) << hi;
    EXPECT_GE(evals, 7) << hi;
  }
  // An abandoned bracket is a miss.
  NearestTarget d0({0.3}, 0, 1, &evals), d1 = d0, d2 = d0, d3 = d0, d4 = d0;
  NearestTarget* dead[5] = {&d0, &d1, &d2, &d3, &d4};
  EXPECT_FALSE(IterBracketMin(dead, 0.0, 1.0));
}

TEST(IterBracket, RemovalMovesTheLastBracketIntoTheGap) {
  // Equal minima at 0.5, 2.5 and 3.5; the bracket over [1, 2] is abandoned
  // at once, which moves the last bracket ([3, 4]) into its place. Ties then
  // drop the first bracket each time, leaving the one that was moved.
  int evals = 0;
  DynamicArray<double> params;
  for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) params.Add(x);
  IterBracketList<double, NearestTarget> list;
  for (int i = 0; i < 4; ++i)
    list.Append(new IterBracket<double, NearestTarget>([&] {
      return new NearestTarget({0.5, 2.5, 3.5}, 1, 2, &evals);
    }));
  ASSERT_TRUE(IterBracketListMin(list, params, -1.0));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list[0]->s[2]->t, 3.5);
  EXPECT_EQ(list[0]->s[2]->value, 0);
  // A tolerance ends the passes as soon as one bracket is left.
  IterBracketList<double, NearestTarget> one;
  one.Append(new IterBracket<double, NearestTarget>(
      [&] { return new NearestTarget({0.7}, 5, 4, &evals); }));
  evals = 0;
  ASSERT_TRUE(IterBracketListMin(one, params, 1e-3));
  EXPECT_LT(evals, 40);
  EXPECT_NEAR(one[0]->s[2]->t, 0.7, 1e-3);
}

TEST(SegSearch, SpanParamsSplitTheRange) {
  BKnot<double> bezier;
  bezier.SetBezier(3, 0, 1);
  DynamicArray<double> out;
  bezier.SpanParams(out, 3, false);
  const double step = (1.0 - 0.0) / 3;
  EXPECT_EQ(std::vector<double>(out.begin(), out.end()),
            (std::vector<double>{0, step * 1 + 0, step * 2 + 0, 1}));
  BKnot<double> linear;
  linear.Init(1, false, 5);
  linear.SpanParams(out, 1, false);
  EXPECT_EQ(out.GetCount(), 5);  // 4 spans, 4 brackets
  linear.SpanParams(out, 2, true);
  EXPECT_EQ(out.GetCount(), 8);
  BKnot<double> repeated;
  for (double x : {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.0}) repeated.Add(x);
  repeated.degree = 2;
  repeated.SpanParams(out, 2, false);
  EXPECT_EQ(std::vector<double>(out.begin(), out.end()),
            (std::vector<double>{0, 0.25, 0.5, 0.5, 0.5, 0.75, 1}));
}

TEST(SegSearch, FootPoint) {
  TestCurve arch = Arch();
  Foot f = Foot::Fresh();
  ASSERT_TRUE(SegFootPoint(arch, f, V3{1.5, 4, 0}, 10.0, 1e-12));
  EXPECT_NEAR(f.param, 0.5, 1e-9);
  EXPECT_NEAR(f.dist, 4 - 2.25, 1e-9);
  EXPECT_EQ(f.flag0, -1);
  // Farther than maxDist from the whole segment: false, record reset.
  EXPECT_FALSE(SegFootPoint(arch, f, V3{1.5, 40, 0}, 10.0, 1e-12));
  EXPECT_EQ(f.param, DBL_MAX);
  EXPECT_EQ(f.dist, DBL_MAX);
  // The local form and the view form.
  ASSERT_TRUE(SegFootPointIn(arch, f, V3{1.5, 4, 0}, 0.0, 0.4, 10.0));
  EXPECT_NEAR(f.param, 0.4, 1e-9);
  EXPECT_FALSE(SegFootPointIn(arch, f, V3{1.5, 4, 0}, 2.0, 3.0, 10.0));
  EXPECT_FALSE(SegFootPointIn(arch, f, V3{1.5, 4, 0}, 0.4, 0.4, 10.0));
  ASSERT_TRUE(SegFootPointView(arch, f, V3{1.5, 2.25, 9}, 2, 1.0, 1e-12));
  EXPECT_NEAR(f.dist, 0, 1e-9);
  // Views without a plane: the global form resets, the local one leaves out.
  f.param = 0.25;
  EXPECT_FALSE(SegFootPointViewIn(arch, f, V3{1.5, 2.25, 9}, 6, 0.0, 1.0, 1.0));
  EXPECT_EQ(f.param, 0.25);
  EXPECT_FALSE(SegFootPointView(arch, f, V3{1.5, 2.25, 9}, -1, 1.0, 1e-12));
  EXPECT_EQ(f.param, DBL_MAX);
}

TEST(SegSearch, DoubleCrossingsGiveTheOneNearerTheOrigin) {
  TestCurve arch = Arch();
  Foot f = Foot::Fresh();
  // The plane y = 1 crosses the arch twice; its origin point lies on the right.
  ASSERT_TRUE(SegPlaneCrossing(arch, f, BRay3<double>{{3, 1, 0}, {0, 1, 0}}, 1.0, 1e-14));
  EXPECT_GT(f.param, 0.5);
  EXPECT_NEAR(f.point.y, 1, 1e-9);
  ASSERT_TRUE(SegPlaneCrossing(arch, f, BRay3<double>{{-3, 1, 0}, {0, 1, 0}}, 1.0, 1e-14));
  EXPECT_LT(f.param, 0.5);
  // A pick line passing the arch twice: the passage nearer to its origin.
  ASSERT_TRUE(SegClosestToLine(arch, f, BRay3<double>{{10, 1, 0}, {-1, 0, 0}}, 0.5));
  EXPECT_GT(f.param, 0.5);
  EXPECT_NEAR(f.dist, 0, 1e-9);
  ASSERT_TRUE(SegClosestToLine(arch, f, BRay3<double>{{-10, 1, 0}, {1, 0, 0}}, 0.5));
  EXPECT_LT(f.param, 0.5);
  // The range applies to the line's parameter: only the far passage (x > 1.5).
  const double far[2] = {11, 20};
  ASSERT_TRUE(SegClosestToLineIn(arch, f, BRay3<double>{{-10, 1, 0}, {1, 0, 0}}, far, 0.5));
  EXPECT_GT(f.param, 0.5);
  const double none[2] = {30, 40};
  f.param = 0.125;
  EXPECT_FALSE(SegClosestToLineIn(arch, f, BRay3<double>{{-10, 1, 0}, {1, 0, 0}}, none, 0.5));
  EXPECT_EQ(f.param, 0.125);
}

TEST(SegSearch, CrossXYIgnoresZ) {
  TestCurve high = Arch(50);
  Foot f = Foot::Fresh();
  const double any[2] = {1, 0};
  ASSERT_TRUE(SegCrossXYIn(high, f, BRay3<double>{{1.5, -5, 0}, {0, 1, 0}}, any, 0.1));
  EXPECT_NEAR(f.param, 0.5, 1e-9);
  EXPECT_NEAR(f.dist, 0, 1e-9);
  EXPECT_EQ(f.point.z, 50);
}

TEST(SegSearch, TangentsAndPerpendiculars) {
  TestCurve arch = Arch();
  Seg3<double>::FootList list;
  // Two tangents from a point above the arch, in space and in the XY view.
  for (int view : {6, 7, -1, 2}) {
    list.Clear();
    ASSERT_TRUE(arch.TangentsFrom(list, {1.5, 4, 0}, view)) << view;
    ASSERT_EQ(list.GetCount(), 2) << view;
    EXPECT_NEAR(list[0].param + list[1].param, 1, 1e-6) << view;
    EXPECT_EQ(list[0].dist, DBL_MAX);
    EXPECT_LT(list[0].param, list[1].param);
  }
  // No tangent from below the arch; a list that held records still says true.
  list.Clear();
  EXPECT_FALSE(arch.TangentsFrom(list, {1.5, -1, 0}, 7));
  list.Add(Foot::Fresh());
  EXPECT_TRUE(arch.TangentsFrom(list, {1.5, -1, 0}, 7));
  EXPECT_EQ(list.GetCount(), 1);

  // The perpendicular foot from above the top.
  list.Clear();
  ASSERT_TRUE(arch.PerpendicularsFrom(list, {1.5, 5, 0}, 7));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_NEAR(list[0].param, 0.5, 1e-9);
  // From a point on the segment its own parameter is never the answer.
  V3 on;
  arch.PointAt(on, 0.2);
  Foot f = Foot::Fresh();
  if (arch.PerpendicularSearch(f, on, 0.0, 1.0)) {
    EXPECT_GT(std::fabs(f.param - 0.2), 1e-3);
  }
  // Views without a plane leave out untouched.
  f.param = 0.75;
  EXPECT_FALSE(arch.TangentSearchView(f, {1.5, 5, 0}, 8, 0.0, 1.0));
  EXPECT_FALSE(arch.PerpendicularSearchView(f, {1.5, 5, 0}, -2, 0.0, 1.0));
  EXPECT_EQ(f.param, 0.75);
}

TEST(SegSearch, DegenerateSamplesAreNeverAccepted) {
  TestCurve arch = Arch();
  V3 on;
  arch.PointAt(on, 0.5);
  IterSegTan<double> tan(&arch, on);
  IterSegPerp<double> perp(&arch, on);
  EXPECT_EQ(tan.Value(0.5).value, std::fabs(std::tan(-1.0)));
  EXPECT_EQ(perp.Value(0.5).value, std::cos(-1.0));
  EXPECT_GT(std::fabs(std::tan(-1.0)), kSearchAccept);
  EXPECT_GT(std::cos(-1.0), kSearchAccept);
}
