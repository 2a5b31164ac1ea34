// The host-independent input event: the fill's qualifiers, checked view
// type, pick ray and plane position; the swept region; the grid step and
// grid snapping; the region tests; the dead viewport link; the snapped
// position and the region drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/SnapStore.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "element/EventPick.h"
#include "geom/Bubble3.h"
#include "options/OptionEnums.h"
#include "support/SceneFakes.h"
#include "support/TestEvent.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kPi = 3.14159265358979323846;

Bubble3<double> Sphere(const V3& c, double r) {
  Bubble3<double> b;
  b.centre = c;
  b.radius = r;
  b.radius2 = r * r;
  return b;
}

Box3<double> Box(const V3& a, const V3& b) {
  Box3<double> box;
  box.SetFromTwoPoints(a, b);
  return box;
}

// A constraint plane z = 0 whose projection drops the ray origin onto it.
class GroundUcs : public FakeUcs {
 public:
  GroundUcs() : FakeUcs(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0})) {}
  void ToPlane(V3& out, const BRay3<double>& ray, std::int32_t) const override {
    out = {ray.origin.x, ray.origin.y, 0};
  }
};

TEST(Event, QualifiersAreExactlyShiftOrExactlyControl) {
  struct Case {
    std::int32_t bits, q;
    bool shift, ctrl;
  } const cases[] = {{0, 0, false, false}, {1, 1, true, false},  {2, 2, false, true},
                     {3, 0, false, false}, {4, 0, false, false}, {5, 0, false, false}};
  TestViewport vpt;
  for (const Case& c : cases) {
    TestEvent e;
    e.At(3, vpt, {0, 0, 0}, {0, 0, -1}, 0, c.bits);
    EXPECT_EQ(e.qualifiers, c.q) << c.bits;
    EXPECT_EQ(e.IsShift(), c.shift) << c.bits;
    EXPECT_EQ(e.IsCtrl(), c.ctrl) << c.bits;
  }
}

TEST(Event, ViewTypeStaysOnlyForExactAxisViews) {
  TestViewport vpt;
  for (int view = 0; view < 6; ++view) {
    vpt.SetAxisView(view);
    EXPECT_EQ(BEvent::CheckViewType(view, vpt.viewPlane), view) << view;
    // Another axis view's frame does not pass for this one.
    EXPECT_EQ(BEvent::CheckViewType((view + 1) % 6, vpt.viewPlane), 7) << view;
  }
  vpt.SetPerspective();
  EXPECT_EQ(BEvent::CheckViewType(6, vpt.viewPlane), 6);
  EXPECT_EQ(BEvent::CheckViewType(-1, vpt.viewPlane), -1);

  struct Case {
    const char* what;
    double turn;  // radians about the view's own axis (X and Y turn)
    double tilt;  // radians of Z towards X
    int expected;
  } const cases[] = {
      {"exact", 0, 0, 5},
      {"turned by 0.01 degree", 0.01 * kPi / 180, 0, 7},
      {"tilted within the slack", 0, 1e-6, 5},
      {"tilted past the slack", 0, 5e-3, 7},
  };
  for (const Case& c : cases) {
    vpt.SetAxisView(5);
    const double ct = std::cos(c.turn), st = std::sin(c.turn);
    vpt.viewPlane.xAxis = {ct, st, 0};
    vpt.viewPlane.yAxis = {-st, ct, 0};
    vpt.viewPlane.zAxis = {std::sin(c.tilt), 0, -std::cos(c.tilt)};
    EXPECT_EQ(BEvent::CheckViewType(5, vpt.viewPlane), c.expected) << c.what;
  }
  // X not exactly 1: the component 1 - 1e-15.
  vpt.SetAxisView(1);
  vpt.viewPlane.xAxis.x = 1 - 1e-15;
  EXPECT_EQ(BEvent::CheckViewType(1, vpt.viewPlane), 7);
}

TEST(Event, FillStartsTheRayNearestTheEyeInOrthographicViews) {
  TestViewport vpt;  // front, eye (0, 0, -100)
  TestEvent e;
  e.At(3, vpt, {1, 2, 50}, {0, 0, 1}, 0, 0, 12.7, -3.9);
  EXPECT_EQ(e.viewType, 5);
  EXPECT_EQ(e.GetPickRay().origin, (V3{1, 2, -100}));
  EXPECT_EQ(e.GetPickRay().direction, (V3{0, 0, 1}));
  EXPECT_EQ(e.GetPlanePos(), (V2{1, 2}));
  EXPECT_EQ(e.GetScreenPos(), (Vec2<std::int32_t>{12, -3}));
  EXPECT_EQ(e.GetViewport(), &vpt);

  // Top view: u = x, v = z of the origin's offsets.
  vpt.SetAxisView(1, {1, 0, 1});
  e.At(3, vpt, {3, 50, 4}, {0, -1, 0});
  EXPECT_EQ(e.viewType, 1);
  EXPECT_EQ(e.GetPlanePos(), (V2{2, 3}));

  // Perspective: the ray keeps its hit on the view plane.
  vpt.SetPerspective();
  e.At(3, vpt, {0.5, 0, -9}, V3{1, 0, 2} / std::sqrt(5.0));
  EXPECT_NEAR(e.GetPickRay().origin.x, 5, 1e-12);
  EXPECT_NEAR(e.GetPickRay().origin.z, 0, 1e-12);
  EXPECT_NEAR(e.GetPlanePos().x, 5, 1e-12);
  EXPECT_NEAR(e.GetPlanePos().y, 0, 1e-12);

  // A front view turned 0.01 degree is view 7: the position is the ray's
  // hit on the plane in the plane's own axes.
  vpt.SetAxisView(5, {0, 0, 3});
  const double a = 0.01 * kPi / 180;
  vpt.viewPlane.xAxis = {std::cos(a), std::sin(a), 0};
  vpt.viewPlane.yAxis = {-std::sin(a), std::cos(a), 0};
  e.At(3, vpt, {2, 1, 50}, {0, 0, 1});
  EXPECT_EQ(e.viewType, 7);
  EXPECT_EQ(e.GetPickRay().origin, (V3{2, 1, -97}));
  EXPECT_NEAR(e.GetPlanePos().x, 2 * std::cos(a) + std::sin(a), 1e-12);
  EXPECT_NEAR(e.GetPlanePos().y, -2 * std::sin(a) + std::cos(a), 1e-12);

  // A cursor no int holds, and no ray at all.
  e.At(3, vpt, {0, 0, 0}, {0, 0, 0}, 0, 0, 1e300, std::nan(""));
  EXPECT_EQ(e.GetScreenPos(), (Vec2<std::int32_t>{2147483647, 0}));
  EXPECT_EQ(e.GetPickRay().direction, (V3{0, 0, 0}));
}

TEST(Event, RegionStartsAtThePressGrowsWithDragsAndEndsAtTheRelease) {
  TestViewport vpt;
  TestEvent e;
  // Press then release: no region, no lasso.
  e.At(0, vpt, {0, 0, 0}, {0, 0, -1}, 2);
  EXPECT_TRUE(e.GetRegionRect().IsValid());
  EXPECT_EQ(e.GetLassoPoints().GetCount(), 1);
  e.At(1, vpt, {0, 0, 0}, {0, 0, -1}, 2);
  EXPECT_FALSE(e.GetRegionRect().IsValid());
  EXPECT_FALSE(e.GetRegionBox().IsValid());
  EXPECT_EQ(e.GetLassoPoints().GetCount(), 0);

  // A lasso of 1500 drags: the press point and 1500 more, storage grown once
  // past the first 1024.
  e.At(0, vpt, {0, 0, 0}, {0, 0, -1}, 2);
  EXPECT_EQ(e.GetLassoPoints().GetCapacity(), 1024);
  for (int k = 1; k <= 1500; ++k) e.At(2, vpt, {k * 0.01, -k * 0.02, 0}, {0, 0, -1}, 2);
  ASSERT_EQ(e.GetLassoPoints().GetCount(), 1501);
  EXPECT_EQ(e.GetLassoPoints().GetCapacity(), 2048);
  EXPECT_EQ(e.GetLassoPoints()[1500], (V2{15, -30}));
  EXPECT_EQ(e.GetRegionRect().min, (V2{0, -30}));
  EXPECT_EQ(e.GetRegionRect().max, (V2{15, 0}));
  EXPECT_EQ(e.GetRegionBox().max.x, 15);

  // Rectangle drags span the press and the cursor only.
  e.At(0, vpt, {1, 1, 0}, {0, 0, -1}, 1);
  e.At(2, vpt, {-4, 7, 0}, {0, 0, -1}, 1);
  e.At(2, vpt, {3, 2, 0}, {0, 0, -1}, 1);
  EXPECT_EQ(e.GetRegionRect().min, (V2{1, 1}));
  EXPECT_EQ(e.GetRegionRect().max, (V2{3, 2}));
  EXPECT_EQ(e.GetRegionBox().min, (V3{1, 1, -100}));
  EXPECT_EQ(e.GetPressPos(), (V2{1, 1}));
  // Point mode drags leave the region as it was.
  e.At(2, vpt, {9, 9, 0}, {0, 0, -1}, 0);
  EXPECT_EQ(e.GetRegionRect().max, (V2{3, 2}));
}

TEST(Event, DragsAndReleasesDropTheSnapResultAndConstraint) {
  struct Case {
    std::int32_t type;
    bool kept;
  } const cases[] = {{0, true}, {3, true}, {2, false}, {1, false}};
  TestViewport vpt;
  for (const Case& c : cases) {
    TestEvent e;
    e.At(0, vpt, {0, 0, 0}, {0, 0, -1});
    e.constraint.Set(new PlainConstr);
    e.snaps.Set(new EventSnaps<double>(CSys<double>(), e));
    e.At(c.type, vpt, {0, 0, 0}, {0, 0, -1});
    EXPECT_EQ(e.constraint.Get() != nullptr, c.kept) << c.type;
    EXPECT_EQ(e.snaps.Get() != nullptr, c.kept) << c.type;
  }
}

TEST(Event, GridStepIsOneTwoOrFiveTimesAPowerOfTen) {
  SnapStore store;
  TestViewport vpt;
  vpt.SetAxisView(1);
  TestEvent e;
  e.At(3, vpt, {0, 0, 0}, {0, -1, 0});
  const CSys<double> ground({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
  struct Case {
    double scale, step;
  } const cases[] = {
      {10, 0.5},      // l = 0.5: m = 0.1, r = 5
      {40, 0.1},      // l = 0.125: r = 1.25
      {2, 2},         // l = 2.5: r = 2.5
      {1.0 / 3, 20},  // l = 15: r = 1.5 is no longer below 1.5
      // A scale that is no positive finite number gives no step.
      {0, 0},
      {-4, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    vpt.pixelScale = c.scale;
    EXPECT_DOUBLE_EQ(e.GridStep(ground), c.step) << c.scale;
  }
  // Asked where the camera ray meets the plane, at the eye when it meets
  // none (a plane without a normal).
  vpt.pixelScale = 10;
  e.GridStep(CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, -2, 0}));
  EXPECT_EQ(vpt.scaleAskedAt, (V3{0, -2, 0}));
  e.GridStep(CSys<double>({1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, -2, 0}));
  EXPECT_EQ(vpt.scaleAskedAt, vpt.eyePoint);
  // The fixed distance in fixed mode.
  *store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 1;
  store.Member<DistCell>(SnapOpt::kGridFixDist).value = 0.25;
  EXPECT_EQ(e.GridStep(ground), 0.25);
}

TEST(Event, SnapToGridRoundsHalvesAwayFromZero) {
  SnapStore store;
  TestViewport vpt;
  vpt.SetAxisView(1);
  vpt.pixelScale = 40;  // step 0.1
  TestEvent e;
  e.At(3, vpt, {0, 0, 0}, {0, -1, 0});
  const CSys<double> ground({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
  double v = 0.26;
  e.SnapToGrid(v, ground);
  EXPECT_EQ(v, 0.26);  // grid off
  store.Member<IntCell>(SnapOpt::kGrid).value = 1;
  struct Case {
    double in, out;
  } const cases[] = {{0.26, 0.3}, {-0.25, -0.3}, {0.25, 0.3}, {0.04, 0}, {-0.149, -0.1}};
  for (const Case& c : cases) {
    v = c.in;
    e.SnapToGrid(v, ground);
    EXPECT_NEAR(v, c.out, 1e-15) << c.in;
  }
  vpt.pixelScale = 0;  // no step: unchanged
  v = 0.26;
  e.SnapToGrid(v, ground);
  EXPECT_EQ(v, 0.26);
}

TEST(Event, RegionTests) {
  TestViewport vpt;  // front: u = x, v = y
  TestEvent point;   // cursor at (1, 2)
  point.At(3, vpt, {1, 2, 50}, {0, 0, -1});
  TestEvent rect;  // rectangle from (0, 0) to (4, 3)
  rect.At(0, vpt, {0, 0, 0}, {0, 0, -1}, 1);
  rect.At(2, vpt, {4, 3, 0}, {0, 0, -1}, 1);
  TestEvent released;
  released.At(0, vpt, {0, 0, 0}, {0, 0, -1}, 1);
  released.At(1, vpt, {4, 3, 0}, {0, 0, -1}, 1);
  *released.selectMode.ValuePtr() = 1;
  struct Case {
    const char* what;
    std::function<bool()> test;
    bool expected;
  } const cases[] = {
      {"ray through the sphere",
       [&] {
         return point.TestBubble(Sphere({1, 2, -5}, 0.5), Box({0, 0, 0}, {0, 0, 0}), 0);
       },
       true},
      {"sphere off the ray, no tolerance",
       [&] {
         return point.TestBubble(Sphere({3, 2, 0}, 1), Box({0, 0, 0}, {0, 0, 0}), 0);
       },
       false},
      // The sphere's nearest point (2, 2) lies 1 from the cursor.
      {"nearest point within the tolerance",
       [&] {
         return point.TestBubble(Sphere({3, 2, 0}, 1), Box({0, 0, 0}, {0, 0, 0}), 1.5);
       },
       true},
      {"nearest point past the tolerance",
       [&] {
         return point.TestBubble(Sphere({3, 2, 0}, 1), Box({0, 0, 0}, {0, 0, 0}), 0.9);
       },
       false},
      {"a point sphere needs the ray",
       [&] {
         return point.TestBubble(Sphere({3, 2, 0}, 0), Box({0, 0, 0}, {0, 0, 0}), 5);
       },
       false},
      {"box around the ray origin's x and y",
       [&] {
         return point.TestBox(Box({0, 0, -9}, {2, 3, -8}), 0);
       },
       true},
      {"box edge reached by the tolerance, inclusive",
       [&] {
         return point.TestBox(Box({1.5, 0, 0}, {3, 3, 0}), 0.5);
       },
       true},
      {"box edge short of the tolerance",
       [&] {
         return point.TestBox(Box({1.5, 0, 0}, {3, 3, 0}), 0.4);
       },
       false},
      {"rectangle reached by the tolerance",
       [&] {
         Box2<double> r;
         r.SetPoint({0.5, 1.5});
         r.Add({0.9, 2.5});
         return point.TestBox2(r, 0.1);
       },
       true},
      {"rectangle short of the tolerance",
       [&] {
         Box2<double> r;
         r.SetPoint({0.5, 1.5});
         r.Add({0.9, 2.5});
         return point.TestBox2(r, 0.05);
       },
       false},
      {"box overlapping the swept rectangle",
       [&] {
         return rect.TestBubble(Sphere({0, 0, 0}, 0), Box({3, 2, -5}, {5, 5, -4}), 0);
       },
       true},
      {"box beside the swept rectangle",
       [&] {
         return rect.TestBubble(Sphere({0, 0, 0}, 0), Box({5, 4, 0}, {6, 6, 0}), 0);
       },
       false},
      {"box reached by the widened rectangle",
       [&] {
         return rect.TestBubble(Sphere({0, 0, 0}, 0), Box({5, 4, 0}, {6, 6, 0}), 1);
       },
       true},
      {"box overlapping the swept box",
       [&] {
         return rect.TestBox(Box({3, 2, -5}, {5, 5, -4}), 0);
       },
       true},
      {"the swept box takes no tolerance",
       [&] {
         return rect.TestBox(Box({5, 0, 0}, {6, 1, 0}), 10);
       },
       false},
      {"no region after the release",
       [&] {
         return released.TestBubble(Sphere({0, 0, 0}, 9), Box({0, 0, 0}, {4, 3, 0}), 1);
       },
       false},
      {"no region box after the release",
       [&] {
         return released.TestBox(Box({0, 0, 0}, {4, 3, 0}), 1);
       },
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(), c.expected) << c.what;
}

TEST(Event, BoxTestsCompareEachAxisViewsOwnComponents) {
  // The world components of each axis view's plane, by hand: right (z, y),
  // top (x, z), back (x, y), left (z, y), bottom (x, z), front (x, y).
  struct Case {
    int view, u, v;
  } const cases[] = {{0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {3, 2, 1}, {4, 0, 2}, {5, 0, 1}};
  const V3 c{1, 2, 3};
  for (const Case& k : cases) {
    TestViewport vpt;
    vpt.SetAxisView(k.view);
    const V3 dir = vpt.GetViewPlane().zAxis * -1.0;
    const int depth = 3 - k.u - k.v;
    // The unit box around c, moved along one world axis.
    const auto moved = [&](int axis, double by) {
      V3 d{0, 0, 0};
      (axis == 0 ? d.x : axis == 1 ? d.y : d.z) = by;
      return Box(c - V3{0.5, 0.5, 0.5} + d, c + V3{0.5, 0.5, 0.5} + d);
    };
    TestEvent point;
    point.At(3, vpt, c, dir);
    EXPECT_TRUE(point.TestBox(moved(depth, 10), 0)) << "view " << k.view << ": depth is not compared";
    EXPECT_FALSE(point.TestBox(moved(k.u, 2), 0)) << "view " << k.view << ": off along u";
    EXPECT_FALSE(point.TestBox(moved(k.v, 2), 0)) << "view " << k.view << ": off along v";
    EXPECT_TRUE(point.TestBox(moved(k.u, 1), 0.6)) << "view " << k.view << ": u within tol";
    EXPECT_FALSE(point.TestBox(moved(k.v, 1), 0.4)) << "view " << k.view << ": v past tol";
    // A region swept from c to c + (1, 1, 1).
    TestEvent rect;
    rect.At(0, vpt, c, dir, 1);
    rect.At(2, vpt, c + V3{1, 1, 1}, dir, 1);
    EXPECT_TRUE(rect.TestBox(moved(depth, 10), 0)) << "view " << k.view << ": region depth";
    EXPECT_FALSE(rect.TestBox(moved(k.u, 3), 0)) << "view " << k.view << ": region off along u";
    EXPECT_FALSE(rect.TestBox(moved(k.v, -2), 0)) << "view " << k.view << ": region off along v";
    EXPECT_TRUE(rect.TestBox(moved(k.v, 1.5), 0)) << "view " << k.view << ": region touched along v";
  }
}

TEST(Event, DeadViewportLinkFallsBack) {
  TestEvent e;
  auto vpt = std::make_unique<TestViewport>();
  vpt->pixelSize = 0.5;
  e.At(3, *vpt, {0, 0, 0}, {0, 0, -1});
  EXPECT_TRUE(e.HasViewport());
  EXPECT_EQ(e.GetPixelSize(), 0.5);
  EXPECT_EQ(e.GetPixelTolerance(), 0.005);
  TestViewport other;
  EXPECT_TRUE(e.IsSameView(other));
  vpt.reset();
  EXPECT_FALSE(e.HasViewport());
  EXPECT_EQ(e.GetViewport(), nullptr);
  EXPECT_EQ(e.GetPixelSize(), 1.0 / 6300);
  EXPECT_EQ(e.GetPixelTolerance(), 1.0 / 630000);
  EXPECT_EQ(e.SnapRadius(), 8.0 / 6300);
  EXPECT_EQ(e.SelectRadius(), 5.0 / 6300);
  EXPECT_FALSE(e.IsSameView(other));
  EXPECT_EQ(e.GridStep(CSys<double>()), 0);
  e.type = 2;
  e.Draw(other);
  EXPECT_TRUE(other.calls.empty());
}

TEST(Event, SnapPositionComesFromTheBestPickOrThePlane) {
  TestViewport vpt;  // front: the view plane z = 0
  TestEvent e;
  e.At(3, vpt, {1, 2, 50}, {0, 0, -1});
  // No snap result: the ray on the view plane.
  EXPECT_EQ(e.GetSnapPos(), (V3{1, 2, 0}));
  // A UCS constraint's plane instead.
  GroundUcs ucs;
  ucs.frame.origin = {0, 0, -3};
  e.constraint.Set(new FakeConstr(&ucs));
  EXPECT_EQ(e.GetSnapPos(), (V3{1, 2, -3}));
  // A constraint bound to no UCS is not active.
  e.constraint.Set(new PlainConstr);
  EXPECT_EQ(e.GetSnapPos(), (V3{1, 2, 0}));
  // A ray that meets no plane stays at its origin.
  vpt.viewPlane.zAxis = {0, 0, 0};
  EXPECT_EQ(e.GetSnapPos(), (V3{1, 2, -100}));

  // The best pick, brought onto the active constraint's plane.
  e.snaps.Set(new EventSnaps<double>(CSys<double>(), e));
  e.snaps.Get()->AddCandidate(EventSnaps<double>::Hold(new EventPick(0x8000, {4, 5, 6}, {}, 0, 0)));
  EXPECT_EQ(e.GetSnapPos(), (V3{4, 5, 6}));
  e.constraint.Set(new FakeConstr(&ucs));
  EXPECT_EQ(e.GetSnapPos(), (V3{4, 5, 0}));
}

TEST(Event, DrawsTheDragRegionOnlyInTheSameView) {
  TestViewport vpt;  // front: world (u, v) lands on (400 + 10u, 300 - 10v)
  TestEvent e;
  e.At(0, vpt, {0, 0, 0}, {0, 0, -1}, 1);
  e.At(2, vpt, {2, 1, 0}, {0, 0, -1}, 1);
  e.Draw(vpt);
  EXPECT_EQ(vpt.calls,
            (std::vector<std::string>{
                "Dashed2D 400 300 420 300 | 8 4 1", "Dashed2D 420 300 420 290 | 8 4 1",
                "Dashed2D 420 290 400 290 | 8 4 1", "Dashed2D 400 290 400 300 | 8 4 1"}));
  vpt.calls.clear();
  e.At(0, vpt, {0, 0, 0}, {0, 0, -1}, 2);
  e.At(2, vpt, {1, 0, 0}, {0, 0, -1}, 2);
  e.At(2, vpt, {1, 1, 0}, {0, 0, -1}, 2);
  e.Draw(vpt);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line3D 0 0 0 1 0 0 | 1", "Line3D 1 0 0 1 1 0 | 1",
                                                 "Dashed2D 400 300 410 290 | 8 4 1"}));
  // Another view, or a move, draws no region.
  vpt.calls.clear();
  TestViewport top;
  top.SetAxisView(1);
  e.Draw(top);
  e.type = 3;
  e.Draw(vpt);
  EXPECT_TRUE(vpt.calls.empty());
  EXPECT_TRUE(top.calls.empty());
}

}  // namespace
