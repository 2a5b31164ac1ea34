// Constraints: the base answers, the UCS and frame constraints' projections
// and grid nodes, their clones and their identity by id; the grid pick.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DistCell.h"
#include "cell/HCell.h"
#include "cell/TestCrc.h"
#include "geom/RecordingVpt.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "scene/BUcs.h"
#include "scene/GridConstr.h"
#include "scene/GridConstrEventPick.h"
#include "support/SnapStore.h"
#include "scene/UcsConstr.h"
#include "support/SceneFakes.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;
using GridPick = GridConstrEventPick<double>;

TEST(Constr, ClassesByIdAreBareCells) {
  struct Case {
    const char* name;
    std::uint64_t id, parent, made;
  };
  // Each id is the checksum of the class name, so renaming a class changes its id. `made` is what
  // creation by id returns: a bare `Cell` for the three constraints, an `HCell` for "UCSD", and
  // the real class only for "BUcs".
  const Case cases[] = {
      {"CONSTR_D", Constr<double>::kClassId, Cell::kClassId, Cell::kClassId},
      {"UCS_CONSTR_D", UcsConstr<double>::kClassId, Constr<double>::kClassId, Cell::kClassId},
      {"GRID_CONSTR_D", GridConstr<double>::kClassId, Constr<double>::kClassId, Cell::kClassId},
      {"UCSD", Ucs<double>::kClassId, HCell::kClassId, HCell::kClassId},
      {"BUcs", BUcs::kClassId, Ucs<double>::kClassId, BUcs::kClassId},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.id, TestCrc64We(c.name)) << c.name;
    const ClassEntry* e = ClassRegistry::Find(c.id);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->parentId, c.parent) << c.name;
    EXPECT_STREQ(ClassRegistry::GetName(c.id), c.name);
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->ClassId(), c.made) << c.name;
  }
  // Built directly, the constraints do report their own class names, unlike the bare cells the
  // registry creates for the same ids.
  BUcs ucs;
  const UcsConstr<double> u(&ucs);
  const GridConstr<double> g(AxisViewPlane(1));
  EXPECT_STREQ(static_cast<const Cell&>(u).ClassName(), "UCS_CONSTR_D");
  EXPECT_STREQ(static_cast<const Cell&>(g).ClassName(), "GRID_CONSTR_D");
}

TEST(Constr, TheBaseHasNoPicksNoBasePointAndNoPlane) {
  SnapStore store;
  TestViewport vpt;
  TestEvent e;
  e.At(3, vpt, {1, 2, 3}, {0, 0, -1});
  BUcs ucs;
  ucs.SetFrame(AxisViewPlane(5), 5);
  const PlainConstr plain;
  const UcsConstr<double> onUcs(&ucs);
  const GridConstr<double> grid(AxisViewPlane(5));
  // The casts give the braced list one element type; pointers to three different classes would not
  // deduce.
  for (const Constr<double>* c : {static_cast<const Constr<double>*>(&plain),
                                  static_cast<const Constr<double>*>(&onUcs),
                                  static_cast<const Constr<double>*>(&grid)}) {
    const std::string what = static_cast<const Cell*>(c)->ClassName();
    EXPECT_EQ(c->PickAngle(e), nullptr) << what;
    EXPECT_EQ(c->PickAngleRay(e), nullptr) << what;
    EXPECT_FALSE(c->HasBasePoint()) << what;
    // The sevens are markers: a call that answers false must leave its output alone.
    V3 base{7, 7, 7};
    EXPECT_FALSE(c->GetBasePoint(base)) << what;
    EXPECT_EQ(base, (V3{7, 7, 7})) << what;
  }
  EXPECT_EQ(plain.PickGrid(e), nullptr);
  EXPECT_FALSE(plain.IsUcs());
  EXPECT_FALSE(grid.IsUcs());
  EXPECT_EQ(grid.GetUcs(), nullptr);
  EXPECT_TRUE(onUcs.IsUcs());
  EXPECT_EQ(onUcs.GetUcs(), &ucs);
  V3 p{7, 7, 7};
  Vec2<double> uv{8, 8};
  // The base projects nothing even for a valid ray and view, and touches neither the point nor the
  // uv pair.
  EXPECT_FALSE(plain.ProjectRay(p, &uv, e.GetPickRay(), 5));
  EXPECT_EQ(p, (V3{7, 7, 7}));
  EXPECT_EQ(uv.x, 8.0);
}

TEST(Constr, ClonesShareTheUcsAndOwnTheFrame) {
  BUcs ucs;
  ucs.SetFrame(AxisViewPlane(1), 1);
  const UcsConstr<double> u(&ucs);
  std::unique_ptr<Constr<double>> uc(u.Clone());
  // The clone refers to the same UCS object and makes no copy, so the UCS has to outlive the
  // constraint and its clones.
  EXPECT_EQ(uc->GetUcs(), &ucs);
  EXPECT_TRUE(uc->IsUcs());
  // It follows the UCS's later updates.
  ucs.SetFrame(AxisViewPlane(1, {0, 4, 0}), 1);
  V3 p{0, 0, 0};
  // The UCS has moved to height 4 since the cloning, and the clone's projection lands at y = 4.
  // Null is accepted for uv when only the point is wanted.
  ASSERT_TRUE(uc->ProjectRay(p, nullptr, {{2, 50, 3}, {0, -1, 0}}, 1));
  EXPECT_EQ(p, (V3{2, 4, 3}));

  GridConstr<double> g(AxisViewPlane(5, {1, 1, 1}));
  std::unique_ptr<GridConstr<double>> gc(g.Clone());
  // Moved after the cloning: the clone must keep (1, 1, 1), since a frame constraint holds its
  // frame by value.
  g.frame.origin = {9, 9, 9};
  EXPECT_EQ(gc->frame.origin, (V3{1, 1, 1}));
  EXPECT_EQ(gc->ClassId(), GridConstr<double>::kClassId);
}

TEST(Constr, FrameProjectionKeepsTheRaysWorldCoordinates) {
  const CSys<double> front = AxisViewPlane(5, {1, 1, 1});
  struct Case {
    const char* what;
    std::int32_t view;
    BRay3<double> ray;
    V3 p;
    double u, v;
  };
  // In an axis view the view decides which coordinate is replaced, whatever way the frame faces:
  // the top view puts y at the origin's 1 and keeps x and z. There uv are world coordinates, with
  // u negated from the back. Perspective and view 7 subtract the origin, so (3, 4) becomes (2, 3).
  const Case cases[] = {
      {"front", 5, {{3, 4, 9}, {0, 0, -1}}, {3, 4, 1}, 3, 4},
      {"top", 1, {{3, 9, 4}, {0, -1, 0}}, {3, 1, 4}, 3, 4},
      {"back", 2, {{3, 4, 9}, {0, 0, 1}}, {3, 4, 1}, -3, 4},
      // Perspective and view 7 meet the plane; uv from the frame origin.
      {"perspective", 6, {{3, 4, 9}, {0, 0, -1}}, {3, 4, 1}, 2, 3},
      {"other view", 7, {{3, 4, 9}, {0, 0, -1}}, {3, 4, 1}, 2, 3},
  };
  for (const Case& c : cases) {
    V3 p{0, 0, 0};
    Vec2<double> uv{0, 0};
    const GridConstr<double> g(front);
    ASSERT_TRUE(g.ProjectRay(p, &uv, c.ray, c.view)) << c.what;
    EXPECT_EQ(p, c.p) << c.what;
    EXPECT_EQ(uv.x, c.u) << c.what;
    EXPECT_EQ(uv.y, c.v) << c.what;
  }
  // No view: false, outputs unchanged.
  V3 p{7, 7, 7};
  Vec2<double> uv{8, 8};
  // Valid views run from 0 to 7, so -1 and 8 test both ends just outside the range.
  EXPECT_FALSE(GridConstr<double>::ProjectRayToFrame(p, &uv, front, {{3, 4, 9}, {0, 0, -1}}, -1));
  EXPECT_FALSE(GridConstr<double>::ProjectRayToFrame(p, &uv, front, {{3, 4, 9}, {0, 0, -1}}, 8));
  EXPECT_EQ(p, (V3{7, 7, 7}));
  EXPECT_EQ(uv.x, 8.0);
}

TEST(Constr, UcsProjectionDropsOntoTheUcsHeightOrMeetsThePlane) {
  BUcs ucs;
  ucs.SetFrame(AxisViewPlane(1, {0, 2, 0}), 1);
  const UcsConstr<double> c(&ucs);
  V3 p{0, 0, 0};
  Vec2<double> uv{0, 0};
  // The ray slants, but view 1 ignores its direction: x and z stay 5 and -3 and y becomes the UCS
  // height 2. Following the ray would give x = 33.5.
  ASSERT_TRUE(c.ProjectRay(p, &uv, {{5, 40, -3}, {0.6, -0.8, 0}}, 1));
  EXPECT_EQ(p, (V3{5, 2, -3}));
  EXPECT_EQ(uv.x, 5.0);
  EXPECT_EQ(uv.y, -3.0);
  // View 6 follows the ray to the plane: from y = 10 down to 2 at 0.8 per unit takes 10 units, and
  // 10 times 0.6 moves x from 5 to 11.
  ASSERT_TRUE(c.ProjectRay(p, &uv, {{5, 10, -3}, {0.6, -0.8, 0}}, 6));
  EXPECT_NEAR(p.x, 11, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
  EXPECT_EQ(p.z, -3.0);
}

// A top view with a fixed grid step.
struct TopGrid {
  explicit TopGrid(double step) {
    *store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 1;
    store.Member<DistCell>(SnapOpt::kGridFixDist).value = step;
    vpt.SetAxisView(1);
  }
  // The ray starts at y = 10 and points straight down, so x and z are the cursor's place on the
  // plane.
  void At(double x, double z) { event.At(3, vpt, {x, 10, z}, {0, -1, 0}); }

  // Members are built in this order and destroyed in reverse, so the options exist before the
  // viewport and the event and outlast both.
  SnapStore store;
  TestViewport vpt;
  TestEvent event;
};

TEST(Constr, UcsGridNodeNearestTheCursor) {
  TopGrid t(0.5);
  t.At(1.24, -0.75);
  BUcs ucs;
  ucs.SetFrame(AxisViewPlane(1), 1);
  const UcsConstr<double> c(&ucs);
  // The cursor divided by the step gives 2.48 and -1.5. These round to 2 and, with the half going
  // away from zero, -2, so the node is (1, 0, -1).
  std::unique_ptr<GridPick> pick(c.PickGrid(t.event));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->flags, 0x100);
  EXPECT_EQ(pick->i, 2);
  EXPECT_EQ(pick->j, -2);
  EXPECT_EQ(pick->step, 0.5);
  EXPECT_EQ(pick->pos, (V3{1, 0, -1}));
  EXPECT_EQ(pick->normal, (V3{0, 1, 0}));
  EXPECT_EQ(pick->crossed, nullptr);
  EXPECT_NEAR(pick->scrDist, std::hypot(0.24, 0.25), 1e-12);
  // Without a UCS constraint on the event, the depth is the eye's distance.
  EXPECT_DOUBLE_EQ(pick->depth, Length(V3{1, 0, -1} - t.vpt.eyePoint));
  // Under one, 0.
  t.event.constraint.Set(new UcsConstr<double>(&ucs));
  // The event now carries a constraint on the same UCS, which alone turns the depth from the eye's
  // distance into 0. The reset also frees the first pick.
  pick.reset(c.PickGrid(t.event));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->depth, 0.0);
}

TEST(Constr, FrameGridNodeFromTheSnapResultAtTheLargestDepth) {
  TopGrid t(0.5);
  t.At(1.24, -0.75);
  const GridConstr<double> g(AxisViewPlane(1, {0, 3, 0}));
  EXPECT_EQ(g.PickGrid(t.event), nullptr) << "no snap result";
  t.event.snaps.Set(new EventSnaps<double>(g.frame, t.event));
  // These differ from the event's cursor on purpose. The node comes from the snap result: 0.52 and
  // 1.48 both round to 1, giving 0.5 on each axis. The screen distance is still measured from the
  // event's cursor at (1.24, -0.75).
  t.event.snaps.Get()->cursorU = 0.26;
  t.event.snaps.Get()->cursorV = 0.74;
  std::unique_ptr<GridPick> pick(g.PickGrid(t.event));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->i, 1);
  EXPECT_EQ(pick->j, 1);
  EXPECT_EQ(pick->pos, (V3{0.5, 3, 0.5}));
  // The largest double places this node behind a pick at any smaller depth.
  EXPECT_EQ(pick->depth, std::numeric_limits<double>::max());
  EXPECT_EQ(pick->normal, (V3{0, 1, 0}));
  EXPECT_NEAR(pick->scrDist, std::hypot(0.74, 1.25), 1e-12);
}

// No grid pick from either constraint without a step, or with an index
// beyond the int32 range: a node at the plane origin would cross every
// curve.
TEST(Constr, NoGridPickWithoutAStepOrPastTheIndexRange) {
  struct Case {
    const char* what;
    bool fixed;
    double step, x;
  };
  // The first case has no step at all. In the others the quotient is too large: 1e6 divided by
  // 1e-6 is 1e12, while an int32 ends near 2.1e9.
  const Case cases[] = {
      {"a view without pixel scale", false, 0, 1.24},
      {"a tiny fixed step", true, 1e-300, 1.24},
      {"a far cursor", true, 1e-6, 1e6},
  };
  for (const Case& c : cases) {
    TopGrid t(c.step);
    // Undoes the fixed mode that the `TopGrid` constructor sets, so the step has to come from the
    // view.
    if (!c.fixed) *t.store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 0;
    t.At(c.x, -0.75);
    BUcs ucs;
    ucs.SetFrame(AxisViewPlane(1), 1);
    const UcsConstr<double> u(&ucs);
    const GridConstr<double> g(AxisViewPlane(1));
    // Without a snap result the frame constraint returns null anyway, and the test would pass
    // without reaching the step and range checks.
    t.event.snaps.Set(new EventSnaps<double>(g.frame, t.event));
    std::unique_ptr<GridPick> a(u.PickGrid(t.event));
    std::unique_ptr<GridPick> b(g.PickGrid(t.event));
    EXPECT_EQ(a, nullptr) << c.what;
    EXPECT_EQ(b, nullptr) << c.what;
  }
}

// In view 7, and with a UCS of picked geometry (view index 6), the grid is
// the UCS plane itself: the node nearest where the ray meets it.
TEST(Constr, OutsideTheAxisViewsTheGridLiesOnTheUcsPlane) {
  SnapStore store;
  *store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 1;
  store.Member<DistCell>(SnapOpt::kGridFixDist).value = 0.5;
  TestViewport vpt;
  vpt.SetTiltedParallel(30);
  TestEvent e;
  e.At(3, vpt, {1.3, -0.4, 0}, vpt.viewDir);
  // Guards the premise: in an axis view the constraint would project along the view's axis and the
  // expected values below would not apply.
  ASSERT_EQ(e.viewType, 7);
  BUcs ucs;
  ucs.SetFrame(AxisViewPlane(5, {0, 0, 2}), 6);
  const UcsConstr<double> c(&ucs);
  std::unique_ptr<GridPick> pick(c.PickGrid(e));
  ASSERT_NE(pick, nullptr);
  const BRay3<double> ray = e.GetPickRay();
  // Works out independently where the ray crosses z = 2. The UCS origin has x and y at 0, so the
  // nodes lie at whole multiples of 0.5 in world coordinates.
  const V3 hit = ray.origin + ray.direction * ((2 - ray.origin.z) / ray.direction.z);
  EXPECT_EQ(pick->pos.z, 2.0);
  EXPECT_EQ(pick->pos.x, std::round(hit.x / 0.5) * 0.5);
  EXPECT_EQ(pick->pos.y, std::round(hit.y / 0.5) * 0.5);
  EXPECT_EQ(pick->i, static_cast<int>(std::round(hit.x / 0.5)));
  EXPECT_EQ(pick->normal, (V3{0, 0, -1}));
}

// A UCS never set (all-zero frame, view -1) lends the view plane its place:
// the node lies under the cursor, finite.
TEST(Constr, ANeverSetUcsSnapsOnTheViewPlane) {
  SnapStore store;
  *store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 1;
  store.Member<DistCell>(SnapOpt::kGridFixDist).value = 0.5;
  TestViewport vpt;
  vpt.SetPerspective();
  TestEvent e;
  // From the eye towards (2.1, -0.9, 0) on the view plane z = 0.
  e.At(3, vpt, vpt.eyePoint, Unit(V3{2.1, -0.9, 10}));
  // `SetFrame` is deliberately not called, so the constraint has no usable axes or normal of its
  // own.
  BUcs never;
  const UcsConstr<double> c(&never);
  std::unique_ptr<GridPick> pick(c.PickGrid(e));
  ASSERT_NE(pick, nullptr);
  // At a step of 0.5, 2.1 is 4.2 steps and -0.9 is -1.8, which round to 4 and -2 and give (2, -1).
  // The tolerance covers the rounding in the unit direction.
  EXPECT_NEAR(pick->pos.x, 2, 1e-12);
  EXPECT_NEAR(pick->pos.y, -1, 1e-12);
  EXPECT_NEAR(pick->pos.z, 0, 1e-12);
  EXPECT_EQ(pick->normal, (V3{0, 0, -1}));
  // A zero normal or axis can lead to a division by zero, so infinities and NaN are ruled out
  // explicitly.
  EXPECT_TRUE(std::isfinite(pick->scrDist));
  EXPECT_TRUE(std::isfinite(pick->depth));
}

TEST(GridConstrEventPick, CloneKeepsEveryFieldAndTheCrossedPick) {
  GeomEventPick edge(0x1000, {1, 1, 0}, {0, 0, 0}, 0.1, 2);
  edge.geomPick.Set(new PntPick);
  GridPick g(0x100, {1, 2, 3}, {0, 1, 0}, 0.25, 4);
  // The fields get different values, so a clone that mixes two of them up or skips one is noticed.
  g.i = -3;
  g.j = 7;
  g.step = 0.5;
  EXPECT_FALSE(g.HasGeomPick());
  EXPECT_EQ(g.GetGeomPick(), nullptr);
  // The geometry pick is reached through the crossed pick alone; before this assignment the grid
  // pick has none.
  g.crossed = &edge;
  EXPECT_TRUE(g.HasGeomPick());
  EXPECT_EQ(g.GetGeomPick(), edge.geomPick.Get());
  std::unique_ptr<GridPick> c(g.Clone());
  // Each pick has a link object of its own; the clone must not take over the original's.
  EXPECT_NE(&c->GetLinkConst(), &g.GetLinkConst());
  EXPECT_EQ(c->flags, 0x100);
  EXPECT_EQ(c->pos, (V3{1, 2, 3}));
  EXPECT_EQ(c->normal, (V3{0, 1, 0}));
  EXPECT_EQ(c->scrDist, 0.25);
  EXPECT_EQ(c->depth, 4.0);
  EXPECT_EQ(c->i, -3);
  EXPECT_EQ(c->j, 7);
  EXPECT_EQ(c->step, 0.5);
  // The pointer is copied, not the pick behind it. `edge` is a local variable, so neither grid
  // pick may delete it, and it has to outlive both.
  EXPECT_EQ(c->crossed, &edge);
}

TEST(GridConstrEventPick, DrawsItsMarkerAndEdgWhenCrossed) {
  EventPick edge(0x1000, {1, 1, 0}, {0, 0, 0}, 0, 0);
  GridPick g(0x100, {1, 2, 0}, {0, 0, -1}, 0, 0);
  struct Case {
    bool crossed;
    int mode;
    std::vector<std::string> calls;
  };
  // The position (1, 2) is recorded as 10 -20, ten per unit with y flipped. The marker ends in 11
  // for mode 1 and in 10 for modes 0 and 3. The "edg" text depends only on a crossed pick, not on
  // the mode.
  const Case cases[] = {
      {false, 1, {"Point2D 10 -20 | 2 11"}},
      {false, 0, {"Point2D 10 -20 | 2 10"}},
      {true, 1, {"Point2D 10 -20 | 2 11", "Text2D edg 10 -26 | 4 0 4"}},
      {true, 3, {"Point2D 10 -20 | 2 10", "Text2D edg 10 -26 | 4 0 4"}},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, since calls from the previous one would otherwise still be in
    // the list.
    RecordingVpt vpt;
    g.crossed = c.crossed ? &edge : nullptr;
    g.Draw(vpt, c.mode);
    EXPECT_EQ(vpt.calls, c.calls) << c.crossed << " " << c.mode;
  }
}

}  // namespace
