// Screen projection and pick tests: where points land in each view kind,
// the radius and UCS-plane checks, the plane relation, the pick record of a
// hit and the radius scale of the perspective picks. Expected values are
// worked out by hand from the view tables.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>

#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

namespace {

using V3 = Vec3<double>;

TEST(ProjectToScreen, EachViewKindByItsTableOrFrame) {
  // Offsets from the view origin (1, 2, 3) to p = (5, 7, 11): (4, 5, 8).
  const V3 origin{1, 2, 3}, p{5, 7, 11};
  struct Case {
    std::int32_t view;
    double x, y;
  } cases[] = {
      {0, 8, 5},   // z, y
      {1, 4, 8},   // x, z
      {2, -4, 5},  // -x, y
      {3, -8, 5},  // -z, y
      {4, 4, -8},  // x, -z
      {5, 4, 5},   // x, y
      // The view frame's X is the world y and Y the world z.
      {7, 5, 8},
  };
  for (const Case& c : cases) {
    RecordingVpt vpt;
    vpt.viewPlane = CSys<double>({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, origin);
    FakeEvent event;
    event.viewport = &vpt;
    event.viewType = c.view;
    Vec2<double> s{-1, -1}, read{-2, -2};
    ProjectToScreen(event, s, p);
    EXPECT_EQ(s.x, c.x) << "view " << c.view;
    EXPECT_EQ(s.y, c.y) << "view " << c.view;
    // The view read once answers the same.
    PickView(event).Project(read, p);
    EXPECT_EQ(read.x, c.x) << "view " << c.view;
    EXPECT_EQ(read.y, c.y) << "view " << c.view;
  }
}

TEST(ProjectToScreen, PerspectiveMeetsTheViewPlaneOnTheEyeLine) {
  // Eye 10 above the view plane z = 0 with origin O = (1, 2, 0).
  RecordingVpt vpt;
  vpt.viewType = 6;
  vpt.viewPlane = CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 0});
  FakeEvent event;
  event.viewport = &vpt;
  event.viewType = 6;
  event.eye = {1, 2, 10};
  struct Case {
    const char* what;
    V3 p;
    double x, y;
  } cases[] = {
      // Half-way down: the eye line through p doubles the offset, r = (5, 10, 0).
      {"half-way to the plane", {3, 6, 5}, 4, 8},
      {"on the plane", {4, -1, 0}, 3, -3},
      {"beyond the plane", {2, 2, -10}, 0.5, 0},
      // At the eye's height the line never meets the plane: the plane origin.
      {"parallel to the plane", {7, 7, 10}, 0, 0},
  };
  const PickView view(event);
  for (const Case& c : cases) {
    Vec2<double> s{-1, -1}, w{-2, -2}, read{-3, -3};
    ProjectToScreen(event, s, c.p);
    ProjectToWorkPlane(event, w, c.p);
    view.Project(read, c.p);
    EXPECT_DOUBLE_EQ(s.x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(s.y, c.y) << c.what;
    EXPECT_EQ(s.x, w.x) << c.what;
    EXPECT_EQ(s.y, w.y) << c.what;
    EXPECT_DOUBLE_EQ(read.x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(read.y, c.y) << c.what;
  }
}

TEST(CheckPickRadius, RadiusThenTheUcsPlane) {
  // The UCS plane z = 5, its normal of length 1 or 2.
  FakeUcs ucs(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5}));
  FakeUcs longNormal(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 5}));
  FakeUcs upright(CSys<double>({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 5}));
  FakeUcs noNormal(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}));
  enum class C { kNone, kPlain, kUcs, kLong, kUpright, kNoNormal };
  struct Case {
    const char* what;
    std::int32_t view;
    C constraint;
    Vec2<double> screen;
    V3 p;
    bool want;
  } cases[] = {
      {"inside", 6, C::kNone, {2, 1}, {0, 0, 0}, true},
      {"exactly at the radius", 6, C::kNone, {3, 1}, {0, 0, 0}, true},
      {"just outside", 6, C::kNone, {3.000001, 1}, {0, 0, 0}, false},
      {"outside, on the UCS plane", 6, C::kUcs, {1, 4}, {0, 0, 5}, false},
      {"a constraint without UCS", 6, C::kPlain, {1, 1}, {0, 0, 40}, true},
      {"perspective, 2e-10 off the UCS plane", 6, C::kUcs, {1, 1}, {3, 4, 5 + 2e-10}, false},
      {"perspective, 5e-11 off the UCS plane", 6, C::kUcs, {1, 1}, {3, 4, 5 + 5e-11}, true},
      {"other view, below the plane", 7, C::kUcs, {1, 1}, {3, 4, 5 - 2e-10}, false},
      // (p - O)·Z / Z·Z: a normal of length 2 halves the distance.
      {"long normal, 1.5e-10 off", 6, C::kLong, {1, 1}, {0, 0, 5 + 1.5e-10}, true},
      {"long normal, 2.5e-10 off", 6, C::kLong, {1, 1}, {0, 0, 5 + 2.5e-10}, false},
      {"UCS without a normal", 6, C::kNoNormal, {1, 1}, {0, 0, 40}, true},
      {"top view, UCS parallel, point off it", 1, C::kUcs, {1, 1}, {0, 0, 40}, true},
      {"top view, UCS upright", 1, C::kUpright, {1, 1}, {0, 0, 5}, false},
      {"right view, UCS upright to the view plane", 0, C::kUpright, {1, 1}, {0, 0, 5}, false},
  };
  for (const Case& c : cases) {
    RecordingVpt vpt;  // view plane: the world frame
    FakeEvent event;
    event.viewport = &vpt;
    event.viewType = c.view;
    event.planePos = {1, 1};
    switch (c.constraint) {
      case C::kNone:
        break;
      case C::kPlain:
        event.constraint.Set(new PlainConstr);
        break;
      case C::kUcs:
        event.constraint.Set(new FakeConstr(&ucs));
        break;
      case C::kLong:
        event.constraint.Set(new FakeConstr(&longNormal));
        break;
      case C::kUpright:
        event.constraint.Set(new FakeConstr(&upright));
        break;
      case C::kNoNormal:
        event.constraint.Set(new FakeConstr(&noNormal));
        break;
    }
    EXPECT_EQ(CheckPickRadius(event, c.p, c.screen, 2), c.want) << c.what;
  }
}

TEST(PlaneRelation, ParallelPerpendicularOrNeither) {
  const double pi = 3.14159265358979323846;
  struct Case {
    double angle;  // between the frame's Z and the view's (0, 0, 1)
    std::int32_t want;
  } cases[] = {
      {0, 1},
      {0.0009, 1},
      {0.0011, 2},
      {1, 2},
      {pi / 2 - 0.0005, 0},
      {pi / 2 + 0.0005, 0},
      {pi / 2 - 0.0015, 2},
      {pi - 0.0005, 1},
      {pi, 1},
  };
  RecordingVpt vpt;
  for (const Case& c : cases) {
    const CSys<double> f({1, 0, 0}, {0, 1, 0}, {std::sin(c.angle), 0, std::cos(c.angle)},
                         {9, 9, 9});
    EXPECT_EQ(PlaneRelation(vpt, f), c.want) << "angle " << c.angle;
  }
  // Axes of any length compare by direction; a zero axis counts as parallel.
  EXPECT_EQ(PlaneRelation(vpt, CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 7, 0}, {0, 0, 0})), 0);
  EXPECT_EQ(PlaneRelation(vpt, CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0})), 1);
  vpt.viewPlane.zAxis = {0, 0, 0};
  EXPECT_EQ(PlaneRelation(vpt, CSys<double>()), 1);
}

TEST(MakeGeomEventPick, RecordsScreenDistanceDepthAndTakesTheRecord) {
  RecordingVpt vpt;
  FakeEvent event;
  event.viewport = &vpt;
  event.viewType = 1;  // screen (x, z)
  event.planePos = {1, 1};
  event.eye = {0, 0, 100};
  const V3 p{4, 2, 5};  // screen (4, 5): 5 from the cursor; 95.1... from the eye

  auto* record = new CurPick(3, 1, -1, 0.5);
  std::unique_ptr<GeomEventPick> pick(MakeGeomEventPick(event, record, kPickCurEdge, p, nullptr));
  EXPECT_EQ(pick->GetGeomPick(), record);
  EXPECT_EQ(pick->flags, kPickCurEdge);
  EXPECT_EQ(pick->pos, p);
  EXPECT_EQ(pick->normal, (V3{0, 0, 0}));
  EXPECT_EQ(pick->scrDist, 5);
  EXPECT_DOUBLE_EQ(pick->depth, std::sqrt(16.0 + 4.0 + 95.0 * 95.0));
  EXPECT_EQ(pick->GetWrap().Get(), nullptr);
  EXPECT_EQ(pick->GetNurbs().Get(), nullptr);

  const V3 n{0, 1, 0};
  event.constraint.Set(new PlainConstr);
  std::unique_ptr<GeomEventPick> plain(MakeGeomEventPick(event, nullptr, kPickSurface, p, &n));
  EXPECT_EQ(plain->normal, n);
  EXPECT_FALSE(plain->HasGeomPick());
  EXPECT_GT(plain->depth, 95) << "a constraint without UCS keeps the depth";

  FakeUcs ucs;
  event.constraint.Set(new FakeConstr(&ucs));
  std::unique_ptr<GeomEventPick> underUcs(MakeGeomEventPick(event, nullptr, kPickSurface, p, &n));
  EXPECT_EQ(underUcs->depth, 0);
  EXPECT_EQ(underUcs->scrDist, 5);
}

TEST(PickRadiusAt, ScalesByDepthOnlyWhereTheRayStartsAwayFromTheEye) {
  const double big = 1e300;
  struct Case {
    const char* what;
    std::int32_t view;
    V3 rayOrigin, centre;
    double want;
  } cases[] = {
      // Eye (0, 0, 10): ray origin 1 below it, centre 10 below it.
      {"axis view: unscaled", 1, {0, 0, 9}, {0, 0, 0}, 2},
      {"perspective", 6, {0, 0, 9}, {0, 0, 0}, 20},
      {"other view", 7, {0, 0, 9}, {0, 0, 5}, 10},
      {"ray from the eye", 7, {0, 0, 10}, {0, 0, 0}, 2},
      {"ray 5e-11 from the eye", 6, {0, 0, 10 + 5e-11}, {0, 0, 0}, 2},
      {"scale past the doubles", 6, {0, 0, 10 - 1e-9}, {big, big, 0}, 2},
      {"unclassified view", -1, {0, 0, 9}, {0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    FakeEvent event;
    event.viewType = c.view;
    event.eye = {0, 0, 10};
    event.ray = {c.rayOrigin, {0, 0, -1}};
    const double got = PickRadiusAt(event, c.centre, 2);
    EXPECT_TRUE(std::isfinite(got)) << c.what;
    EXPECT_DOUBLE_EQ(got, c.want) << c.what;
  }
}

}  // namespace
