// The construction sources of a snap: grid nodes and crossings, the angle
// ray of a drawing, projection lines, perpendicular feet and tangent points
// from a drawing's base point, intersections, and how they rank against
// the model picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "cell/DistCell.h"
#include "cell/ProjPnt.h"
#include "element/PickFlags.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "scene/ProjEventPick.h"
#include "scene/SnapSources.h"
#include "support/SnapScene.h"

namespace {

using V3 = Vec3<double>;

// Grid mode 1 takes the step from the fixed distance, so node positions do not depend on the
// view's pixel scale. The automatic step is tested by turning on the grid option without this
// helper.
void FixedGrid(SnapRig& r, double step) {
  r.Set(SnapOpt::kGrid, 1);
  *r.store.Member<ec_GridMode>(SnapOpt::kGridMode).ValuePtr() = 1;
  r.store.Member<DistCell>(SnapOpt::kGridFixDist).value = step;
}

// The projection point list is process-wide: each test leaves it empty.
struct ProjList {
  // Clearing in the destructor also covers a test that an ASSERT leaves early; a leftover point
  // would otherwise add its lines to the next test's snaps.
  ~ProjList() { ProjPnts().Clear(); }
  // The slot k that dir goes into matters, since options switch lines on and off. The ASSERT
  // returns from Add alone, so after a failed append the calling test runs on with one line fewer.
  void Add(const V3& at, int k, const V3& dir) {
    auto* p = new ProjPnt;
    p->position = at;
    p->directions[k].Set(new V3(dir));
    ASSERT_TRUE(ProjPnts().Append(p));
  }
};

// The cursor (2.1, 0.9) rounds to the node (2, 1) at step 1. No model is in the scene yet, so the
// node has no rival.
TEST(SnapSources, GridNodesAndCrossings) {
  SnapRig r;
  r.AllOff();
  FixedGrid(r, 1);
  r.Aim({2.1, 0.9, 0});
  r.scene.Snap(nullptr, false);
  // The node alone, recorded as the grid pick.
  ASSERT_EQ(KindsOf(r.Snaps().candidates), std::vector<std::int32_t>{0x100});
  // Compared by address: the grid pick must be the winning candidate itself, not an equal copy.
  EXPECT_EQ(r.Snaps().gridPick.Get(), r.Best());
  EXPECT_EQ(r.Best()->pos, (V3{2, 1, 0}));

  // A slanted line through the cursor: its crossings with the node's grid
  // lines y = 1 (at x = 2.2) and x = 2 (at y = 0.8); the nearer one.
  r.Set(SnapOpt::kEdg, 1);
  r.Add(LineModel({1.2, 0, 0}, {3.2, 2, 0}));
  r.Aim({2.15, 0.92, 0});
  r.scene.Snap(nullptr, false);
  const EventPick* crossing = FirstOfKind(r.Snaps().candidates, 0x100 | 0x1000);
  ASSERT_NE(crossing, nullptr);
  // From the cursor (2.15, 0.92) the crossing (2.2, 1) is about 0.09 away and (2, 0.8) about 0.19,
  // so the crossing with y = 1 is the one kept.
  EXPECT_NEAR(crossing->pos.x, 2.2, 1e-9);
  EXPECT_NEAR(crossing->pos.y, 1, 1e-9);
  // In an axis view the crossing outranks the edge and the node by kind.
  EXPECT_EQ(r.Best(), crossing);
}

// The same line and grid as in the axis view, but ranked by depth: the node carries the largest
// double, so a model pick with a real depth goes before it.
TEST(SnapSources, InPerspectiveTheNodeLosesToModelPicks) {
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kEdg, 1);
  FixedGrid(r, 1);
  r.vpt->SetPerspective();
  // The curve lies on the working plane: its plane segment is kept.
  r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
  r.Add(LineModel({1.2, 0, 0}, {3.2, 2, 0}));
  r.Aim({2.15, 0.95, 0});
  r.scene.Snap(nullptr, false);
  const EventPick* node = FirstOfKind(r.Snaps().candidates, 0x100);
  const EventPick* edge = FirstOfKind(r.Snaps().candidates, 0x1000);
  const EventPick* crossing = FirstOfKind(r.Snaps().candidates, 0x1100);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(edge, nullptr);
  ASSERT_NE(crossing, nullptr);
  EXPECT_EQ(node->depth, std::numeric_limits<double>::max());
  // The second argument is the challenger: true means that the edge, and below the crossing, takes
  // the place of the node. The last argument is the view, 6 for the perspective.
  EXPECT_TRUE(EventSnaps<double>::IsBetter(*node, *edge, nullptr, 6));
  EXPECT_TRUE(EventSnaps<double>::IsBetter(*node, *crossing, nullptr, 6));
  EXPECT_NE(r.Best(), node);
}

// Each case takes away something the node needs. The line passes through every cursor used here,
// so an edge is at hand that could wrongly be crossed with a grid that gives no node.
TEST(SnapSources, NoGridPickWithoutAGridOrAStep) {
  struct Case {
    const char* what;
    double step;  // 0: the automatic step of a view without a pixel scale
    V3 cursor;
    bool ownConstraint;
  };
  // In the last case 5 / 1e-12 is a node index of 5e12, far above the int32 limit of about 2.1e9,
  // so no node may come of it.
  const std::vector<Case> cases = {
      {"a constraint without a grid", 1, {1, 1, 0}, true},
      {"automatic step, no pixel scale", 0, {1, 1, 0}, false},
      {"an index beyond int32", 1e-12, {5, 5, 0}, false},
  };
  for (const Case& c : cases) {
    SnapRig r;
    r.AllOff();
    if (c.step > 0) {
      FixedGrid(r, c.step);
    } else {
      r.Set(SnapOpt::kGrid, 1);
      r.vpt->SetNoPixelScale();
    }
    r.Add(LineModel({0, 0, 0}, {10, 10, 0}));
    r.Set(SnapOpt::kEdg, 1);
    r.Aim(c.cursor);
    TestHnd h;
    if (c.ownConstraint) h.constraint.Set(new PlainConstr);
    // Only the first case passes the handle. With null the scene supplies its grid constraint, so
    // the other two cases fail to give a node because of the step alone.
    r.scene.Snap(c.ownConstraint ? &h : nullptr, false);
    EXPECT_EQ(r.Snaps().gridPick.Get(), nullptr) << c.what;
    // The bit test catches a bare node and also a crossing, whose flags hold 0x100 together with
    // the edge's bit.
    for (std::int32_t k : KindsOf(r.Snaps().candidates)) EXPECT_EQ(k & 0x100, 0) << c.what;
  }
}

// AngleCtrl reverses the meaning of Shift: at 0 the ray appears while Shift is held, at 1 while it
// is not. The four cases are the whole truth table.
TEST(SnapSources, TheAngleFollowsShiftAndItsControl) {
  struct Case {
    int angleCtrl;
    bool shift;
    bool on;
  };
  for (const Case& c :
       {Case{0, true, true}, Case{0, false, false}, Case{1, true, false}, Case{1, false, true}}) {
    SnapRig r;
    r.AllOff();
    r.Set(SnapOpt::kAngleCtrl, c.angleCtrl);
    r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
    TestHnd h(true);
    h.constraint.Set(new DrawingConstr(&r.scene.focus.ucs, {0, 0, 0}));
    r.Aim({3, 0.1, 0}, 3, c.shift ? 1 : 0);
    r.scene.Snap(&h, false);
    EXPECT_EQ(r.Snaps().angleRay.Get() != nullptr, c.on)
        << "AngleCtrl " << c.angleCtrl << (c.shift ? " with" : " without") << " Shift";
  }
}

// The ray from the origin at 45 degrees reaches both the line x = 3 and the grid node at (3, 3),
// so one spot must yield two picks, told apart by their second flag. The cursor (3.05, 2.95) lies
// at about 44 degrees from the base.
TEST(SnapSources, TheAngleRayCrossesCurvesAndTheGrid) {
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kEdg, 1);
  FixedGrid(r, 1);
  r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
  TestHnd h(true);
  h.constraint.Set(new DrawingConstr(&r.scene.focus.ucs, {0, 0, 0}));
  // The base far off: a guide. The 45-degree ray meets the line x = 3.
  r.Add(LineModel({3, -5, 0}, {3, 5, 0}));
  r.Aim({3.05, 2.95, 0}, 3, 1);
  r.scene.Snap(&h, false);
  EXPECT_NE(FirstOfKind(r.Snaps().guides, 0x40000), nullptr);
  const EventPick* onCurve = FirstOfKind(r.Snaps().candidates, 0x100000 | 0x1000);
  ASSERT_NE(onCurve, nullptr);
  EXPECT_NEAR(onCurve->pos.x, 3, 1e-9);
  EXPECT_NEAR(onCurve->pos.y, 3, 1e-9);
  const EventPick* onGrid = FirstOfKind(r.Snaps().candidates, 0x100000 | 0x100);
  ASSERT_NE(onGrid, nullptr);
  EXPECT_NEAR(onGrid->pos.x, 3, 1e-9);
  EXPECT_NEAR(onGrid->pos.y, 3, 1e-9);
  ASSERT_NE(r.Snaps().angleRay.Get(), nullptr);
  // Near the base it is a candidate.
  r.Aim({0.05, 0.05, 0}, 3, 1);
  r.scene.Snap(&h, false);
  EXPECT_NE(FirstOfKind(r.Snaps().candidates, 0x40000), nullptr);
}

// The foot of (3, 5) on the x axis is (3, 0), about 0.22 from the cursor, while the nearest edge
// point (3.2, 0) is only 0.1 away. The foot must therefore win by its kind, not by its distance.
TEST(SnapSources, APerpendicularFootBeatsTheEdge) {
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kEdg, 1);
  r.Set(SnapOpt::kPerp, 1);
  r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
  TestHnd h(true);
  h.constraint.Set(new DrawingConstr(&r.scene.focus.ucs, {3, 5, 0}));
  r.Add(LineModel({0, 0, 0}, {10, 0, 0}));
  r.Aim({3.2, 0.1, 0});
  r.scene.Snap(&h, false);
  ASSERT_NE(r.Best(), nullptr);
  EXPECT_EQ(r.Best()->flags, 0x1000 | 0x400000);
  EXPECT_NEAR(r.Best()->pos.x, 3, 1e-9);
  EXPECT_NEAR(r.Best()->pos.y, 0, 1e-9);
}

// The base (2, 2, -3) drops straight along z onto the face at (2, 2, 0). The view is a perspective
// because faces are not searched in the other views.
TEST(SnapSources, APerpendicularFootOnAFlatFace) {
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kPerp, 1);
  r.vpt->SetPerspective();
  r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  r.Add(m.release());
  TestHnd h(true);
  h.constraint.Set(new DrawingConstr(&r.scene.focus.ucs, {2, 2, -3}));
  r.Aim({2.1, 2.05, 0});
  r.scene.Snap(&h, false);
  const EventPick* foot = FirstOfKind(r.Snaps().candidates, 0x40 | 0x400000);
  ASSERT_NE(foot, nullptr);
  EXPECT_NEAR(foot->pos.x, 2, 1e-9);
  EXPECT_NEAR(foot->pos.y, 2, 1e-9);
  EXPECT_NEAR(foot->pos.z, 0, 1e-9);
}

// Seen from a base on the positive x axis, the two tangent points of a circle about the origin
// both have x above 0 and mirror each other in y. The curve is only roughly a circle, so the signs
// are checked and not exact coordinates.
TEST(SnapSources, ATangentPointOnACircle) {
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kEdg, 1);
  r.Set(SnapOpt::kTan, 1);
  r.scene.focus.ucs.SetFrame(AxisViewPlane(5), 5);
  // A closed periodic cubic about the origin, of radius about 1.
  auto m = curvefix::Model({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::PeriodicCubic(*m, {0, 1, 2, 3})}, true).release());
  r.Add(m.release());
  const V3 base{4, 0, 0};
  TestHnd h(true);
  h.constraint.Set(new DrawingConstr(&r.scene.focus.ucs, base));
  // Near the lower tangent point.
  r.Aim({0.15, -0.6, 0});
  r.scene.Snap(&h, false);
  // A candidate on the circle's side towards the base.
  const EventPick* near = FirstOfKind(r.Snaps().candidates, 0x1000 | 0x800000);
  ASSERT_NE(near, nullptr);
  EXPECT_GT(near->pos.x, 0);
  EXPECT_LT(near->pos.y, 0);
}

// A single projection line is kept in projLines and shown as a guide, but the only candidate stays
// the plane point 0x2. It takes a second line to fix a point that can win.
TEST(SnapSources, TwoProjectionLinesCrossAndOneAloneNeverWins) {
  ProjList list;
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kProj, 1);
  r.Set(SnapOpt::kInt, 1);
  list.Add({0, 0, 0}, 0, {1, 0, 0});
  r.Aim({5.1, 0.1, 0});
  r.scene.Snap(nullptr, false);
  EXPECT_EQ(KindsOf(r.Snaps().candidates), std::vector<std::int32_t>{0x2});
  EXPECT_EQ(r.Snaps().projLines.GetCount(), 1);
  EXPECT_NE(FirstOfKind(r.Snaps().guides, 0x200), nullptr);

  // This vertical line x = 5 meets the first one, y = 0, at (5, 0), about 0.14 from the unmoved
  // cursor.
  list.Add({5, 5, 0}, 1, {0, 1, 0});
  r.scene.Snap(nullptr, false);
  ASSERT_NE(r.Best(), nullptr);
  EXPECT_EQ(r.Best()->flags, 0x1000200);
  EXPECT_NEAR(r.Best()->pos.x, 5, 1e-9);
  EXPECT_NEAR(r.Best()->pos.y, 0, 1e-9);
  // A line switched off by its option gives nothing.
  r.Set(SnapOpt::kProjOrtho, 0);
  r.scene.Snap(nullptr, false);
  // Zero and not one: the lines in slots 0 and 1 both depend on this option. Both points are still
  // in the list, so each snap collects its lines afresh.
  EXPECT_EQ(r.Snaps().projLines.GetCount(), 0);
}

TEST(SnapSources, PerpendicularFootOnALineInAxisAndOtherViews) {
  ProjEventPick line(0x200, {0, 0, 0}, {0, 0, 0}, 0, 0);
  line.dir = {1, 0, 1};
  const V3 b{2, 3, 7};
  // The parameter along the line is (b . dir) / (dir . dir), here (2 + 7) / 2 = 4.5. In view 5 z
  // is left out of both products, giving 2 / 1 = 2, yet the foot returned is still the full 3D
  // point of the line.
  EXPECT_EQ(PerpFootOnLine(line, b, 6), (V3{4.5, 0, 4.5}));
  EXPECT_EQ(PerpFootOnLine(line, b, 5), (V3{2, 0, 2}));      // x and y only
  EXPECT_EQ(PerpFootOnLine(line, b, 1), (V3{4.5, 0, 4.5}));  // x and z
  line.dir = {0, 1, 0};
  // With x and z alone the divisor is 0, so the line's own position is returned instead of a
  // division by zero.
  EXPECT_EQ(PerpFootOnLine(line, b, 1), (V3{0, 0, 0}));  // no length in x, z
}

TEST(SnapSources, Intersections) {
  struct Case {
    const char* what;
    std::vector<std::pair<V3, V3>> lines;
    V3 cursor;
    std::vector<V3> picks;
  };
  const std::vector<Case> cases = {
      {"two lines crossing",
       {{{0, 0, 0}, {2, 2, 0}}, {{0, 2, 0}, {2, 0, 0}}},
       {1.1, 1, 0},
       {{1, 1, 0}}},
      {"one line's start on the other",
       {{{0, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {1, 2, 0}}},
       {1.05, 0.05, 0},
       {{1, 0, 0}}},
      {"apart", {{{0, 0, 0}, {2, 0, 0}}, {{0, 1, 0}, {2, 1, 0}}}, {1, 0.5, 0}, {}},
  };
  for (const Case& c : cases) {
    SnapRig r;
    r.AllOff();
    r.Set(SnapOpt::kEdg, 1);
    r.Set(SnapOpt::kInt, 1);
    for (const auto& [a, b] : c.lines) r.Add(LineModel(a, b));
    r.Aim(c.cursor);
    r.scene.Snap(nullptr, false);
    std::vector<V3> got;
    // Guides are searched as well as candidates, so the count below also catches an intersection
    // reported twice or one that landed in the wrong list.
    for (const Container<PickHandle>* list : {&r.Snaps().candidates, &r.Snaps().guides})
      for (const PickHandle* h : *list)
        if (h->Get() != nullptr && h->Get()->flags == 0x1001000) got.push_back(h->Get()->pos);
    ASSERT_EQ(got.size(), c.picks.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.picks[i].x, 1e-9) << c.what;
      EXPECT_NEAR(got[i].y, c.picks[i].y, 1e-9) << c.what;
    }
    if (!c.picks.empty()) {
      ASSERT_NE(r.Best(), nullptr);
      EXPECT_EQ(r.Best()->flags, 0x1001000) << c.what;
    }
  }
}

// By symmetry the curve meets itself at x = 1.5, at the parameters 0.146 and 0.854, where y = 9t(1
// - t) = 1.125. The expected 1.13 is rounded, hence the wider tolerance in y.
TEST(SnapSources, ACurveCrossingItselfGivesAnIntersection) {
  SnapRig r;
  r.AllOff();
  r.Set(SnapOpt::kEdg, 1);
  r.Set(SnapOpt::kInt, 1);
  // A cubic whose inner control points reach past each other makes a loop,
  // closing at about (1.5, 1.13).
  auto m = curvefix::Model({{0, 0, 0}, {5, 3, 0}, {-2, 3, 0}, {3, 0, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3)}, false).release());
  r.Add(m.release());
  r.Aim({1.55, 1.1, 0});
  r.scene.Snap(nullptr, false);
  const EventPick* loop = FirstOfKind(r.Snaps().candidates, 0x1001000);
  ASSERT_NE(loop, nullptr);
  EXPECT_NEAR(loop->pos.x, 1.5, 1e-6);
  EXPECT_NEAR(loop->pos.y, 1.13, 0.01);
  EXPECT_EQ(r.Best(), loop);
}

}  // namespace
