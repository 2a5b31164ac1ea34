#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/RayDCell.h"
#include "cell/TagInt.h"
#include "element/ScreenPick.h"
#include "support/SnapScene.h"
#include "support/TestCsTool.h"

namespace {

using V3 = Vec3<double>;

const CSys<double> kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

void ExpectFrame(const CSys<double>& f, const CSys<double>& want) {
  EXPECT_EQ(f.xAxis, want.xAxis);
  EXPECT_EQ(f.yAxis, want.yAxis);
  EXPECT_EQ(f.zAxis, want.zAxis);
  EXPECT_EQ(f.origin, want.origin);
}

}  // namespace

TEST(CsTool, RegistryEntersTheConstructionBaseUnderTheSubToolBase) {
  // CRC-64/WE of "CsTool" and of "BTool".
  EXPECT_EQ(CsTool::kClassId, 0xb7ac79c6e1e21463ull);
  EXPECT_EQ(BTool::kClassId, 0x3e2c45808c5b18abull);
  EXPECT_STREQ(ClassRegistry::GetName(CsTool::kClassId), "CsTool");
  EXPECT_TRUE(ClassRegistry::IsKindOf(CsTool::kClassId, BTool::kClassId));
  EXPECT_TRUE(ClassRegistry::IsKindOf(CsTool::kClassId, Tool<double>::kClassId));
  Cell* made = ClassRegistry::Create(CsTool::kClassId);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), HCell::kClassId);
  delete made;
}

TEST(CsTool, NewToolIsIdleWithItsMembersInOrder) {
  TestCsTool t;
  const char* names[] = {"Fix",         "Phase",     "Def",      "WorkUcs",   "ToolRayCs",
                         "ToolRayBuff", "DepthType", "Depth",    "DepthButt", "ThickBool",
                         "ThickSide",   "ThickVal",  "OrientHV", "VType"};
  ASSERT_EQ(t.GetMemberCount(), 14);
  for (std::int32_t i = 0; i < 14; ++i) EXPECT_STREQ(t.GetMember(i)->GetName().GetText(), names[i]);
  // A second build adds nothing.
  t.BuildMembers();
  EXPECT_EQ(t.GetMemberCount(), 14);
  for (std::int32_t i = CsTool::kThickBool; i <= CsTool::kOrientHV; ++i)
    EXPECT_TRUE(t.GetMember(i)->IsAlias());
  EXPECT_EQ(t.GetPhase(), 0);
  EXPECT_EQ(t.GetDepthType(), -1);
  EXPECT_EQ(t.Ray().origin, (V3{0, 0, 0}));
  EXPECT_EQ(t.Ray().direction, (V3{1, 0, 0}));
  EXPECT_TRUE(static_cast<const BoolCell*>(t.MemberTagAt(CsTool::kDepthButt)->GetValue())->value);
  EXPECT_EQ(t.WorkUcs().GetViewIndex(), -1);
  EXPECT_FALSE(t.HasContent());
  EXPECT_TRUE(t.IsConstruction());
  EXPECT_EQ(t.FrameNow(), nullptr);
  EXPECT_EQ(t.GetOriginHandle(), nullptr);
  CSys<double> f({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 1});
  EXPECT_FALSE(t.GetFrame(f));
  ExpectFrame(f, kIdentity);
}

TEST(CsTool, ResetDefaultsWorksOnThePlaneInPlace) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  BUcs* plane = &t.WorkUcs();
  t.SetDepthType(1);
  t.SetDepth(4);
  t.SetFix(1);
  t.Ray() = {{3, 4, 0}, {0, 1, 0}};
  t.ClearChangedRec();
  t.ResetDefaults();
  EXPECT_EQ(&t.WorkUcs(), plane);
  EXPECT_EQ(t.GetDepthType(), -1);
  EXPECT_EQ(t.GetDepth(), 0);
  EXPECT_EQ(t.GetFix(), 0);
  EXPECT_EQ(t.Ray().origin, (V3{0, 0, 0}));
  EXPECT_EQ(t.Ray().direction, (V3{1, 0, 0}));
  for (std::int32_t i :
       {CsTool::kPhase, CsTool::kToolRayCs, CsTool::kDepthType, CsTool::kDepth, CsTool::kDepthButt})
    EXPECT_TRUE(t.MemberTagAt(i)->IsChanged()) << i;
  EXPECT_TRUE(t.IsChanged());
}

// An idle press begins at the snapped point: the top view's cursor over
// (1, 0, 2) lies at plane (1, 2). "Fix" 0 turns the direction back to the
// plane's X; "Fix" 1 keeps the one before.
TEST(CsTool, IdlePressBeginsAtTheSnappedPointAndALaterPressGoesOn) {
  struct Row {
    std::int32_t fix;
    V3 direction, worldX;
  };
  for (const Row& row : {Row{0, {1, 0, 0}, {1, 0, 0}}, Row{1, {0, 1, 0}, {0, 0, 1}}}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    t.SetFix(row.fix);
    t.Ray().direction = {0, 1, 0};
    EXPECT_EQ(rig.Press({1, 0, 2}), 6);
    EXPECT_EQ(t.Ray().origin, (V3{1, 2, 0}));
    EXPECT_EQ(t.Ray().direction, row.direction);
    CSys<double> f;
    ASSERT_TRUE(t.GetFrame(f));
    EXPECT_EQ(f.origin, (V3{1, 0, 2}));
    EXPECT_EQ(f.xAxis, row.worldX);
    EXPECT_EQ(f.zAxis, (V3{0, 1, 0}));
    EXPECT_EQ(f.yAxis, Cross(f.xAxis, f.zAxis));
    EXPECT_EQ(t.GetPhase(), 1);
    ASSERT_NE(t.GetOriginHandle(), nullptr);
    EXPECT_EQ(t.GetOriginHandle()->position, (V3{0, 0, 0}));
    EXPECT_EQ(rig.Press({5, 0, 5}), 7);
    // Going on moves no origin.
    EXPECT_EQ(t.Ray().origin, (V3{1, 2, 0}));
    rig.Aim({5, 0, 5}, 1);
    EXPECT_EQ(t.OnRelease(*rig.event, rig.scene), 0);
  }
}

// The view plane is y = 0 while the working plane lies at y = 3: the
// snapped point is carried onto the working plane.
TEST(CsTool, PressOffTheWorkingPlaneStoresTheOriginOnThePlane) {
  CsToolRig rig;
  rig.tool.WorkUcs().frame.origin = {0, 3, 0};
  EXPECT_EQ(rig.Press({1, 0, 2}), 6);
  EXPECT_EQ(rig.tool.Ray().origin, (V3{1, 2, 0}));
  CSys<double> f;
  ASSERT_TRUE(rig.tool.GetFrame(f));
  EXPECT_EQ(f.origin, (V3{1, 3, 2}));
}

TEST(CsTool, OffPlaneOriginHoldsUntilTheNextFrameUpdate) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  t.SetOriginPoint({1, 5, 2});
  ASSERT_NE(t.FrameNow(), nullptr);
  EXPECT_EQ(t.FrameNow()->origin, (V3{1, 5, 2}));
  EXPECT_EQ(t.Ray().origin, (V3{1, 2, 0}));
  EXPECT_TRUE(t.MemberTagAt(CsTool::kToolRayCs)->IsChanged());
  ASSERT_TRUE(t.UpdateFrame());
  EXPECT_EQ(t.FrameNow()->origin, (V3{1, 0, 2}));
}

TEST(CsTool, DirectionsAreStoredInThePlaneAndNoneBecomesX) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  // Along the normal: nothing left in the plane.
  t.SetDirection({0, 5, 0});
  EXPECT_EQ(t.Ray().direction, (V3{0, 0, 0}));
  ASSERT_TRUE(t.UpdateFrame());
  EXPECT_EQ(t.Ray().direction, (V3{1, 0, 0}));
  EXPECT_EQ(t.FrameNow()->xAxis, (V3{1, 0, 0}));
  // World (3, 7, 4) is plane (3, 4) and normal 7: the unit in-plane part.
  t.SetDirection({3, 7, 4});
  EXPECT_EQ(t.Ray().direction, (V3{0.6, 0.8, 0}));
  t.SetOriginAndTarget({1, 9, 1}, {1, 9, 3});
  EXPECT_EQ(t.Ray().origin, (V3{1, 1, 0}));
  EXPECT_EQ(t.Ray().direction, (V3{0, 1, 0}));
  ASSERT_TRUE(t.UpdateFrame());
  EXPECT_EQ(t.FrameNow()->origin, (V3{1, 0, 1}));
  EXPECT_EQ(t.FrameNow()->xAxis, (V3{0, 0, 1}));
  t.ShiftOrigin({0.5, -1});
  EXPECT_EQ(t.Ray().origin, (V3{0.5, 2, 0}));
}

TEST(CsTool, UnsetPlaneChangesNothingAndAnswersTheIdentityFrame) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  t.WorkUcs().viewIndex = -1;
  t.ClearChangedRec();
  t.SetOriginPoint({1, 2, 3});
  t.SetDirection({0, 0, 1});
  t.SetOriginAndTarget({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(t.Ray().origin, (V3{0, 0, 0}));
  EXPECT_EQ(t.Ray().direction, (V3{1, 0, 0}));
  EXPECT_FALSE(t.MemberTagAt(CsTool::kToolRayCs)->IsChanged());
  CSys<double> f;
  f.origin = {7, 7, 7};
  EXPECT_FALSE(t.GetFrame(f));
  ExpectFrame(f, kIdentity);
  // A press still answers that it began, but sets no origin.
  EXPECT_EQ(rig.Press({1, 0, 2}), 6);
  EXPECT_EQ(t.Ray().origin, (V3{0, 0, 0}));
  EXPECT_FALSE(t.HasContent());
}

TEST(CsTool, NextPickWithoutHandlesAnswersTwoEmptySlotsThenFalse) {
  TestCsTool t;
  HndLegLink link(t.AddPoint({1, 2, 3}, 0, 0).GetPickLink());
  t.legs.clear();
  PickState state{};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(t.NextPick(link, state, 0));
    EXPECT_EQ(link.Get(), nullptr);
  }
  EXPECT_FALSE(t.NextPick(link, state, 0));
  EXPECT_EQ(state[0], 2);
}

// The kind's point first, then the base's origin and depth handles.
TEST(CsTool, NextPickForwardsPastTheKindsOwnLegs) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  t.SetDepthType(1);
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  ASSERT_NE(t.GetDepthHandle(), nullptr);
  std::vector<const HndLeg*> seen;
  HndLegLink link;
  PickState state{};
  while (t.NextPick(link, state, 0)) seen.push_back(link.Get());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], t.GetStartHandle());
  EXPECT_EQ(seen[1], t.GetOriginHandle());
  EXPECT_EQ(seen[2], t.GetDepthHandle());
  EXPECT_EQ(state[0], 3);
}

// The front plane (normal (0, 0, -1)) seen in a parallel view turned 30
// degrees: neither face-on nor edge-on. "Depth" 3 puts the depth handle at
// the first point (1, 2, 0) plus 3 along the normal.
TEST(CsTool, DepthTypeZeroHidesTheDepthHandleAndOneShowsIt) {
  for (std::int32_t type : {0, 1}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    rig.vpt->SetAxisView(5);
    rig.SetPlane(AxisViewPlane(5), 5);
    t.SetDepthType(type);
    t.SetDepth(3);
    ASSERT_EQ(rig.Press({1, 2, 0}), 6);
    DepthHnd* d = t.GetDepthHandle();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->position, (V3{1, 2, -3}));
    EXPECT_EQ(d->visible, type);
    EXPECT_EQ(d->valueLink.Get(), t.MemberTagAt(CsTool::kDepth));
    EXPECT_EQ(d->priority, 1);
    rig.vpt->SetTiltedParallel(30);
    rig.Aim(d->position, 3);
    ASSERT_EQ(PlaneRelation(*rig.vpt, t.WorkUcs().GetCSys()), 2);
    const HndLegLink picked = HndLeg::Pick(t, *rig.event, t.WorkUcs());
    EXPECT_EQ(picked.Get() == d, type == 1);
    RecordingVpt drawn;
    drawn.viewType = 7;
    drawn.viewPlane = rig.vpt->viewPlane;
    EXPECT_EQ(d->Draw(drawn, 3), type == 1);
  }
}

// A value leg whose "Adjust" is 1: a drag without Ctrl moves the leg, with
// Ctrl it changes the number (a plain one: the travel itself, 2).
TEST(CsTool, AdjustOneChangesTheValueOnlyWithCtrl) {
  for (std::int32_t bits : {0, 2}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    ASSERT_EQ(rig.Press({1, 0, 2}), 6);
    HndLeg& leg = t.AddDepthValueLeg({6, 0, 6}, 1, 1);
    t.SetDepth(1);
    ASSERT_EQ(rig.Press({6, 0, 6}, bits), 7);
    ASSERT_EQ(t.hot.Get(), &leg);
    EXPECT_EQ(rig.Drag({8, 0, 6}, bits), 0);
    if (bits == 0) {
      EXPECT_EQ(t.GetDepth(), 1);
      EXPECT_EQ(leg.position, (V3{8, 0, 6}));
    } else {
      EXPECT_DOUBLE_EQ(t.GetDepth(), 3);
      EXPECT_EQ(leg.position, (V3{6, 0, 6}));
    }
  }
}

TEST(CsTool, AfterDeactivateTheNextPressStartsAfresh) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  t.SetDepthType(1);
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  HndLegLink origin(t.GetOriginHandle()->GetPickLink());
  HndLegLink depth(t.GetDepthHandle()->GetPickLink());
  ASSERT_EQ(rig.Press({0, 0, 0}), 7);
  ASSERT_NE(t.hot.Get(), nullptr);
  t.Deactivate();
  EXPECT_EQ(t.GetPhase(), 0);
  EXPECT_FALSE(t.MemberTagAt(CsTool::kPhase)->IsChanged());
  EXPECT_EQ(t.FrameNow(), nullptr);
  EXPECT_EQ(origin.Get(), nullptr);
  EXPECT_EQ(depth.Get(), nullptr);
  EXPECT_EQ(t.hot.Get(), nullptr);
  EXPECT_EQ(rig.Press({4, 0, 3}), 6);
  CSys<double> f;
  ASSERT_TRUE(t.GetFrame(f));
  EXPECT_EQ(f.origin, (V3{4, 0, 3}));
  ASSERT_NE(t.GetOriginHandle(), nullptr);
  ASSERT_NE(t.GetDepthHandle(), nullptr);
  EXPECT_EQ(t.GetDepthHandle()->position, (V3{4, 0, 3}));
}

// The origin point at (1, 0, 2) and a second point at (4, 0, 2); the
// dragged point goes to the cursor. Moving all, every other leg follows by
// the same offset and the construction origin follows the origin point.
TEST(CsTool, MoveAllDragsEveryLegAndTheOriginFollowsItsPoint) {
  struct Row {
    std::int32_t fix;
    V3 from, to;
    V3 start, second, rayOrigin;
  };
  const Row rows[] = {
      // "Fix" on: dragging the second point moves all.
      {1, {4, 0, 2}, {5, 0, 3}, {2, 0, 3}, {5, 0, 3}, {2, 3, 0}},
      // "Fix" off: the second point moves alone.
      {0, {4, 0, 2}, {5, 0, 3}, {1, 0, 2}, {5, 0, 3}, {1, 2, 0}},
      // "Fix" off, the origin point itself: all the same.
      {0, {1, 0, 2}, {0, 0, 4}, {0, 0, 4}, {3, 0, 4}, {0, 4, 0}},
  };
  for (const Row& row : rows) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    ASSERT_EQ(rig.Press({1, 0, 2}), 6);
    CsHnd& second = t.AddPoint({4, 0, 2}, 0, TestCsTool::kStartRank);
    const V3 plane0 = t.GetOriginHandle()->position;
    t.SetFix(row.fix);
    EXPECT_EQ(rig.Gesture({row.from, row.to}), (std::vector<std::int32_t>{7, 0, 0}));
    EXPECT_EQ(t.GetStartHandle()->position, row.start);
    EXPECT_EQ(second.position, row.second);
    EXPECT_EQ(t.Ray().origin, row.rayOrigin);
    const bool all = row.start != V3{1, 0, 2};
    EXPECT_EQ(t.GetOriginHandle()->position, all ? plane0 + (row.to - row.from) : plane0);
    CSys<double> f;
    ASSERT_TRUE(t.GetFrame(f));
    EXPECT_EQ(f.origin, row.start);
  }
}

// Seen edge-on from the front, the top plane is dragged up by 1.5: the
// legs go with it, the depth handle stays and "Depth" drops by 1.5.
TEST(CsTool, PlaneDragMovesTheLegsAndLowersTheDepth) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  t.SetDepthType(1);
  t.SetDepth(5);
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  ASSERT_EQ(t.GetDepthHandle()->position, (V3{1, 5, 2}));
  rig.vpt->SetAxisView(5);
  rig.Aim({0, 0, 0}, 3);
  ASSERT_EQ(HndLeg::Pick(t, *rig.event, t.WorkUcs()).Get(), t.GetOriginHandle());
  EXPECT_EQ(rig.Gesture({{0, 0, 0}, {0.2, 1.5, 0}}), (std::vector<std::int32_t>{7, 0, 0}));
  EXPECT_EQ(t.WorkUcs().GetCSys().origin, (V3{0, 1.5, 0}));
  EXPECT_EQ(t.GetStartHandle()->position, (V3{1, 1.5, 2}));
  EXPECT_EQ(t.GetOriginHandle()->position, (V3{0, 1.5, 0}));
  EXPECT_DOUBLE_EQ(t.GetDepth(), 3.5);
  EXPECT_EQ(t.GetDepthHandle()->position, (V3{1, 5, 2}));
  CSys<double> f;
  ASSERT_TRUE(t.GetFrame(f));
  EXPECT_EQ(f.origin, (V3{1, 1.5, 2}));
}

// The top plane's construction frame at (1, 0, 2): X (1, 0, 0), Y (0, 0, 1);
// half a unit per pixel. The first glyph flag decides.
TEST(CsHnd, GlyphOfTheFirstFlagScaledToThePixel) {
  struct Row {
    std::int32_t flags;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {0x10 | 0x1, {"Line3D -3 0 2 5 0 2 | 7", "Line3D 1 0 -2 1 0 6 | 7"}},
      {0x4 | 0x8, {"Line3D -3 0 2.75 5 0 2.75 | 7", "Line3D -3 0 1.25 5 0 1.25 | 7"}},
      {0x8 | 0x1, {"Line3D 1.75 0 -2 1.75 0 6 | 7", "Line3D 0.25 0 -2 0.25 0 6 | 7"}},
      {0x1 | 0x2, {"Line3D 1 0 -1 1 0 5 | 7"}},
      {0x2, {"Line3D -2 0 2 4 0 2 | 7"}},
      {CsHnd::kOrigin, {"Point3D 1 0 2 | 4 7"}},
  };
  for (const Row& row : rows) {
    CsToolRig rig;
    ASSERT_EQ(rig.Press({1, 0, 2}), 6);
    CsHnd leg(rig.tool, {1, 0, 2}, row.flags);
    RecordingVpt vpt;
    vpt.pixelSize = 0.5;
    EXPECT_TRUE(leg.Draw(vpt, 7));
    EXPECT_EQ(vpt.calls, row.calls) << row.flags;
    vpt.calls.clear();
    leg.visible = 0;
    EXPECT_FALSE(leg.Draw(vpt, 7));
    leg.visible = 1;
    rig.tool.WorkUcs().viewIndex = -1;
    EXPECT_FALSE(leg.Draw(vpt, 7));
    EXPECT_TRUE(vpt.calls.empty());
  }
}

// A single-point drag of a point carrying both direction bits turns the
// construction direction from the point towards the first leg (the origin
// point at (1, 0, 2)); one bit alone changes nothing.
TEST(CsHnd, BothDirectionBitsTurnTheDirectionTowardsTheFirstLeg) {
  const double h = std::sqrt(0.5);
  struct Row {
    std::int32_t flags;
    V3 direction;
  };
  for (const Row& row :
       {Row{CsHnd::kDirA | CsHnd::kDirB, {-h, -h, 0}}, Row{CsHnd::kDirB, {1, 0, 0}}}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    ASSERT_EQ(rig.Press({1, 0, 2}), 6);
    t.AddPoint({4, 0, 2}, row.flags, TestCsTool::kStartRank);
    rig.Gesture({{4, 0, 2}, {4, 0, 5}});
    EXPECT_NEAR(t.Ray().direction.x, row.direction.x, 1e-15);
    EXPECT_NEAR(t.Ray().direction.y, row.direction.y, 1e-15);
    EXPECT_EQ(t.Ray().direction.z, 0);
    EXPECT_EQ(t.Ray().origin, (V3{1, 2, 0}));
  }
}

// Seen face-on the plane cannot be dragged along its normal.
TEST(OriginHnd, FaceOnViewRefusesThePlaneDrag) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  OriginHnd* o = t.GetOriginHandle();
  ASSERT_NE(o, nullptr);
  rig.Aim({0, 3, 0}, 2);
  o->DragTo(*rig.event);
  EXPECT_EQ(t.WorkUcs().GetCSys().origin, (V3{0, 0, 0}));
  EXPECT_EQ(o->position, (V3{0, 0, 0}));
  EXPECT_EQ(t.GetStartHandle()->position, (V3{1, 0, 2}));
}

// A line model ending at (1.2, 0, 2): the press near it begins at its end,
// a drag of the origin point near its other end lands there and records the
// pick, and the release snaps nothing.
TEST(CsTool, EveryPointTakenIsSnappedButNotTheRelease) {
  CsToolRig rig;
  auto* w = new SnapBWrap(&rig.scene, nullptr, CSys<double>());
  w->kind = 3;
  w->cache.model.Set(LineModel({1.2, 0, 2}, {4, 0, 2}));
  rig.scene.wraps.Append(w);
  TestCsTool& t = rig.tool;
  EXPECT_EQ(rig.Press({1, 0, 2}), 6);
  CSys<double> f;
  ASSERT_TRUE(t.GetFrame(f));
  EXPECT_EQ(f.origin, (V3{1.2, 0, 2}));
  EXPECT_EQ(t.GetStartHandle()->position, (V3{1.2, 0, 2}));
  EXPECT_EQ(rig.Press({1.2, 0, 2}), 7);
  ASSERT_EQ(t.hot.Get(), t.GetStartHandle());
  EXPECT_EQ(rig.Drag({3.9, 0, 2.1}), 0);
  EXPECT_EQ(t.GetStartHandle()->position, (V3{4, 0, 2}));
  EXPECT_NE(t.GetStartHandle()->pick.Get(), nullptr);
  rig.Aim({3.9, 0, 2.1}, 1);
  ASSERT_EQ(rig.event->snaps.Get(), nullptr);
  EXPECT_EQ(t.OnRelease(*rig.event, rig.scene), 0);
  EXPECT_EQ(rig.event->snaps.Get(), nullptr);
  EXPECT_EQ(t.GetStartHandle()->position, (V3{4, 0, 2}));
}

// A new origin marks the listeners of "Depth" only while depth is in use.
TEST(CsTool, NewOriginMarksTheDepthListenersOnlyWithDepthInUse) {
  for (std::int32_t type : {-1, 0}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    TestCsTool other;
    Tag& follower = *other.MemberTagAt(CsTool::kDepth);
    Tag::Link(follower, *t.MemberTagAt(CsTool::kDepth));
    t.SetDepthType(type);
    t.ClearChangedRec();
    other.ClearChangedRec();
    t.SetOriginPoint({1, 0, 2});
    EXPECT_TRUE(t.MemberTagAt(CsTool::kToolRayCs)->IsChanged());
    EXPECT_EQ(follower.IsChanged(), type != -1) << type;
  }
}

// The toggle joins the tool's button row, made bound to the store's
// "ToolButtons"; "Fix" takes the store's value and a press reaches both.
TEST(CsTool, FixButtonLinksFixBothWaysAndJoinsTheButtonRow) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  Opt& store = *OptHolder().Get();
  Tag& global = *store.MemberTag(Opt::kFix);
  static_cast<IntCell*>(global.GetValue())->Set(1);
  t.AddFixButton(global);
  EXPECT_EQ(t.GetFix(), 1);
  ButGroup<double>* row = t.buttons.groupLinks[BarButtons::kRowGroup].Get();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->visibility.Get(), store.MemberTag(Opt::kToolButtons));
  ASSERT_EQ(row->GetCount(), 1);
  ASSERT_EQ(t.fixButton.Get(), (*row)[0]);
  EXPECT_STREQ(t.fixButton.Get()->Label(), "Fix");
  t.ClearChangedRec();
  global.ClearChangedRec();
  t.fixButton.Get()->Press();
  EXPECT_EQ(t.GetFix(), 0);
  EXPECT_TRUE(global.IsChanged());
  // Depth in use with "DepthButt" keeps this row: no second one.
  t.SetDepthType(1);
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  EXPECT_EQ(t.buttons.groups.GetCount(), 1);
}

TEST(CsTool, DepthInUseMakesTheButtonRowOnlyWithDepthButt) {
  for (bool butt : {false, true}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    t.SetDepthType(0);
    static_cast<BoolCell*>(t.MemberTagAt(CsTool::kDepthButt)->GetValue())->value = butt;
    ASSERT_EQ(rig.Press({1, 0, 2}), 6);
    EXPECT_EQ(t.buttons.groupLinks[BarButtons::kRowGroup].Get() != nullptr, butt);
  }
}

// Points (1, 0, 2) and (4, 0, 5) lie at plane (1, 2) and (4, 5): seen
// edge-on from the front, the plane handle traces that box across the plane
// and the depth handle the same raised by "Depth" 2; in an oblique view the
// depth handle is a diamond of 10 pixels with a line down to the plane.
TEST(CsTool, RefreshBoundsThePointsAndTheLegsTraceThem) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  t.SetDepthType(1);
  t.SetDepth(2);
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  t.AddPoint({4, 0, 5}, 0, 0);
  t.SetChanged();
  t.ClearChangedRec();
  ASSERT_TRUE(t.handleBox.valid);
  EXPECT_EQ(t.handleBox.min, (Vec2<double>{1, 2}));
  EXPECT_EQ(t.handleBox.max, (Vec2<double>{4, 5}));
  RecordingVpt front;
  front.viewType = 5;
  front.viewPlane = AxisViewPlane(5);
  front.pixelSize = 0.5;
  EXPECT_TRUE(t.GetOriginHandle()->Draw(front, 3));
  EXPECT_TRUE(t.GetDepthHandle()->Draw(front, 7));
  EXPECT_EQ(front.calls,
            (std::vector<std::string>{"Line3D 1 0 2 4 0 5 | 3", "Line3D 1 2 2 4 2 5 | 7"}));
  RecordingVpt oblique;
  oblique.viewType = 7;
  oblique.viewPlane = CSys<double>({1, 0, 0}, {0, 0.8, -0.6}, {0, 0.6, 0.8}, {0, 0, 0});
  oblique.pixelSize = 0.5;
  EXPECT_FALSE(t.GetOriginHandle()->Draw(oblique, 3));
  EXPECT_TRUE(t.GetDepthHandle()->Draw(oblique, 7));
  EXPECT_EQ(oblique.calls,
            (std::vector<std::string>{"Line3D 6 2 2 1 2 7 | 7", "Line3D 1 2 7 -4 2 2 | 7",
                                      "Line3D -4 2 2 1 2 -3 | 7", "Line3D 1 2 -3 6 2 2 | 7",
                                      "Line3D 1 2 2 1 0 2 | 2"}));
}

// A move takes the leg under the cursor as the hot handle and snaps the
// event for the preview.
TEST(CsTool, MoveTakesTheLegUnderTheCursorAndSnaps) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  ASSERT_EQ(rig.Press({1, 0, 2}), 6);
  CsHnd& second = t.AddPoint({4, 0, 2}, 0, 0);
  rig.Aim({4.2, 0, 2}, 3);
  rig.event->snaps.Clear();
  EXPECT_EQ(t.OnMove(*rig.event, rig.scene), 0);
  EXPECT_EQ(t.hot.Get(), &second);
  EXPECT_NE(rig.event->snaps.Get(), nullptr);
  EXPECT_EQ(second.position, (V3{4, 0, 2}));
}

// In perspective the scene snaps on its own plane (z = 0) while the tool's
// lies at z = 3 (the front plane moved): a dragged point is carried onto it
// along the normal.
TEST(CsHnd, DraggedPointIsKeptOnTheToolsPlane) {
  CsToolRig rig;
  TestCsTool& t = rig.tool;
  rig.vpt->SetPerspective();
  rig.SetPlane(AxisViewPlane(5), 5);
  t.WorkUcs().frame.origin = {0, 0, 3};
  const V3 eye = rig.vpt->eyePoint;
  auto at = [&](std::int32_t type, const V3& p) {
    rig.event->At(type, *rig.vpt, eye, Unit(p - eye));
  };
  at(0, {1, 1, 0});
  ASSERT_EQ(t.OnPress(*rig.event, rig.scene), 6);
  t.ClearChangedRec();
  CsHnd& second = t.AddPoint({2, 2, 3}, 0, TestCsTool::kStartRank + 1);
  at(0, {2, 2, 3});
  ASSERT_EQ(t.OnPress(*rig.event, rig.scene), 7);
  ASSERT_EQ(t.hot.Get(), &second);
  t.ClearChangedRec();
  at(2, {3, 2, 0});
  EXPECT_EQ(t.OnDrag(*rig.event, rig.scene), 0);
  // Through the eye's ray: exact only to rounding across the plane.
  EXPECT_NEAR(second.position.x, 3, 1e-12);
  EXPECT_NEAR(second.position.y, 2, 1e-12);
  EXPECT_EQ(second.position.z, 3);
}

// The top plane seen edge-on; the depth handle 2 above the first point
// (1, 0, 2). Dragged up to 4.5 in the front view (the cursor's height), and
// in perspective to 3, where the eye's ray crosses the line up from the
// point.
TEST(DepthHnd, DragSetsTheDepthAboveTheFirstPoint) {
  struct Row {
    bool perspective;
    V3 to;
    double depth;
  };
  for (const Row& row : {Row{false, {1, 4.5, 0}, 4.5}, Row{true, {1, 3, 2}, 3}}) {
    CsToolRig rig;
    TestCsTool& t = rig.tool;
    t.SetDepthType(1);
    t.SetDepth(2);
    ASSERT_EQ(rig.Press({1, 0, 2}), 6);
    DepthHnd* d = t.GetDepthHandle();
    ASSERT_EQ(d->position, (V3{1, 2, 2}));
    if (row.perspective) {
      rig.vpt->SetPerspective();
      const V3 eye = rig.vpt->eyePoint;
      rig.event->At(0, *rig.vpt, eye, Unit(d->position - eye));
      ASSERT_EQ(t.OnPress(*rig.event, rig.scene), 7);
      t.ClearChangedRec();
      rig.event->At(2, *rig.vpt, eye, Unit(row.to - eye));
      EXPECT_EQ(t.OnDrag(*rig.event, rig.scene), 0);
      t.ClearChangedRec();
    } else {
      rig.vpt->SetAxisView(5);
      EXPECT_EQ(rig.Gesture({{1, 2, 0}, row.to}), (std::vector<std::int32_t>{7, 0, 0}));
    }
    ASSERT_EQ(t.hot.Get(), d);
    EXPECT_NEAR(t.GetDepth(), row.depth, 1e-12);
    EXPECT_NEAR(d->position.y, row.depth, 1e-12);
    EXPECT_EQ(d->position.x, 1);
    EXPECT_EQ(d->position.z, 2);
  }
}
