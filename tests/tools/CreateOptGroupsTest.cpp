// The "Ucs", "Snap" and "Primitive" groups read from the recorded
// description calls, their enabling, and their reads and writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "options/GlobalOpt.h"
#include "options/SnapOpt.h"
#include "options/WallsToolOpt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "tools/CreateOptGroups.h"
#include "tools/ExTag.h"

namespace {

using Rig = createrig::ToolRig;

void SetSnap(std::int32_t member, std::int32_t v) {
  SnapOpt* snap = OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap);
  EditTagInt(*snap->MemberTag(member), v);
}

void SetCreateMode(Rig& r, std::int32_t mode) {
  EditTagInt(*r.Opt().MemberTag(CreateNToolOpt::kCreateMode), mode);
}

std::vector<std::int32_t> UcsSnapIds() {
  RecordingControls c;
  AddUcsSnapOptions(c);
  return c.Ids();
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  for (std::int32_t i : ids)
    if (i == id) return true;
  return false;
}

}  // namespace

TEST(CreateOptGroupsTest, UcsAndSnapRowsComeInTableOrder) {
  SnapStore store;
  SetSnap(SnapOpt::kMode, 0);
  SetSnap(SnapOpt::kGridMode, 0);
  SetSnap(SnapOpt::kRulMode, 0);
  const std::vector<std::int32_t> want = {
      1000, 1001, 1007, 1004, 1005, 1006, 1007, 1008, 1020, 1021, 1022, 1023, 1024,
      1025, 1026, 1028, 1030, 1031, 1032, 1033, 1034, 1035, 1040, 1041, 1042, 1044,
      1043, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1060, 1061, 1062,
      1067, 1068, 1066, 1063, 1064, 1065, 1070, 1071};
  EXPECT_EQ(UcsSnapIds(), want);
}

TEST(CreateOptGroupsTest, DependentRowsFollowTheirModes) {
  SnapStore store;
  struct Case {
    std::int32_t member, value, id;
    bool shown;
  } cases[] = {{SnapOpt::kMode, 1, 1003, true},     {SnapOpt::kMode, 2, 1003, false},
               {SnapOpt::kGridMode, 1, 1027, true}, {SnapOpt::kGridMode, 1, 1026, false},
               {SnapOpt::kGridMode, 0, 1026, true}, {SnapOpt::kGridMode, 0, 1027, false},
               {SnapOpt::kRulMode, 0, 1034, true},  {SnapOpt::kRulMode, 1, 1034, false}};
  for (const Case& c : cases) {
    SetSnap(c.member, c.value);
    EXPECT_EQ(Contains(UcsSnapIds(), c.id), c.shown) << c.id << " at " << c.value;
  }
  for (std::int32_t mode : {0, 1}) {
    SetSnap(SnapOpt::kRulMode, mode);
    RecordingControls c;
    AddUcsSnapOptions(c);
    ASSERT_NE(c.LineOf(1035), nullptr);
    EXPECT_EQ(*c.LineOf(1035), std::string("bool 1035 1031 '") +
                                   (mode != 0 ? "Show Ruler Distance" : "Show Ruler Id") + "'");
  }
}

TEST(CreateOptGroupsTest, EnablingFollowsTheSnapSwitches) {
  SnapStore store;
  struct Case {
    std::int32_t grid, rul, rulMode, edg, surf, proj;
    std::int32_t id;
    bool enabled;
  } cases[] = {
      {1, 0, 0, 1, 1, 0, 1025, true},  {0, 0, 0, 1, 1, 0, 1026, false},
      {0, 1, 1, 1, 1, 0, 1028, true},  {0, 1, 0, 1, 1, 0, 1027, false},
      {0, 1, 0, 1, 1, 0, 1033, true},  {0, 0, 0, 1, 1, 0, 1035, false},
      {0, 0, 0, 0, 0, 0, 1055, false}, {0, 0, 0, 0, 1, 0, 1057, true},
      {0, 0, 0, 1, 1, 0, 1068, false}, {0, 0, 0, 1, 1, 1, 1063, true},
      {0, 0, 0, 0, 0, 0, 1072, true},
  };
  for (const Case& c : cases) {
    SetSnap(SnapOpt::kGrid, c.grid);
    SetSnap(SnapOpt::kRul, c.rul);
    SetSnap(SnapOpt::kRulMode, c.rulMode);
    SetSnap(SnapOpt::kEdg, c.edg);
    SetSnap(SnapOpt::kSurf, c.surf);
    SetSnap(SnapOpt::kProj, c.proj);
    bool enabled = !c.enabled;
    ASSERT_TRUE(GetUcsSnapEnabling(c.id, enabled)) << c.id;
    EXPECT_EQ(enabled, c.enabled) << c.id;
  }
  bool untouched = true;
  EXPECT_FALSE(GetUcsSnapEnabling(2002, untouched));
}

TEST(CreateOptGroupsTest, SnapWritesStoreIntegersAndWrapEnumerations) {
  Rig r;
  RecordingControls c;
  SnapOpt* snap = OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap);
  c.inLong = 7;
  EXPECT_TRUE(SetUcsSnapParameter(r.tool, c, 1072));
  EXPECT_EQ(snap->IntValue(SnapOpt::kDebug), 7);
  EXPECT_TRUE(GetUcsSnapParameter(c, 1072));
  EXPECT_EQ(c.setLongs[1072], 7);
  c.inLong = -1;
  EXPECT_TRUE(SetUcsSnapParameter(r.tool, c, 1001));
  EXPECT_EQ(snap->IntValue(SnapOpt::kMode), 2);
  EXPECT_EQ(r.scene.ucsUpdates, 1);
  c.inReal = 0.5;
  EXPECT_TRUE(SetUcsSnapParameter(r.tool, c, 1027));
  EXPECT_EQ(snap->RealValue(SnapOpt::kGridFixDist), 0.5);
  EXPECT_FALSE(SetUcsSnapParameter(r.tool, c, 1099));
}

TEST(CreateOptGroupsTest, PrimitiveRowsFollowTheModes) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::uint64_t query;
    std::vector<std::int32_t> shown, hidden;
  } cases[] = {
      {"curves", 0, 0, {5000, 5001, 5003, 5004, 5006}, {5002, 5012, 5016}},
      {"surfaces", 1, 0, {5002}, {5012}},
      {"walls", 4, Scene_IsCreatingParamObj::kClassId, {5012, 5008, 5009, 5010}, {5013, 5016}},
      {"roof", 6, Scene_IsCreatingParamObj::kClassId, {5014, 5015, 5011}, {5012}},
      {"window lines", 8, Scene_IsCreatingWindows::kClassId, {5005, 5016, 5017, 5018}, {5012}},
  };
  for (const Case& k : cases) {
    Rig r;
    if (k.query != 0) r.scene.answers.insert(k.query);
    if (k.query != Scene_IsCreatingParamObj::kClassId)
      r.scene.refused.insert(Scene_IsCreatingParamObj::kClassId);
    SetCreateMode(r, k.mode);
    r.tool.ResetTool();
    RecordingControls c;
    AddPrimitiveOptions(r.tool, c, true);
    for (std::int32_t id : k.shown) EXPECT_TRUE(c.Has(id)) << k.what << " " << id;
    for (std::int32_t id : k.hidden) EXPECT_FALSE(c.Has(id)) << k.what << " " << id;
  }
  SnapStore store;
  createrig::TestDrawingTool detached;
  RecordingControls c;
  AddPrimitiveOptions(detached, c, true);
  EXPECT_TRUE(c.entries.empty());
}

TEST(CreateOptGroupsTest, ThicknessItemsNameTheRectangleSides) {
  Rig r;
  r.scene.answers.insert(Scene_IsCreatingParamObj::kClassId);
  SetCreateMode(r, 4);
  r.tool.ResetTool();
  for (bool rect : {true, false}) {
    RecordingControls c;
    AddPrimitiveOptions(r.tool, c, rect);
    ASSERT_NE(c.LineOf(5008), nullptr);
    EXPECT_EQ(*c.LineOf(5008), std::string("cycle 5008 5006 'Thickness' ") +
                                   (rect ? "[Out|In|Center]" : "[Left|Right|Center]"));
  }
}

TEST(CreateOptGroupsTest, ResetLinksThicknessInWallModeOnly) {
  Rig r;
  CsTool* sub = r.tool.GetCsToolForEdit();
  ASSERT_NE(sub, nullptr);
  SetCreateMode(r, 4);
  r.tool.ResetTool();
  EXPECT_TRUE(IsToolOptionLinked(sub->GetMember(CsTool::kThickSide)));
  EXPECT_TRUE(IsToolOptionLinked(sub->GetMember(CsTool::kThickVal)));
  EXPECT_FALSE(IsToolOptionLinked(sub->GetMember(CsTool::kOrientHV)));
  // The walls' width is what the sub-tool's thickness reads.
  RecordingControls c;
  c.inReal = 0.35;
  EXPECT_TRUE(r.tool.SetParameter(c, 5009));
  auto* walls = OptHolder().Get()->MemberValue<WallsToolOpt>(Opt::kToolWalls);
  EXPECT_EQ(walls->RealValue(WallsToolOpt::kWidth), 0.35);
  // The source no longer lists the member once unlinked.
  Tag* width = walls->MemberTag(WallsToolOpt::kWidth);
  const std::int32_t listening = width->GetListenerCount();
  SetCreateMode(r, 0);
  r.tool.ResetTool();
  EXPECT_FALSE(IsToolOptionLinked(sub->GetMember(CsTool::kThickSide)));
  EXPECT_FALSE(IsToolOptionLinked(sub->GetMember(CsTool::kThickVal)));
  EXPECT_EQ(width->GetListenerCount(), listening - 1);
  // Surface mode gives the rectangle its depth.
  SetCreateMode(r, 1);
  r.tool.ResetTool();
  EXPECT_EQ(sub->GetDepthType(), 1);
}

TEST(CreateOptGroupsTest, FlipTurnsABoundSideAndOrientationIsQueried) {
  Rig r;
  CsTool* sub = r.tool.GetCsToolForEdit();
  EXPECT_FALSE(r.tool.Query(CreateNTool_IsOrientHV::kClassId));
  SetCreateMode(r, 7);
  r.tool.ResetTool();
  EXPECT_TRUE(r.tool.Query(CreateNTool_IsOrientHV::kClassId));
  SetCreateMode(r, 4);
  r.tool.ResetTool();
  BTag* side = sub->GetMember(CsTool::kThickSide);
  struct Case {
    std::int32_t before, after;
  } cases[] = {{0, 1}, {1, 0}, {2, 2}};
  for (const Case& c : cases) {
    EditTagInt(*side, c.before);
    r.tool.ButtonCommand(CreateNTool::kFlipId);
    EXPECT_EQ(GetTagInt(*side), c.after) << c.before;
  }
}

TEST(CreateOptGroupsTest, RowsOfThePresetsPanelsReachTheGlobalOption) {
  Rig r;
  RecordingControls c;
  c.inLong = 3;
  EXPECT_TRUE(r.tool.SetParameter(c, 100006));
  auto* global = OptHolder().Get()->MemberValue<GlobalOpt>(Opt::kGlobal);
  EXPECT_EQ(global->IntValue(GlobalOpt::kLibRows), 3);
}
