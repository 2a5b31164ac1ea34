#include <gtest/gtest.h>

#include "element/EventSnaps.h"
#include "scene/BUcs.h"
#include "scene/PosHnd.h"
#include "scene/UcsConstr.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;

// An event in vpt's view whose only snap candidate lies at snapped.
void SnapAt(TestEvent& e, TestViewport& vpt, const V3& snapped) {
  e.At(2, vpt, {0, 0, 50}, vpt.viewDir);
  e.snaps.Set(new EventSnaps<double>(CSys<double>(), e));
  e.snaps.Get()->AddCandidate(EventSnaps<double>::Hold(new EventPick(0x8000, snapped, {}, 0, 0)));
}

}  // namespace

TEST(PosHnd, FollowsTheSnapAndKeepsThePositionWithoutOne) {
  TestViewport vpt;
  TestEvent e;
  e.At(2, vpt, {0, 0, 50}, vpt.viewDir);
  PosHnd<double> h;
  h.position = {7, 8, 9};
  h.UpdateFromEvent(e);  // no snap result
  EXPECT_EQ(h.position, (V3{7, 8, 9}));
  e.snaps.Set(new EventSnaps<double>(CSys<double>(), e));
  h.UpdateFromEvent(e);  // a result without a best pick
  EXPECT_EQ(h.position, (V3{7, 8, 9}));
  SnapAt(e, vpt, {1, 2, 3});
  h.UpdateFromEvent(e);  // no constraint: the snapped point as it is
  EXPECT_EQ(h.position, (V3{1, 2, 3}));
  EXPECT_TRUE(h.HasMoved());
}

// With an active constraint the drag keeps the start's depth: along the
// view axis (views 2 and 5 keep z, 0 and 3 x), along the plane normal in a
// free parallel view.
TEST(PosHnd, KeepsTheStartDepthUnderAnActiveConstraint) {
  BUcs ucs;
  ucs.SetFrame(CSys<double>({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {5, 0, 0}), 6);
  struct Row {
    int view;
    V3 expected;
  } rows[] = {{5, {1, 2, 30}}, {2, {1, 2, 30}}, {0, {10, 2, 3}}, {4, {1, 20, 3}}, {7, {10, 2, 3}}};
  for (const Row& r : rows) {
    TestViewport vpt;
    if (r.view == 7)
      vpt.SetTiltedParallel(30);
    else
      vpt.SetAxisView(r.view);
    TestEvent e;
    SnapAt(e, vpt, {1, 2, 3});
    e.viewType = r.view;
    e.constraint.Set(new UcsConstr<double>(&ucs));
    PosHnd<double> h;
    h.startPosition = {10, 20, 30};
    h.UpdateFromEvent(e);
    EXPECT_EQ(h.position, r.expected) << "view " << r.view;
  }
}

TEST(PosHnd, PerspectiveProjectsAlongThePickRayOntoThePlane) {
  BUcs ucs;
  ucs.SetFrame(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 4}), 6);
  TestViewport vpt;
  vpt.SetPerspective();
  TestEvent e;
  SnapAt(e, vpt, {1, 2, 3});
  e.constraint.Set(new UcsConstr<double>(&ucs));
  PosHnd<double> h;
  h.UpdateFromEvent(e);
  // The ray from the snapped point runs along +z and meets z = 4.
  EXPECT_EQ(h.position, (V3{1, 2, 4}));
}

TEST(PosHnd, DrawsAMarkerOnlyWhileShown) {
  RecordingVpt vpt;
  PosHnd<double> h;
  h.position = {1, 2, 3};
  EXPECT_TRUE(h.Draw(vpt, 7));
  h.visible = 0;
  EXPECT_FALSE(h.Draw(vpt, 6));
  ASSERT_EQ(vpt.calls.size(), 1u);
  EXPECT_EQ(vpt.calls[0], "Point3D 1 2 3 | 3 7");
}

TEST(Hnd, ResetBringsBackANewHandlesState) {
  BUcs ucs;
  PosHnd<double> h;
  h.visible = 0;
  h.priority = 5;
  h.constraint.Set(new UcsConstr<double>(&ucs));
  EventPick pick;
  h.pick = SSlave<EventPick>(pick.GetLink());
  h.Reset();
  EXPECT_EQ(h.visible, 1);
  EXPECT_EQ(h.priority, 0);
  EXPECT_EQ(h.GetConstraint(), nullptr);
  EXPECT_EQ(h.GetSnapPickLink().Get(), nullptr);
  EXPECT_EQ(h.GetUcs(), nullptr);
  EXPECT_FALSE(h.IsPoint());
}
