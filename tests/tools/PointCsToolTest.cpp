#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/RayDCell.h"
#include "cell/TagInt.h"
#include "geom/ViewAxis.h"
#include "options/Opt.h"
#include "scene/ButKinds.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "support/TestPointTool.h"
#include "tools/CsCloned.h"
#include "tools/PointCsTool.h"

namespace {

using V3 = Vec3<double>;

using topview::kTop;
using topview::Plane;

struct PointRig : CsToolRigOf<PointCsTool, TestPointNTool> {
  const BRay3<double>& Ray() {
    return static_cast<const RayDCell*>(tool.MemberTagAt(CsTool::kToolRayCs)->GetValue())->value;
  }
  V3 FrameOrigin() {
    CSys<double> f;
    EXPECT_TRUE(tool.GetFrame(f));
    return f.origin;
  }
};

void ExpectAt(const V3& got, const V3& want) {
  EXPECT_NEAR(Length(got - want), 0, 1e-12) << got.x << " " << got.y << " " << got.z;
}

std::vector<const HndLeg*> Enumerate(CsTool& t) {
  std::vector<const HndLeg*> seen;
  HndLegLink leg;
  PickState state{};
  while (t.NextPick(leg, state, 0)) seen.push_back(leg.Get());
  return seen;
}

}  // namespace

TEST(PointCsTool, RegisteredWithTheBaseMembersOnly) {
  // CRC-64/WE of the names.
  ExpectRegistryRows({{"PointCsTool", 0x5e70874fa2ee0270ull, 0xb7ac79c6e1e21463ull}});
  std::unique_ptr<Cell> made(ClassRegistry::Create(PointCsTool::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), PointCsTool::kClassId);
  auto& t = static_cast<PointCsTool&>(*made);
  ASSERT_EQ(t.GetMemberCount(), 13);
  EXPECT_STREQ(t.GetMember(12)->GetName().GetText(), "OrientHV");
  EXPECT_EQ(t.GetPhase(), 0);
  EXPECT_FALSE(t.HasStart());
  EXPECT_EQ(t.GetStartHandle(), nullptr);
}

// Fresh: the point slot, origin and depth, all empty, then false. Placed:
// the point, then the origin leg; no depth in use.
TEST(PointCsTool, EnumeratesThePointSlotThenTheBaseLegs) {
  PointRig rig;
  const std::vector<const HndLeg*> fresh = Enumerate(rig.tool);
  ASSERT_EQ(fresh.size(), 3u);
  for (const HndLeg* h : fresh) EXPECT_EQ(h, nullptr);
  rig.Press(Plane(2, 3));
  const std::vector<const HndLeg*> placed = Enumerate(rig.tool);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0], rig.tool.PointHandle());
  EXPECT_EQ(placed[1], rig.tool.GetOriginHandle());
  EXPECT_EQ(placed[2], nullptr);
}

// A click: the point at the snapped position, the frame at the plane's own
// origin and X axis, so the owner reads the point relative to the plane.
TEST(PointCsTool, ClickPlacesThePointAndKeepsTheFrameOnThePlaneOrigin) {
  PointRig rig;
  const std::vector<std::int32_t> answers = rig.Gesture({Plane(2, 3)});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], 6);
  EXPECT_EQ(rig.tool.GetPhase(), 1);
  ASSERT_TRUE(rig.tool.HasStart());
  const CsHnd* p = rig.tool.PointHandle();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(rig.tool.GetStartHandle(), p);
  ExpectAt(p->position, Plane(2, 3));
  ExpectAt(p->basePosition, Plane(2, 3));
  EXPECT_EQ(p->priority, 4);
  EXPECT_EQ(p->flags, 0);
  EXPECT_EQ(p->visible, 1);
  EXPECT_EQ(rig.tool.hot.Get(), p);
  ExpectAt(rig.Ray().origin, {0, 0, 0});
  ExpectAt(rig.Ray().direction, {1, 0, 0});
  ExpectAt(rig.FrameOrigin(), kTop.origin);
}

// A drag carries the point and the frame origin with it; every step
// answers 8.
TEST(PointCsTool, DragMovesThePointAndTheFrameOrigin) {
  PointRig rig;
  const std::vector<std::int32_t> answers = rig.Gesture({Plane(2, 3), Plane(4, 3), Plane(5, -1)});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[1], 8);
  EXPECT_EQ(answers[2], 8);
  ExpectAt(rig.tool.PointHandle()->position, Plane(5, -1));
  ExpectAt(rig.Ray().origin, {5, -1, 0});
  ExpectAt(rig.FrameOrigin(), Plane(5, -1));
  ExpectAt(rig.Ray().direction, {1, 0, 0});
}

// A held viewport button takes the drag: the point stays, the answer is
// still 8.
TEST(PointCsTool, DragHeldByAButtonMovesNothing) {
  PointRig rig;
  rig.Press(Plane(2, 3));
  rig.tool.AddFixButton(*OptHolder().Get()->MemberTag(Opt::kFix));
  ButGroup<double>* row = rig.tool.buttons.groupLinks[BarButtons::kRowGroup].Get();
  ASSERT_NE(row, nullptr);
  rig.tool.buttons.pressed = 1;
  row->pressed = 1;
  rig.tool.fixButton.Get()->held = 1;
  EXPECT_EQ(rig.Drag(Plane(6, 6)), 8);
  ExpectAt(rig.tool.PointHandle()->position, Plane(2, 3));
  ExpectAt(rig.FrameOrigin(), kTop.origin);
}

// Later presses: where the pick finds nothing (the point hidden) the point
// becomes hot and the drag shows and moves it; a leg that the pick finds
// stays hot instead: the origin leg, shown where the view sees the plane
// edge-on (the front view).
TEST(PointCsTool, LaterPressDragsThePointUnlessALegIsPicked) {
  PointRig rig;
  rig.Gesture({Plane(2, 3)});
  rig.Gesture({Plane(9, 9), Plane(8, 9)});
  ExpectAt(rig.tool.PointHandle()->position, Plane(8, 9));
  rig.tool.PointHandle()->visible = 0;
  EXPECT_EQ(rig.Press(Plane(-9, 9)), 7);
  EXPECT_EQ(rig.tool.hot.Get(), rig.tool.PointHandle());
  EXPECT_EQ(rig.Drag(Plane(7, 8)), 8);
  EXPECT_EQ(rig.tool.PointHandle()->visible, 1);
  ExpectAt(rig.tool.PointHandle()->position, Plane(7, 8));
  ExpectAt(rig.FrameOrigin(), Plane(7, 8));

  PointRig other;
  other.Gesture({Plane(2, 3)});
  other.vpt->SetAxisView(5);
  const OriginHnd* origin = other.tool.GetOriginHandle();
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(other.Press(origin->position), 7);
  EXPECT_EQ(other.tool.hot.Get(), origin);
  ExpectAt(other.tool.PointHandle()->position, Plane(2, 3));
}

TEST(PointCsTool, DeactivateDropsThePointAndANewPressStartsAgain) {
  PointRig rig;
  rig.Gesture({Plane(2, 3), Plane(4, 4)});
  rig.tool.Deactivate();
  EXPECT_FALSE(rig.tool.HasStart());
  EXPECT_EQ(rig.tool.GetPhase(), 0);
  EXPECT_EQ(rig.tool.hot.Get(), nullptr);
  EXPECT_EQ(rig.Press(Plane(-1, 2)), 6);
  ExpectAt(rig.tool.PointHandle()->position, Plane(-1, 2));
  ExpectAt(rig.FrameOrigin(), kTop.origin);
}

TEST(CsCloned, RegisteredWithItsThreeMembersAndDefaults) {
  // CRC-64/WE of the names.
  ExpectRegistryRows({{"CsCloned", 0xfe39b88e4db009c8ull, 0x3c9b5c209794d713ull}});
  std::unique_ptr<Cell> made(ClassRegistry::Create(CsCloned::kClassId));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), CsCloned::kClassId);
  auto& c = static_cast<CsCloned&>(*made);
  ASSERT_EQ(c.GetMemberCount(), 3);
  const char* names[] = {"Enabled", "Cloned", "Count"};
  const std::int32_t defaults[] = {0, 0, 1};
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(c.GetMember(i)->GetName().GetText(), names[i]);
    EXPECT_EQ(c.Get(i), defaults[i]) << names[i];
  }
  // A second build adds nothing.
  c.BuildMembers();
  EXPECT_EQ(c.GetMemberCount(), 3);
  // The reset marks each member changed.
  for (std::int32_t i = 0; i < 3; ++i)
    static_cast<IntCell*>(c.GetPersistentMember(i)->GetValue())->Set(7);
  c.ClearChangedRec();
  c.ResetDefaults();
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c.Get(i), defaults[i]) << names[i];
    EXPECT_TRUE(c.GetPersistentMember(i)->IsChanged()) << names[i];
  }
  EXPECT_TRUE(c.IsChanged());
}

// While enabled, a changed count below 1 is held at 1 on the clear; while
// disabled it stays as set. Every mark is gone afterwards.
TEST(CsCloned, ClearHoldsTheCountAtOneWhileEnabled) {
  struct Row {
    std::int32_t enabled;
    std::int32_t count;
    std::int32_t after;
  };
  for (const Row& r : {Row{1, 0, 1}, Row{1, -3, 1}, Row{1, 5, 5}, Row{0, 0, 0}, Row{0, -3, -3}}) {
    SCOPED_TRACE(testing::Message() << r.enabled << " " << r.count);
    CsCloned c;
    static_cast<IntCell*>(c.GetPersistentMember(CsCloned::kEnabled)->EditValue())->Set(r.enabled);
    static_cast<IntCell*>(c.GetPersistentMember(CsCloned::kCount)->EditValue())->Set(r.count);
    c.ClearChangedRec();
    EXPECT_EQ(c.Get(CsCloned::kCount), r.after);
    EXPECT_FALSE(c.IsChanged());
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_FALSE(c.GetPersistentMember(i)->IsChanged()) << i;
  }
  // An unchanged count below 1 is left alone: only a change is held.
  CsCloned c;
  c.ClearChangedRec();
  static_cast<IntCell*>(c.GetPersistentMember(CsCloned::kCount)->GetValue())->Set(-2);
  static_cast<IntCell*>(c.GetPersistentMember(CsCloned::kEnabled)->EditValue())->Set(1);
  c.ClearChangedRec();
  EXPECT_EQ(c.Get(CsCloned::kCount), -2);
}
