#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/RecordingVpt.h"
#include "geom/SegRefine.h"

using V3 = Vec3<double>;
using Refine = SegRefine<double>;
using Range = SegRange<double>;
using Foot = Refine::Foot;

namespace {

// A B-spline that counts its evaluations.
class CountingSeg : public BSeg3<double> {
 public:
  Vec3<double>* PointAt(Vec3<double>& out, double t) const override {
    ++evaluations;
    return BSeg3<double>::PointAt(out, t);
  }
  mutable int evaluations = 0;
};

// The straight line a-b as a degree-1 B-spline, and its whole range.
void Line(CountingSeg& seg, Range& range, const V3& a, const V3& b) {
  seg.InitLinePoints(a, b);
  range.t0 = 0;
  range.t1 = 1;
  range.startRay = {a, b - a};
  range.endRay = {b, b - a};
}

// A nearest-point strategy that never reports a clamped end.
struct NoClampApprox : VecApprox<double, V3> {
  using VecApprox::VecApprox;
  bool AcceptClamped() const override { return false; }
};

}  // namespace

TEST(SegRefine, WholeRangeStartsWithoutEvaluating) {
  CountingSeg seg;
  Range range;
  Line(seg, range, {0, 0, 0}, {2, 0, 0});
  Refine s;
  const double whole[2] = {0, 1};
  seg.evaluations = 0;
  Refine::Init(s, &seg, &range, whole);
  EXPECT_EQ(seg.evaluations, 0);
  EXPECT_EQ(s.pHi, (V3{2, 0, 0}));
  EXPECT_EQ(s.best, kUnset);
  // A collapsed box at the start takes the start point; a part evaluates.
  const double atStart[2] = {0, 0};
  Refine::Init(s, &seg, &range, atStart);
  EXPECT_EQ(seg.evaluations, 0);
  EXPECT_EQ(s.pLo, (V3{0, 0, 0}));
  const double part[2] = {0.25, 0.5};
  Refine::Init(s, &seg, &range, part);
  EXPECT_EQ(seg.evaluations, 2);
  EXPECT_EQ(s.pLo, (V3{0.5, 0, 0}));
}

TEST(SegRefine, BoxesAndParallelSides) {
  CountingSeg a, b;
  Range ra, rb;
  Line(a, ra, {0, 0, 0}, {2, 0, 0});
  Line(b, rb, {0, 1, 0}, {2, 1, 0});
  const double whole[2] = {0, 1};
  Refine sa, sb;
  Refine::Init(sa, &a, &ra, whole);
  Refine::Init(sb, &b, &rb, whole);
  int kind = -1;
  double limits[2];
  BRay3<double> ray;
  ASSERT_TRUE(Refine::GetBox(sa, kind, limits, ray));
  EXPECT_EQ(kind, kRayChord);
  EXPECT_EQ(ray.direction, (V3{2, 0, 0}));
  // Parallel open chords: no step.
  V3 m;
  EXPECT_FALSE(Refine::PairStep(m, sa, sb));
  Foot outA = Foot::Fresh(), outB = Foot::Fresh();
  IntSegApprox<double> strategy(1e-6);
  EXPECT_FALSE(Refine::RefinePair(m, outA, &a, &ra, whole, outB, &b, &rb, whole, strategy));
  // Both collapsed at range ends: a zero step.
  const double end[2] = {1, 1}, start[2] = {0, 0};
  Refine::Init(sa, &a, &ra, end);
  Refine::Init(sb, &b, &rb, start);
  Refine::GetBox(sa, kind, limits, ray);
  EXPECT_EQ(kind, kRayEndTangent);
  Refine::GetBox(sb, kind, limits, ray);
  EXPECT_EQ(kind, kRayStartTangent);
  ASSERT_TRUE(Refine::PairStep(m, sa, sb));
  EXPECT_EQ(sa.rawParam, 1);
  EXPECT_EQ(sb.rawParam, 0);
  EXPECT_EQ(m, (V3{1, 0.5, 0}));
  // One end, one open: fails.
  Refine::Init(sb, &b, &rb, whole);
  EXPECT_FALSE(Refine::PairStep(m, sa, sb));
}

TEST(SegRefine, StepsBeyondTheRangeCollapseAndClamp) {
  CountingSeg seg;
  Range range;
  Line(seg, range, {0, 0, 0}, {2, 0, 0});
  const double whole[2] = {0, 1};
  for (bool clampedCounts : {true, false}) {
    Refine s;
    Refine::Init(s, &seg, &range, whole);
    // A step beyond the end collapses the bracket there.
    s.target = {5, 0, 0};
    s.rawParam = 2.5;
    s.param = 1;
    s.eval = {2, 0, 0};
    Refine::UpdateBounds(s);
    EXPECT_EQ(s.lo, 1);
    EXPECT_EQ(s.hi, 1);
    EXPECT_EQ(s.pLo, (V3{2, 0, 0}));
    // The next step along the end tangent leaves the range again.
    s.rawParam = 1.5;
    s.param = 1;
    Foot out = Foot::Fresh();
    VecApprox<double, V3> near({5, 0, 0}, 10);
    NoClampApprox strict({5, 0, 0}, 10);
    const Approx<double, V3>& strategy =
        clampedCounts ? static_cast<const Approx<double, V3>&>(near) : strict;
    EXPECT_TRUE(Refine::TryPoint(s, out, strategy));
    EXPECT_EQ(out.param, clampedCounts ? 1.0 : kUnset);
  }
  // Inside the bracket the end farther from the new point goes.
  Refine s;
  Refine::Init(s, &seg, &range, whole);
  s.rawParam = 0.2;
  s.eval = {0.4, 0, 0};
  Refine::UpdateBounds(s);
  EXPECT_EQ(s.lo, 0);
  EXPECT_EQ(s.hi, 0.2);
  EXPECT_EQ(s.pHi, (V3{0.4, 0, 0}));
}

TEST(SegRefine, PairSearches) {
  // Two skew lines a unit apart: the points stop getting closer, and the
  // search succeeds with the closest points.
  CountingSeg a, b;
  Range ra, rb;
  Line(a, ra, {-1, 0, 0}, {3, 0, 0});
  Line(b, rb, {1, -2, 1}, {1, 2, 1});
  const double whole[2] = {0, 1};
  Foot outA = Foot::Fresh(), outB = Foot::Fresh();
  IntSegApprox<double> loose(1);
  V3 m;
  a.evaluations = b.evaluations = 0;
  ASSERT_TRUE(Refine::RefinePair(m, outA, &a, &ra, whole, outB, &b, &rb, whole, loose));
  EXPECT_EQ(outA.point, (V3{1, 0, 0}));
  EXPECT_EQ(outB.point, (V3{1, 0, 1}));
  EXPECT_EQ(m, (V3{1, 0, 0.5}));
  EXPECT_LE(a.evaluations, kRefineSteps);
  // Too far apart for the tolerance: no result, no success.
  Foot missA = Foot::Fresh(), missB = Foot::Fresh();
  IntSegApprox<double> tight(1e-6);
  EXPECT_FALSE(Refine::RefinePair(m, missA, &a, &ra, whole, missB, &b, &rb, whole, tight));
  // Crossing curves meet exactly.
  CountingSeg c;
  Range rc;
  Line(c, rc, {1, -2, 0}, {1, 2, 0});
  Foot hitA = Foot::Fresh(), hitC = Foot::Fresh();
  a.evaluations = c.evaluations = 0;
  ASSERT_TRUE(Refine::RefinePair(m, hitA, &a, &ra, whole, hitC, &c, &rc, whole, tight));
  EXPECT_EQ(hitA.param, 0.5);
  EXPECT_EQ(hitC.param, 0.5);
  EXPECT_LE(a.evaluations, kRefineSteps);
  EXPECT_LE(c.evaluations, kRefineSteps);
}

TEST(SegRefine, DebugDrawing) {
  CountingSeg seg;
  Range range;
  Line(seg, range, {0, 0, 0}, {2, 0, 0});
  const double whole[2] = {0, 1};
  Refine s;
  Refine::Init(s, &seg, &range, whole);
  s.eval = {1, 0, 0};
  s.target = {1, 1, 0};
  RecordingVpt vpt;
  IterDebugCtx ctx;
  ctx.vpt = &vpt;
  ctx.single = 1;
  ctx.singleShowChord = 1;
  ctx.maxIterCnt = 5;
  ctx.drawMultiply = 1;
  IntSegApprox<double> strategy(1e-3);
  strategy.point = {1, 2, 0};
  EXPECT_FALSE(Refine::Draw(s, &ctx, strategy, 4));
  EXPECT_TRUE(vpt.calls.empty());
  EXPECT_FALSE(Refine::Draw(s, nullptr, strategy, 10));
  ASSERT_TRUE(Refine::Draw(s, &ctx, strategy, 5));
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{
                           "Label A 0 0 0 | 15",
                           "Label B 2 0 0 | 15",
                           "Line3D 1 0 0 1 2 0 | 8",
                           "Line3D 0 0 0 2 0 0 | 13",
                           "Line3D 1 1 0 1 0 0 | 10",
                           "Point3D 1 1 0 | 4 13",
                       }));
  // Collapsed: the bracket is drawn dashed, gap 10 and dash 3.
  vpt.calls.clear();
  const double mid[2] = {0.5, 0.5};
  Refine::Init(s, &seg, &range, mid);
  ASSERT_TRUE(Refine::Draw(s, &ctx, strategy, 5));
  ASSERT_EQ(vpt.calls.size(), 4u);
  EXPECT_EQ(vpt.calls[1].substr(0, 8), "Dashed2D");
  EXPECT_EQ(vpt.calls[1].substr(vpt.calls[1].find('|')), "| 10 3 13");
}
