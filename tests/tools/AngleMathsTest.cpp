#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>

#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "scene/RayConstrEventPick.h"
#include "support/TestCsTool.h"
#include "tools/AngleTool.h"
#include "tools/ContinuousAngle.h"
#include "tools/PivUcsConstr.h"
#include "tools/PlanarAngle.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;

// A frame turned and moved off the world axes, so that the maths read the
// frame and not the world.
const CSys<double> kFrame{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {3, -2, 5}};

V3 AtAngle(const CSys<double>& f, double phi, double radius = 2) {
  return f.origin + f.xAxis * (radius * std::cos(phi)) + f.yAxis * (radius * std::sin(phi));
}

}  // namespace

TEST(AngleMaths, PlanarAngleCoversOneTurnFromTheFrameX) {
  struct Row {
    double phi;
    double want;
  } rows[] = {
      {0, 0}, {kPi / 3, kPi / 3}, {kPi, kPi}, {-kPi / 2, 3 * kPi / 2}, {-0.1, 2 * kPi - 0.1}};
  for (const Row& r : rows)
    EXPECT_NEAR(PlanarAngle(kFrame, AtAngle(kFrame, r.phi)), r.want, 1e-12) << r.phi;
  // On the axis itself: exact values, the origin counting as 0.
  EXPECT_EQ(PlanarAngle(kFrame, kFrame.origin + kFrame.xAxis * -4.0), kPi);
  EXPECT_EQ(PlanarAngle(kFrame, kFrame.origin), 0);
}

// A handle turned step by step as a drag would: the angle follows the turns
// without wrapping, either way, over several turns.
TEST(AngleMaths, ContinuousAngleRunsOnPastWholeTurnsBothWays) {
  struct Leg {
    double to;  // the true angle the walk ends at
  } legs[] = {{3 * kPi / 2}, {5 * kPi / 2}, {kPi / 4}, {-kPi / 2}, {-5 * kPi}, {-kPi}, {kPi / 3}};
  constexpr double kStep = kPi / 7;
  double truth = 0, angle = 0;
  for (const Leg& leg : legs) {
    while (std::fabs(leg.to - truth) > 1e-12) {
      truth += std::clamp(leg.to - truth, -kStep, kStep);
      angle = ContinuousAngle(angle, kFrame, AtAngle(kFrame, truth));
      ASSERT_NEAR(angle, truth, 1e-9) << "on the way to " << leg.to;
    }
  }
}

TEST(AngleMaths, ContinuousAngleSnapsTheReferenceAndItsOpposite) {
  // Within 1e-10 rad of the reference: exactly 0, or the whole turns held.
  EXPECT_EQ(ContinuousAngle(0, kFrame, AtAngle(kFrame, -5e-11)), 0);
  EXPECT_EQ(ContinuousAngle(0, kFrame, AtAngle(kFrame, 5e-11)), 0);
  EXPECT_EQ(ContinuousAngle(2 * kPi - 0.2, kFrame, AtAngle(kFrame, -5e-11)), 2 * kPi);
  EXPECT_EQ(ContinuousAngle(-2 * kPi + 0.2, kFrame, AtAngle(kFrame, 5e-11)), -2 * kPi);
  // Just short of the opposite direction, counter-clockwise: exactly pi;
  // just past it, continued from there.
  EXPECT_EQ(ContinuousAngle(kPi / 2, kFrame, AtAngle(kFrame, kPi - 5e-11)), kPi);
  // (acos resolves angles near pi to about 1e-10 only.)
  EXPECT_NEAR(ContinuousAngle(kPi, kFrame, AtAngle(kFrame, kPi + 1e-6)), kPi + 1e-6, 1e-9);
  // A previous angle no int64 counts starts afresh instead of overflowing.
  EXPECT_NEAR(ContinuousAngle(1e300, kFrame, AtAngle(kFrame, 1)), 1, 1e-12);
  EXPECT_NEAR(ContinuousAngle(NAN, kFrame, AtAngle(kFrame, 1)), 1, 1e-12);
}

namespace {

// The top view (working plane y = 0: X world x, Y world z) and a pivot leg.
struct PivotRig : CsToolRig {
  PivotRig() : pivotLeg(std::make_unique<HndLeg>(V3{1, 0, 1})) {}
  PivUcsConstr Constraint() {
    return PivUcsConstr(&scene.focus.ucs, HndLegLink(pivotLeg->GetPickLink()));
  }
  std::unique_ptr<RayConstrEventPick> RayAt(const PivUcsConstr& c, const V3& cursor) {
    Aim(cursor, 2);
    return std::unique_ptr<RayConstrEventPick>(c.PickAngleRay(*event));
  }
  std::unique_ptr<HndLeg> pivotLeg;
};

}  // namespace

// The cursor at an angle from the plane's X about the pivot: the ray from
// the pivot at the rounded angle, its point the cursor's foot on that ray.
TEST(PivUcsConstr, RayFromThePivotAtTheRoundedAngle) {
  struct Row {
    std::int32_t mode;
    std::int32_t stepDeg;
    double cursorDeg;
    double rayDeg;
  } rows[] = {
      {1, 45, 50, 45}, {1, 45, -50, -45},  {1, 45, 70, 90},   {0, 45, 50, 90}, {0, 45, -130, -90},
      {2, 30, 50, 60}, {2, 30, -100, -90}, {1, 45, 180, 180}, {1, 45, 0, 0},   {2, 0, 50, 50},
  };
  PivotRig rig;
  const CSys<double> f = AxisViewPlane(1);
  const V3 p = rig.pivotLeg->position;
  const PivUcsConstr c = rig.Constraint();
  for (const Row& r : rows) {
    *rig.store.Member<ec_SnapAngle>(SnapOpt::kAngleMode).ValuePtr() = r.mode;
    rig.store.Member<IntCell>(SnapOpt::kAngleIntVal).value = r.stepDeg;
    const double in = r.cursorDeg * kPi / 180, out = r.rayDeg * kPi / 180;
    const auto pick = rig.RayAt(c, p + f.xAxis * (3 * std::cos(in)) + f.yAxis * (3 * std::sin(in)));
    ASSERT_NE(pick, nullptr) << r.cursorDeg;
    const V3 dir = f.xAxis * std::cos(out) + f.yAxis * std::sin(out);
    const V3 want = p + dir * (3 * std::cos(in - out));
    EXPECT_EQ(pick->flags, kAngleRayKind);
    EXPECT_NEAR(Length(pick->rayDir - dir), 0, 1e-12) << r.cursorDeg;
    EXPECT_NEAR(Length(pick->pos - want), 0, 1e-9) << r.cursorDeg;
    EXPECT_EQ(pick->rayOrigin, p);
    EXPECT_EQ(pick->normal, f.zAxis);
    EXPECT_NEAR(pick->planeDir.x, std::cos(out), 1e-12);
    EXPECT_NEAR(pick->planeDir.y, std::sin(out), 1e-12);
    EXPECT_EQ(pick->planeOrigin.x, 1);
    EXPECT_EQ(pick->planeOrigin.y, 1);
  }
}

TEST(PivUcsConstr, CursorOnThePivotKeepsThePivot) {
  PivotRig rig;
  const PivUcsConstr c = rig.Constraint();
  const auto pick = rig.RayAt(c, rig.pivotLeg->position);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->pos, rig.pivotLeg->position);
  EXPECT_EQ(pick->rayDir, (V3{0, 0, 0}));
}

TEST(PivUcsConstr, DeadPivotGivesNoRayAndNoBasePoint) {
  PivotRig rig;
  const PivUcsConstr c = rig.Constraint();
  std::unique_ptr<Constr<double>> copy(c.Clone());
  V3 base{7, 7, 7};
  EXPECT_TRUE(copy->HasBasePoint());
  EXPECT_TRUE(copy->GetBasePoint(base));
  EXPECT_EQ(base, rig.pivotLeg->position);
  EXPECT_TRUE(copy->IsUcs());
  rig.pivotLeg.reset();
  EXPECT_FALSE(c.HasBasePoint());
  EXPECT_FALSE(copy->GetBasePoint(base));
  EXPECT_EQ(rig.RayAt(c, V3{3, 0, 1}), nullptr);
}

// A plane seen edge-on: the rounded direction runs along the view ray. The
// textbook nearest-point solve divides by a c - b^2, which cancels to 0 (or
// to round-off) there and throws the point out near 1e308.
TEST(PivUcsConstr, RayAlongTheViewRayGivesNoPick) {
  CsToolRig rig;  // top view: rays along -y
  BUcs front;     // the plane z = 0, edge-on in the top view
  front.SetFrame(AxisViewPlane(5), 5);
  HndLeg pivotLeg(V3{0, 2, 0});
  const PivUcsConstr c(&front, HndLegLink(pivotLeg.GetPickLink()));
  struct Row {
    V3 dir;
    bool pick;
  } rows[] = {
      {{0, -1, 0}, false},              // exactly along
      {Unit(V3{0, -1, 1e-12}), false},  // within 1e-10 rad
      {Unit(V3{0, -1, 1e-9}), true},    // just outside
  };
  for (const Row& r : rows) {
    rig.event->At(2, *rig.vpt, V3{0, 100, 0}, r.dir);
    const std::unique_ptr<RayConstrEventPick> pick(c.PickAngleRay(*rig.event));
    EXPECT_EQ(pick != nullptr, r.pick) << r.dir.z;
    if (!pick || !r.pick) continue;
    // The ray's origin lies on the line from the pivot along y: that is
    // where the two meet.
    EXPECT_NEAR(Length(pick->pos - V3{0, 100, 0}), 0, 1e-6);
  }
}
