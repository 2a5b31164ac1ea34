#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "arch/StairsPlatf.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/ObjectEnums.h"
#include "support/StairsOutlines.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using stairsol::P2;
using stairsol::Place;

struct Options : StairsNurbsOpt {
  Options(std::int32_t axis, std::int32_t count) {
    MemberValue<IntCell>(kAxis)->value = axis;
    *MemberValue<ec_StepDeptMode>(kStepDepthMode)->ValuePtr() = 0;
    MemberValue<IntCell>(kStepCount)->value = count;
  }
  void Depth(double d) {
    *MemberValue<ec_StepDeptMode>(kStepDepthMode)->ValuePtr() = 1;
    MemberValue<DistCell>(kStepDepth)->value = d;
  }
};

// One outline handed over as the builder does: copies of its segments in
// loop order and the level map of its tags.
struct Flight {
  stairsol::Built built;
  Nurbs result;
  NewPntCnt counter;
  std::unique_ptr<StairsPlatf> platf;

  Flight(const stairsol::Outline& o, const StairsNurbsOpt& opt, std::int32_t axis)
      : built(stairsol::Build({o}, axis)) {
    const auto& curve = static_cast<const NurbsCurve&>(*built.model->elements[0]);
    Container<Seg> segs;
    for (const Seg* s : curve.segments) segs.Append(s->Clone());
    platf = std::make_unique<StairsPlatf>(&opt, &result, counter, segs,
                                          built.param->RebuildIdMap(*built.model));
  }
};

V3 Ctl(const Seg& s, int i) {
  V3 p;
  s.GetControlPoint(p, i);
  return p;
}
const PRef<double>& Ref(const BaseCurve& c, bool last) {
  const Container<Seg>& segs = const_cast<BaseCurve&>(c).EditSegments();
  const Seg& s = *segs[last ? segs.GetCount() - 1 : 0];
  return *s.GetPoint(last ? s.GetPointCount() - 1 : 0);
}

void ExpectNear(const V3& a, const V3& b, double tol, int line) {
  EXPECT_NEAR(a.x, b.x, tol) << "line " << line;
  EXPECT_NEAR(a.y, b.y, tol) << "line " << line;
  EXPECT_NEAR(a.z, b.z, tol) << "line " << line;
}

double Length(const BaseCurve& c) {
  double len = 0;
  for (const Seg* s : const_cast<BaseCurve&>(c).EditSegments()) len += s->Length();
  return len;
}

// The 4 x 3 rectangle, bottom at level 0 and top at 1, in every plane:
// straight step lines at 0, 1/3, 2/3 and 1 of the sides, their ends the
// side pieces' joints.
TEST(StairsFlights, RectangleGivesStraightStepLinesInEveryPlane) {
  for (std::int32_t axis = 0; axis < 6; ++axis) {
    Options opt(axis, 3);
    Flight f(stairsol::Flight(0, 0, 4, 3, 0, 1), opt, axis);
    const StairsPlatf& p = *f.platf;
    EXPECT_EQ(p.minLevel, 0);
    EXPECT_EQ(p.maxLevel, 1);
    EXPECT_FALSE(p.IsLanding());
    ASSERT_EQ(p.stepLines.GetCount(), 4) << axis;
    ASSERT_EQ(p.endSidePieces.GetCount(), 3);
    ASSERT_EQ(p.startSidePieces.GetCount(), 3);
    for (std::int32_t i = 0; i <= 3; ++i) {
      const NurbsCurve* line = p.stepLines[i];
      ASSERT_NE(line, nullptr);
      ASSERT_EQ(line->segments.GetCount(), 1);
      EXPECT_EQ(line->segments[0]->GetPointCount(), 2);
      // Bottom and top edge run from u = 4 to u = 0.
      ExpectNear(Ctl(*line->segments[0], 0), Place(axis, {4, i * 1.0}), 1e-12, i);
      ExpectNear(Ctl(*line->segments[0], 1), Place(axis, {0, i * 1.0}), 1e-12, i);
      // The end side is u = 0, the start side u = 4.
      const std::int32_t k = i < 3 ? i : 2;
      const bool top = i == 3;
      EXPECT_EQ(Ref(*line, true).index, Ref(*p.endSidePieces[k], top).index) << i;
      EXPECT_EQ(Ref(*line, false).index, Ref(*p.startSidePieces[k], top).index) << i;
      EXPECT_GE(Ref(*line, true).index, 0);
    }
    // Consecutive pieces share their joint.
    for (std::int32_t k = 0; k + 1 < 3; ++k)
      EXPECT_EQ(Ref(*p.endSidePieces[k], true).index, Ref(*p.endSidePieces[k + 1], false).index);
    EXPECT_TRUE(p.frame.zAxis == stairsol::kFrameRows[axis][2]);
  }
}

TEST(StairsFlights, CubicTopEdgeBlendsTheLinesBetween) {
  Options opt(2, 4);
  Flight f(stairsol::Flight(0, 0, 3, 2, 0, 1, 1.5), opt, 2);
  const StairsPlatf& p = *f.platf;
  ASSERT_EQ(p.stepLines.GetCount(), 5);
  // Bottom as a cubic (the line's thirds) from u = 3 to 0; the top arc
  // reversed; both at v = 0 and v = 2.
  const V3 lo[4] = {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  const V3 hi[4] = {{3, 2, 0}, {2, 3.5, 0}, {1, 3.5, 0}, {0, 2, 0}};
  for (std::int32_t i = 0; i <= 4; ++i) {
    const double t = i / 4.0;
    const Seg& s = *p.stepLines[i]->segments[0];
    ASSERT_EQ(s.GetPointCount(), 4) << i;
    for (int k = 0; k < 4; ++k) ExpectNear(Ctl(s, k), lo[k] * (1 - t) + hi[k] * t, 1e-12, i);
  }
}

TEST(StairsFlights, UnlabelledEdgeBetweenBottomEdgesJoinsTheBottomRun) {
  // The bottom of a 4 x 3 rectangle in three pieces: level 0, none, 0.
  const stairsol::Outline o =
      stairsol::Polygon({{0, 0}, {0, 3}, {4, 3}, {4, 0}, {3, 0}, {1, 0}}, {-1, 1, -1, 0, -1, 0});
  Options opt(2, 2);
  Flight f(o, opt, 2);
  const StairsPlatf& p = *f.platf;
  ASSERT_NE(p.bottomEdge, nullptr);
  EXPECT_EQ(p.bottomEdge->segments.GetCount(), 3);
  ASSERT_EQ(p.stepLines.GetCount(), 3);
  // The middle line: the bottom's shape carried to v = 1.5 and pulled half
  // way to the straight line, which it already is.
  const NurbsCurve& mid = *p.stepLines[1];
  ASSERT_EQ(mid.segments.GetCount(), 3);
  ExpectNear(Ctl(*mid.segments[0], 0), {4, 1.5, 0}, 1e-12, 1);
  ExpectNear(Ctl(*mid.segments[2], 1), {0, 1.5, 0}, 1e-12, 1);
  ExpectNear(Ctl(*mid.segments[1], 0), {3, 1.5, 0}, 1e-12, 1);
}

TEST(StairsFlights, TriangleEndsInTheSharedCorner) {
  // Level 0 along v = 0 from (4, 0) to (0, 0); the other two edges meet at
  // (2, 3).
  const stairsol::Outline o = stairsol::Polygon({{0, 0}, {2, 3}, {4, 0}}, {-1, -1, 0});
  Options opt(2, 3);
  Flight f(o, opt, 2);
  const StairsPlatf& p = *f.platf;
  EXPECT_EQ(p.topEdge, nullptr);
  ASSERT_NE(p.bottomEdge, nullptr);
  ASSERT_EQ(p.stepLines.GetCount(), 4);
  EXPECT_EQ(p.stepLines[3], nullptr);
  ASSERT_EQ(p.endSidePieces.GetCount(), 3);
  ASSERT_EQ(p.startSidePieces.GetCount(), 3);
  const PRef<double>& a = Ref(*p.endSidePieces[2], true);
  const PRef<double>& b = Ref(*p.startSidePieces[2], true);
  EXPECT_EQ(a.index, b.index);
  EXPECT_GE(a.index, 0);
  ExpectNear(a.Pos(), {2, 3, 0}, 1e-12, 3);
  // Line 1 runs between the sides' thirds, shrunk toward the corner.
  const Seg& l1 = *p.stepLines[1]->segments[0];
  ExpectNear(Ctl(l1, 0), {4 - 2.0 / 3, 1, 0}, 1e-12, 1);
  ExpectNear(Ctl(l1, l1.GetPointCount() - 1), {2.0 / 3, 1, 0}, 1e-12, 1);
}

TEST(StairsFlights, AllEdgesAtOneLevelGiveALanding) {
  const stairsol::Outline o = stairsol::Polygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {2, -1, 2, 2});
  Options opt(2, 3);
  Flight f(o, opt, 2);
  const StairsPlatf& p = *f.platf;
  ASSERT_TRUE(p.IsLanding());
  EXPECT_EQ(p.minLevel, 2);
  EXPECT_EQ(p.maxLevel, 2);
  EXPECT_EQ(p.stepLines.GetCount(), 0);
  EXPECT_TRUE(p.landingOutline->closed);
  ASSERT_EQ(p.landingOutline->segments.GetCount(), 4);
  // Clockwise in the stairs frame.
  EXPECT_EQ(p.landingWinding, 0);
  // Every edge has an id (tagged or not): all attached.
  for (const Seg* s : p.landingOutline->segments) {
    EXPECT_NE(s->tag0 & kTagStairsAttached, 0);
    EXPECT_EQ(s->GetPoint(0)->index, -1);
  }
  // A level-0 loop that is no triangle, and a loop without levels, give
  // nothing.
  for (const std::vector<std::int32_t>& levels :
       std::vector<std::vector<std::int32_t>>{{0, -1, 0, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}}) {
    Flight g(stairsol::Polygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, levels), opt, 2);
    EXPECT_FALSE(g.platf->IsLanding());
    EXPECT_EQ(g.platf->bottomEdge, nullptr);
    EXPECT_EQ(g.platf->stepLines.GetCount(), 0);
  }
}

TEST(StairsFlights, FirstOfEquallyLongRunsIsTaken) {
  // Runs of level 0 at edges 0 and 4, of level 1 at 2 and 5.
  const stairsol::Outline o =
      stairsol::Polygon({{0, 0}, {0, 1}, {0, 2}, {2, 3}, {4, 2}, {4, 0}}, {0, -1, 1, -1, 0, 1});
  Options opt(2, 2);
  Flight f(o, opt, 2);
  const StairsPlatf& p = *f.platf;
  ASSERT_NE(p.bottomEdge, nullptr);
  ASSERT_NE(p.topEdge, nullptr);
  ExpectNear(Ctl(*p.bottomEdge->segments[0], 0), {0, 0, 0}, 0, 0);
  // The top edge (edge 2, (0,2) to (2,3)) reversed.
  ExpectNear(Ctl(*p.topEdge->segments[0], 0), {2, 3, 0}, 0, 0);
  EXPECT_EQ(p.endSide->segments.GetCount(), 1);
  EXPECT_EQ(p.startSide->segments.GetCount(), 3);
}

TEST(StairsFlights, StepCountFromDepthAndCount) {
  // Sides 1.0 and 1.2, depth 0.3: c = 1.1, n = 4.
  Options opt(2, 3);
  opt.Depth(0.3);
  Flight f(stairsol::Polygon({{0, 0}, {0, 1}, {2, 1.2}, {2, 0}}, {-1, 1, -1, 0}), opt, 2);
  EXPECT_EQ(f.platf->StepCount(), 4);
  ASSERT_EQ(f.platf->endSidePieces.GetCount(), 4);
  EXPECT_NEAR(Length(*f.platf->endSidePieces[0]), 0.25, 1e-12);
  EXPECT_NEAR(Length(*f.platf->startSidePieces[0]), 0.3, 1e-12);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    bool byDepth;
    std::int32_t count;
    double depth, c;
    std::int32_t want;
  };
  const Row rows[] = {
      {false, 3, 0, 2, 3},
      {false, 0, 0, 2, 0},
      {false, -5, 0, 2, 0},
      {false, 2147483647, 0, 2, kMaxFlightSteps},
      {false, 10000, 0, 2, 10000},
      {false, 5, 0, 0, 1},
      {false, 5, 0, -1, 1},
      {false, 5, 0, nan, 1},
      {true, 0, 0.3, 1.1, 4},
      {true, 0, 0.3, 0.1, 0},
      {true, 0, 1e-300, 2, kMaxFlightSteps},
      {true, 0, 0, 2, 0},
      {true, 0, -0.3, 2, 0},
      {true, 0, nan, 2, 0},
      {true, 0, inf, 2, 0},
      {true, 0, 0.3, inf, kMaxFlightSteps},
  };
  for (const Row& r : rows) {
    Options o(2, r.count);
    if (r.byDepth) o.Depth(r.depth);
    EXPECT_EQ(StairsPlatf::ChooseStepCount(&o, r.c), r.want)
        << r.byDepth << " " << r.count << " " << r.depth << " " << r.c;
  }
}

// Stored counts past the limit build the limit; counts below 1 build no
// step lines.
TEST(StairsFlights, HugeAndUnusableCountsStayBounded) {
  struct Row {
    std::int32_t count;
    double depth;  // 0: count mode
    std::int32_t lines;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {{2147483647, 0, 10001}, {0, 1e-300, 10001}, {0, 0, 0}, {-5, 0, 0},
                      {1, -0.3, 0},           {1, nan, 0}};
  for (const Row& r : rows) {
    Options opt(2, r.count);
    if (r.depth != 0 || r.count == 1) opt.Depth(r.depth);
    Flight f(stairsol::Flight(0, 0, 4, 3, 0, 1), opt, 2);
    EXPECT_EQ(f.platf->stepLines.GetCount(), r.lines) << r.count << " " << r.depth;
  }
}

// One step: each side is one piece, the whole side; the step keeps the
// whole 4 x 3 outline.
TEST(StairsFlights, OneStepKeepsWholeSides) {
  Options opt(2, 1);
  Flight f(stairsol::Flight(0, 0, 4, 3, 0, 1), opt, 2);
  const StairsPlatf& p = *f.platf;
  ASSERT_EQ(p.stepLines.GetCount(), 2);
  ASSERT_EQ(p.endSidePieces.GetCount(), 1);
  ASSERT_EQ(p.startSidePieces.GetCount(), 1);
  const NurbsCurve& lo = *p.stepLines[0];
  const NurbsCurve& hi = *p.stepLines[1];
  ExpectNear(Ref(lo, false).Pos(), {4, 0, 0}, 0, 0);
  ExpectNear(Ref(lo, true).Pos(), {0, 0, 0}, 0, 0);
  ExpectNear(Ref(hi, false).Pos(), {4, 3, 0}, 0, 1);
  ExpectNear(Ref(hi, true).Pos(), {0, 3, 0}, 0, 1);
  EXPECT_EQ(Ref(lo, true).index, Ref(*p.endSidePieces[0], false).index);
  EXPECT_EQ(Ref(hi, true).index, Ref(*p.endSidePieces[0], true).index);
  EXPECT_EQ(Ref(lo, false).index, Ref(*p.startSidePieces[0], false).index);
  EXPECT_EQ(Ref(hi, false).index, Ref(*p.startSidePieces[0], true).index);
  EXPECT_NEAR(Length(*p.endSidePieces[0]), 3, 1e-12);
  // Four distinct corners.
  EXPECT_NE(Ref(lo, true).index, Ref(hi, true).index);
  EXPECT_NE(Ref(lo, false).index, Ref(hi, false).index);
}

TEST(StairsFlights, DestroyLeavesNothing) {
  Options opt(2, 3);
  Flight f(stairsol::Flight(0, 0, 4, 3, 0, 1, 0.5), opt, 2);
  f.platf->Destroy();
  EXPECT_EQ(f.platf->stepLines.GetCount(), 0);
  EXPECT_EQ(f.platf->endSidePieces.GetCount(), 0);
  EXPECT_EQ(f.platf->bottomEdge, nullptr);
  EXPECT_EQ(f.platf->topEdge, nullptr);
  f.platf->Destroy();
}

}  // namespace
