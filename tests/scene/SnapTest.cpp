// The scene's snap: the working plane of each view, the constraint it
// gives the event, which wraps are searched and for which kinds, the drag
// memory of a handle, the look under the cursor, and where the winner lands
// and is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "element/PickFlags.h"
#include "geom/ViewAxis.h"
#include "options/OptionEnums.h"
#include "scene/GridConstr.h"
#include "scene/SnapSettings.h"
#include "scene/UcsConstr.h"
#include "support/SnapScene.h"

namespace {

using V3 = Vec3<double>;

// One shared bit is enough, so a mask of several kinds asks for any of them. An empty list gives
// false.
bool AnyKind(const Container<PickHandle>& list, std::int32_t bits) {
  for (std::int32_t k : KindsOf(list))
    if ((k & bits) != 0) return true;
  return false;
}

// The comparison is exact, without a tolerance, so the frames used must come through the snap with
// no rounding at all.
void ExpectSameFrame(const CSys<double>& a, const CSys<double>& b, const std::string& what) {
  EXPECT_EQ(a.xAxis, b.xAxis) << what;
  EXPECT_EQ(a.yAxis, b.yAxis) << what;
  EXPECT_EQ(a.zAxis, b.zAxis) << what;
  EXPECT_EQ(a.origin, b.origin) << what;
}

// The line runs right under the cursor, so an empty search result here can only come from the
// options being off. What remains is the fallback point, 0x2 from a constraint that lands or 0x1
// from the construction plane.
TEST(Snap, WithEverythingOffTheResultIsOnePlanePoint) {
  SnapRig r;
  r.AllOff();
  r.Add(LineModel({0, 0, 0}, {1, 0, 0}));
  r.Aim({0.5, 0, 0});
  r.scene.Snap(nullptr, false);
  // The grid constraint's point on the working plane.
  EXPECT_EQ(KindsOf(r.Snaps().candidates), std::vector<std::int32_t>{0x2});
  EXPECT_NE(dynamic_cast<GridConstr<double>*>(r.event->constraint.Get()), nullptr);
  // A constraint that lands nowhere gives the view's construction plane.
  TestHnd h;
  h.constraint.Set(new PlainConstr);
  r.scene.Snap(&h, false);
  EXPECT_EQ(KindsOf(r.Snaps().candidates), std::vector<std::int32_t>{0x1});
  EXPECT_EQ(r.Best()->pos, (V3{0.5, 0, 0}));
}

// Three sources in turn: no handle gives the grid constraint, a point handle without a constraint
// gives one on the scene's UCS, and a handle's own constraint goes before both.
TEST(Snap, TheConstraintFollowsTheHandle) {
  SnapRig r;
  r.Aim({0.5, 0, 0});
  r.scene.Snap(nullptr, false);
  EXPECT_NE(dynamic_cast<GridConstr<double>*>(r.event->constraint.Get()), nullptr);
  TestHnd point(true);
  r.scene.Snap(&point, false);
  auto* ucs = dynamic_cast<UcsConstr<double>*>(r.event->constraint.Get());
  ASSERT_NE(ucs, nullptr);
  // Compared by address: the constraint refers to the live UCS of the focus, not to a snapshot of
  // it.
  EXPECT_EQ(ucs->GetUcs(), &r.scene.focus.ucs);
  // A handle's own constraint is copied; the handle keeps its own.
  FakeUcs ground(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}));
  TestHnd own(true);
  auto* mine = new FakeConstr(&ground);
  own.constraint.Set(mine);
  r.scene.Snap(&own, false);
  auto* copy = dynamic_cast<FakeConstr*>(r.event->constraint.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, mine);
  // The copy is shallow: it is a new constraint, but it points at the same UCS as the handle's
  // own, which must outlive both.
  EXPECT_EQ(copy->ucs, &ground);
  EXPECT_EQ(own.constraint.Get(), mine);
}

// The third argument of Aim decides: 3 is a hover and 2 a drag, and only the drag writes the
// handle's link. The cursor is about 0.02 from the line's start, so the winner is a point.
TEST(Snap, ADragPointsTheHandleAtTheWinner) {
  SnapRig r;
  r.Add(LineModel({0, 0, 0}, {1, 0, 0}));
  TestHnd h;
  r.Aim({0.02, 0.01, 0}, 3);
  r.scene.Snap(&h, false);
  EXPECT_EQ(h.pick.Get(), nullptr) << "a hover leaves the link alone";
  r.Aim({0.02, 0.01, 0}, 2);
  r.scene.Snap(&h, false);
  ASSERT_NE(h.pick.Get(), nullptr);
  EXPECT_EQ(h.pick.Get(), r.Best());
  EXPECT_NE(h.pick.Get()->flags & kPickPointMask, 0);
  // The link is weak: the next snap frees the pick.
  r.scene.Snap(nullptr, false);
  // A handle may hold its pick only until the next snap replaces the event's result, so whoever
  // reads the link later must expect null.
  EXPECT_EQ(h.pick.Get(), nullptr);
}

// The line is out of reach in the first snap, so only its pivot can bring this wrap into the
// search, and it does so just when the pivot option is on.
TEST(Snap, WhichWrapsAreSearched) {
  SnapRig r;
  // The line lies 5 units off; its pivot at the world origin under the
  // cursor.
  SnapBWrap& far = r.Add(LineModel({5, 0, 0}, {6, 0, 0}));
  r.Aim({0.05, 0.05, 0});
  r.scene.Snap(nullptr, false);
  EXPECT_FALSE(AnyKind(r.Snaps().candidates, kPickPivot));
  r.Set(SnapOpt::kPivot, 1);
  r.scene.Snap(nullptr, false);
  EXPECT_TRUE(AnyKind(r.Snaps().candidates, kPickPivot));

  // Only selected wraps with SceneSnap 1: none selected, none searched.
  r.Set(SnapOpt::kPivot, 0);
  SnapBWrap& near = r.Add(LineModel({0, 0, 0}, {1, 0, 0}));
  *r.store.Member<e_SceneSnap>(SnapOpt::kSceneSnap).ValuePtr() = 1;
  // The counter goes up when a wrap makes its world model, so an unchanged value shows that the
  // wrap was passed over before any work was done, not merely that it gave no pick.
  const int before = near.conversions;
  r.scene.Snap(nullptr, false);
  EXPECT_EQ(near.conversions, before);
  EXPECT_EQ(KindsOf(r.Snaps().candidates), std::vector<std::int32_t>{0x2});
  r.scene.selected = {&near};
  r.scene.Snap(nullptr, false);
  EXPECT_TRUE(AnyKind(r.Snaps().candidates, kPickPointMask));
  // The far wrap's pivot is still near the cursor, but its option is off again and the wrap is not
  // selected.
  EXPECT_FALSE(AnyKind(r.Snaps().candidates, kPickPivot));

  // Hidden wraps and wraps without a usable kind take no part.
  *r.store.Member<e_SceneSnap>(SnapOpt::kSceneSnap).ValuePtr() = 0;
  Container<WrapLink> list;
  r.scene.CollectSnapWraps(list, *r.event, nullptr);
  EXPECT_EQ(list.GetCount(), 0) << "without options the radius is a point's";
  // The cursor now lies exactly on the near line; at (0.05, 0.05) it was 0.05 off, more than a
  // point's radius allows. The far line starts 4.5 units away and stays out.
  r.Aim({0.5, 0, 0});
  r.scene.CollectSnapWraps(list, *r.event, nullptr);
  EXPECT_EQ(list.GetCount(), 1);
  // Kind 0 stands for a wrap without a usable kind and alive = false for a hidden one. The cursor
  // has not moved since the near wrap was collected, so its absence now comes from its state.
  far.kind = 0;
  near.alive = false;
  list.Clear();
  const SnapSettings options = ReadSnapSettings();
  r.scene.CollectSnapWraps(list, *r.event, &options);
  EXPECT_EQ(list.GetCount(), 0);
}

// The cursor is over the middle of the square in all three views and the surface option is on, so
// the view type alone decides whether the face is found.
TEST(Snap, FacesAreAskedForOnlyInPerspective) {
  struct Case {
    const char* what;
    int view;  // 5 front, 7 tilted parallel, 6 perspective
    bool faces;
  };
  for (const Case& c :
       {Case{"front", 5, false}, Case{"type 7", 7, false}, Case{"perspective", 6, true}}) {
    SnapRig r;
    r.AllOff();
    r.Set(SnapOpt::kSurf, 1);
    auto m = quadfix::TwoSquares();
    m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
    r.Add(m.release());
    if (c.view == 6) r.vpt->SetPerspective();
    if (c.view == 7) r.vpt->SetTiltedParallel(20);
    r.Aim({2, 2, 0});
    r.scene.Snap(nullptr, false);
    EXPECT_EQ(AnyKind(r.Snaps().candidates, kPickPolygon | kPickSurface), c.faces) << c.what;
  }
}

// Between axis views only the UCS origin counts and its orientation is dropped: with a top UCS (1)
// in the front view (5), the plane is the front plane through (1, 2, 3). All 36 pairs are run.
TEST(Snap, TheWorkingPlaneOfEachView) {
  const V3 o{1, 2, 3};
  // Between axis views: the target view's plane through the UCS origin.
  for (int s = 0; s < 6; ++s)
    for (int v = 0; v < 6; ++v) {
      SnapRig r;
      r.scene.focus.ucs.SetFrame(AxisViewPlane(s, o), s);
      r.vpt->SetAxisView(v);
      r.Aim({0, 0, 0});
      r.scene.Snap(nullptr, false);
      ExpectSameFrame(r.Snaps().plane, AxisViewPlane(v, o),
                      "UCS view " + std::to_string(s) + ", view " + std::to_string(v));
    }
  // The UCS frame itself: perspective, type 7, a UCS outside the axis views.
  const CSys<double> tilted({0.6, 0.8, 0}, {0, 0, 1}, {0.8, -0.6, 0}, o);
  struct Case {
    const char* what;
    int ucsView, view;
  };
  for (const Case& c : {Case{"perspective", 1, 6}, Case{"type 7", 1, 7}, Case{"picked UCS", 6, 5},
                        Case{"view -1 UCS", -1, 1}}) {
    SnapRig r;
    // Index 1 pairs with its true axis plane; 6 and -1 lie outside 0 to 5 and take the tilted
    // frame.
    r.scene.focus.ucs.SetFrame(c.ucsView == 1 ? AxisViewPlane(1, o) : tilted, c.ucsView);
    if (c.view == 6)
      r.vpt->SetPerspective();
    else if (c.view == 7)
      r.vpt->SetTiltedParallel(30);
    else
      r.vpt->SetAxisView(c.view);
    r.Aim({0, 0, 0});
    r.scene.Snap(nullptr, false);
    ExpectSameFrame(r.Snaps().plane, r.scene.focus.ucs.GetCSys(), c.what);
  }
}

// With zero axes the UCS spans no plane. Index -1 would otherwise select the UCS frame itself, so
// the snap has to notice the empty axes and use the view plane, both with the grid constraint and
// with a point handle's.
TEST(Snap, AUcsNeverSetSnapsOnTheViewPlane) {
  for (int view : {5, 6}) {
    SnapRig r;
    r.scene.focus.ucs.SetFrame(CSys<double>({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}), -1);
    if (view == 6) r.vpt->SetPerspective();
    r.Aim({0.5, 0.25, 0});
    TestHnd point(true);
    for (Hnd<double>* h : {static_cast<Hnd<double>*>(nullptr), static_cast<Hnd<double>*>(&point)}) {
      r.scene.Snap(h, false);
      ExpectSameFrame(r.Snaps().plane, r.vpt->GetViewPlane(), "view " + std::to_string(view));
      EXPECT_NEAR(r.Snaps().cursorPoint.x, 0.5, 1e-12);
      EXPECT_NEAR(r.Snaps().cursorPoint.y, 0.25, 1e-12);
      // Intersecting a ray with a plane of zero normal would divide by zero; an infinity or NaN in
      // the landing point would show it.
      const V3 p = r.event->GetSnapPos();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
  }
}

// The top view looks along y, so the cursor is about 0.05 from the line's start although that lies
// 3 units off the plane. A hover returns the model point (1, 3, 2); a drawing drops it along y to
// (1, 0, 2).
TEST(Snap, AHoverKeepsAModelPointAndADrawingPutsItOnTheUcs) {
  SnapRig r;
  r.vpt->SetAxisView(1);
  r.scene.focus.ucs.SetFrame(AxisViewPlane(1), 1);
  r.Add(LineModel({1, 3, 2}, {4, 3, 2}));
  r.Aim({1.05, 0, 2.02});
  r.scene.Snap(nullptr, false);
  EXPECT_EQ(r.event->GetSnapPos(), (V3{1, 3, 2}));
  TestHnd point(true);
  r.scene.Snap(&point, false);
  EXPECT_NE(r.Best()->flags & kPickPointMask, 0);
  EXPECT_EQ(r.event->GetSnapPos(), (V3{1, 0, 2}));
}

// Marker and landing point are compared on the screen and not in the world, because the marker may
// differ in depth as long as it covers the same pixel.
TEST(Snap, TheWinnerIsDrawnWhereTheSnapLands) {
  struct Case {
    const char* what;
    int view;
  };
  for (const Case& c : {Case{"front", 5}, Case{"top", 1}, Case{"type 7", 7}}) {
    for (bool drawing : {false, true}) {
      SnapRig r;
      if (c.view == 7)
        r.vpt->SetTiltedParallel(25);
      else
        r.vpt->SetAxisView(c.view);
      // A UCS the view does not see edge-on; off the axis views a point
      // must lie on it to be taken by a drawing.
      const int ucsView = c.view == 7 ? 5 : c.view;
      r.scene.focus.ucs.SetFrame(AxisViewPlane(ucsView), ucsView);
      const V3 corner{1, 3, c.view == 7 ? 0.0 : 2.0};
      r.Add(LineModel(corner, {4, 3, 2}));
      r.Aim(corner + V3{0.02, 0.02, 0.02});
      TestHnd point(true);
      r.scene.Snap(drawing ? &point : nullptr, false);
      ASSERT_NE(r.Best(), nullptr) << c.what;
      EXPECT_NE(r.Best()->flags & kPickPointMask, 0) << c.what;
      r.event->Draw(*r.vpt);
      const Vec2<double> at = r.vpt->WorldToScreen(r.event->GetSnapPos());
      std::vector<std::string> markers;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // that picks the markers out of the other recorded drawing calls.
      for (const std::string& call : r.vpt->calls)
        if (call.rfind("Point3D", 0) == 0) markers.push_back(call);
      ASSERT_EQ(markers.size(), 1u) << c.what;
      V3 m{0, 0, 0};
      ASSERT_EQ(std::sscanf(markers[0].c_str(), "Point3D %lf %lf %lf", &m.x, &m.y, &m.z), 3);
      const Vec2<double> drawn = r.vpt->WorldToScreen(m);
      EXPECT_NEAR(drawn.x, at.x, 1e-6) << c.what << (drawing ? " drawing" : " hover");
      EXPECT_NEAR(drawn.y, at.y, 1e-6) << c.what << (drawing ? " drawing" : " hover");
    }
  }
}

TEST(Snap, TheLookUnderTheCursorFindsTheFace) {
  SnapRig r;
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  r.Add(m.release());
  r.vpt->SetPerspective();
  r.Aim({2, 2, 0});
  // A result is put in beforehand so that the null check further down proves that the look itself
  // drops it.
  r.event->snaps.Set(new EventSnaps<double>(CSys<double>(), *r.event));
  // The caller owns the returned pick, which stays valid after the event has lost its snap result.
  std::unique_ptr<EventPick> pick(r.scene.PickUnderCursor());
  ASSERT_NE(pick, nullptr);
  EXPECT_NE(pick->flags & kPickPolygon, 0);
  EXPECT_TRUE(pick->HasGeomPick());
  EXPECT_EQ(r.event->snaps.Get(), nullptr);
  EXPECT_EQ(r.event->constraint.Get(), nullptr);
  // Nothing under the cursor: none.
  r.Aim({20, 20, 0});
  EXPECT_EQ(std::unique_ptr<EventPick>(r.scene.PickUnderCursor()), nullptr);
}

}  // namespace
