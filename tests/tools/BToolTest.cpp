/*
 * Checks the behaviour BTool gives its subclasses, using a TestSubTool that adds legs and logs its
 * calls. Change marks set by edits and resets are consumed by ClearChangedRec, which also advances
 * the serial. Drawing is compared as recorded viewport call strings, and pointer handling as
 * return codes plus the order of logged calls.
 */
#include <gtest/gtest.h>

#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "scene/BasePattern.h"
#include "support/FakeScene.h"
#include "support/TestSubTool.h"

TEST(BTool, RegistryEntersTheFamilyUnderTheToolRoot) {
  EXPECT_EQ(BTool::kClassId, Tool<double>::kBToolId);
  EXPECT_TRUE(ClassRegistry::IsKindOf(BTool::kClassId, Tool<double>::kClassId));
  EXPECT_TRUE(ClassRegistry::IsKindOf(BTool::kClassId, HCell::kClassId));
  Cell* made = ClassRegistry::Create(BTool::kClassId);
  ASSERT_NE(made, nullptr);
  // The made cell reports the HCell id, not the one asked for, so ClassId tells what was really
  // created.
  EXPECT_EQ(made->ClassId(), HCell::kClassId);
  delete made;
}

TEST(BTool, InterfaceDefaultsTakeNothing) {
  TestSubTool t;
  RecordingVpt vpt;
  Box2<double> box;
  CSys<double> frame;
  frame.origin = {1, 2, 3};
  EXPECT_FALSE(t.Activate(SSlave<BasePattern<double>>()));
  t.Deactivate();
  EXPECT_FALSE(t.PickAt(box, vpt));
  EXPECT_FALSE(t.GetFrame(frame));
  // A refused GetFrame must leave the caller's frame as it was; the non-zero origin makes an
  // overwrite visible.
  EXPECT_EQ(frame.origin, (Vec3<double>{1, 2, 3}));
  EXPECT_FALSE(t.IsConstruction());
  ASSERT_EQ(t.GetMemberCount(), 3);
  EXPECT_STREQ(t.GetMember(0)->GetName().GetText(), "Fix");
  EXPECT_EQ(t.GetFix(), 0);
}

TEST(BTool, ResetDefaultsClearsFixAndMarksTheTool) {
  TestSubTool t;
  static_cast<IntCell*>(t.FixTag()->GetValue())->Set(1);
  // Clearing first ensures that the marks checked below come from ResetDefaults alone.
  t.ClearChangedRec();
  ASSERT_FALSE(t.IsChanged());
  t.ResetDefaults();
  EXPECT_EQ(t.GetFix(), 0);
  EXPECT_TRUE(t.FixTag()->IsChanged());
  EXPECT_TRUE(t.IsChanged());
}

TEST(BTool, ClearChangedCountsOneRefreshPerChangedClear) {
  TestSubTool t;  // new: changed
  EXPECT_EQ(t.GetSerial(), 0);
  t.ClearChangedRec();
  EXPECT_EQ(t.GetSerial(), 1);
  EXPECT_FALSE(t.IsChanged());
  t.ClearChangedRec();
  EXPECT_EQ(t.GetSerial(), 1);
  // EditValue marks the tag even though no value is written, so the next clear counts and the
  // serial goes from 1 to 2.
  t.FixTag()->EditValue();
  t.ClearChangedRec();
  EXPECT_EQ(t.GetSerial(), 2);
}

TEST(BTool, ReleaseAnswersTwoOnlyAfterAButtonPress) {
  TestSubTool t;
  TestViewport vpt;
  TestEvent e;
  RecordingScene scene;
  e.At(1, vpt, {0, 0, 50}, vpt.viewDir);
  EXPECT_EQ(t.OnRelease(e, scene), 0);
  ButGroup<double>* group = t.buttons.AddGroup(TagLink());
  auto* button = new But<double>();
  group->AddButton(button);
  // The pressed state is set on the container, the group and the button; one release must reset
  // all three, so the second release answers 0.
  t.buttons.pressed = 1;
  group->pressed = 1;
  button->held = 1;
  EXPECT_EQ(t.OnRelease(e, scene), 2);
  EXPECT_EQ(t.buttons.pressed, 0);
  EXPECT_EQ(group->pressed, 0);
  EXPECT_EQ(button->held, 0);
  EXPECT_EQ(t.OnRelease(e, scene), 0);
}

// Every leg in style 3, the hidden and gone ones skipped, then the hot
// handle on top: 7, or 11 once it snapped to a pick.
TEST(BTool, DrawsLegsThenTheHotHandle) {
  TestSubTool t;
  HndLeg& a = t.Add(std::make_unique<HndLeg>(Vec3<double>{1, 0, 0}));
  t.Add(std::make_unique<HndLeg>(Vec3<double>{2, 0, 0})).visible = 0;
  t.legs.push_back(nullptr);
  t.Add(std::make_unique<HndLeg>(Vec3<double>{3, 0, 0})).suppressed = 1;
  RecordingVpt vpt;
  t.Draw(vpt, 1);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Point3D 1 0 0 | 3 3"}));
  vpt.calls.clear();
  t.hot = HndLegLink(a.GetPickLink());
  t.Draw(vpt, 1);
  // The hot leg is drawn twice, first in style 3 with the others, then again in style 7.
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Point3D 1 0 0 | 3 3", "Point3D 1 0 0 | 3 7"}));
  vpt.calls.clear();
  EventPick pick;
  a.pick = SSlave<EventPick>(pick.GetLink());
  t.Draw(vpt, 5);
  EXPECT_EQ(vpt.calls.back(), "Point3D 1 0 0 | 3 11");
  // Without content, or without bit 0, no leg is drawn.
  vpt.calls.clear();
  // 5 has bit 0 set but 4 does not. The hot handle is still set here, so the empty record shows it
  // is held back too.
  t.Draw(vpt, 4);
  t.content = false;
  t.Draw(vpt, 1);
  EXPECT_TRUE(vpt.calls.empty());
}

TEST(BTool, GestureClearsAfterThePressAndEveryMovingDrag) {
  TestSubTool t;
  TestViewport vpt;
  TestEvent e;
  RecordingScene scene;
  const Vec3<double> d = vpt.viewDir;
  const auto results = RunGesture(t, scene, e, vpt, {{0, 0, 50}, {1, 0, 50}, {1, 0, 50}, {2, 0, 50}}, d);
  // The repeated point (1, 0, 50) adds neither a drag nor a clear, so four points give press, two
  // drags and release, with no clear after the release.
  EXPECT_EQ(t.log, "PCDCDCR");
  EXPECT_EQ(results, (std::vector<std::int32_t>{0, 0, 0, 0}));
}
