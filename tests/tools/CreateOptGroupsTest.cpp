// The "Ucs", "Snap" and "Primitive" groups read from the recorded
// description calls, their enabling, and their reads and writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arch/PresetLib.h"
#include "cell/DblCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "options/GlobalOpt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/SnapOpt.h"
#include "options/WallsToolOpt.h"
#include "options/WidthDistCell.h"
#include "system/SysIO.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "tools/CreateOptGroups.h"
#include "tools/ExTag.h"

namespace {

using Rig = createrig::ToolRig;
using createrig::ParamStandIn;

// Writes a member of the shared option store, not of a tool, so the value also holds for later
// calls until something sets it again.
void SetSnap(std::int32_t member, std::int32_t v) {
  SnapOpt* snap = OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap);
  EditTagInt(*snap->MemberTag(member), v);
}

void SetCreateMode(Rig& r, std::int32_t mode) {
  EditTagInt(*r.Opt().MemberTag(CreateNToolOpt::kCreateMode), mode);
}

// Uses a new recorder for each call, so the ids come from a single description and keep its order.
std::vector<std::int32_t> UcsSnapIds() {
  RecordingControls c;
  AddUcsSnapOptions(c);
  return c.Ids();
}

// The store's wall width and roof slope angle, the cells the presets
// buttons write.
WidthDistCell& StoreWidth() {
  // The reference leads into the store itself, so a test can both read the width and set it
  // through the same function.
  auto* walls = OptHolder().Get()->MemberValue<WallsToolOpt>(Opt::kToolWalls);
  return *walls->MemberValue<WidthDistCell>(WallsToolOpt::kWidth);
}
// The angle is held in radians, two option levels down. It too is returned by reference, for
// reading and writing.
double& StoreSlope() {
  auto* roof = OptHolder().Get()->MemberValue<RoofNurbsOpt>(Opt::kToolRoof);
  return roof->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope)
      ->MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)
      ->value;
}

// A stand-in parametric object, live in the rig's scene, as the parametric
// object of the last commit.
template <class StandIn>
StandIn& SetParamTarget(Rig& r) {
  EXPECT_TRUE(createrig::RegisterParamStandIns());
  auto* obj = new StandIn;
  // The scene gets the new object here; the reference returned at the end lets the test set its
  // answers and read its recorded calls.
  CreateTargetWrap& w = r.scene.AddParamObject(obj);
  EXPECT_EQ(w.kind, Wrap<double>::kParametric);
  // Sets the link by hand, so that tests reach the state after a commit without drawing anything.
  r.Opt().paramTarget = WrapLink(*w.GetMaster());
  return *obj;
}

// The scene answers query true (none for 0) and, unless it is the
// parametric objects' query, that one false.
void SceneCreates(Rig& r, std::uint64_t query) {
  if (query != 0) r.scene.answers.insert(query);
  // Refused explicitly, so that a case about windows or about no query can't be taken for one
  // about parametric objects.
  if (query != Scene_IsCreatingParamObj::kClassId)
    r.scene.refused.insert(Scene_IsCreatingParamObj::kClassId);
}

// The rectangle tool's "Primitive" rows in the create mode while the scene
// creates what query asks.
void AddPrimitiveRows(Rig& r, std::uint64_t query, std::int32_t mode, RecordingControls& c) {
  // The scene's answers and the create mode have to be in place before ResetTool, which sets up
  // the sub-tool by them, and the rows are described last.
  SceneCreates(r, query);
  SetCreateMode(r, mode);
  r.tool.ResetTool();
  AddPrimitiveOptions(r.tool, c, true);
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  for (std::int32_t i : ids)
    if (i == id) return true;
  return false;
}

}  // namespace

// The three modes are fixed at 0 because they decide which rows exist. That is why 1003 and 1027
// are missing from the list and 1034 is in it. Id 1007 occurs twice, after 1001 and after 1006, so
// the list can't be treated as a set.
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

// Row 1003 shows in mode 1 and not in mode 2. The grid mode exchanges 1026 and 1027, and 1034
// needs ruler mode 0. Earlier settings carry over from case to case, which does no harm because
// each case looks only at a row governed by the member it has just set.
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
  // Row 1035 is present in both ruler modes; only its label changes.
  for (std::int32_t mode : {0, 1}) {
    SetSnap(SnapOpt::kRulMode, mode);
    RecordingControls c;
    AddUcsSnapOptions(c);
    ASSERT_NE(c.LineOf(1035), nullptr);
    EXPECT_EQ(*c.LineOf(1035), std::string("bool 1035 1031 '") +
                                   (mode != 0 ? "Show Ruler Distance" : "Show Ruler Id") + "'");
  }
}

// Each case sets all six members, so nothing is left over from the one before. Grid rows need the
// grid switch and ruler rows the ruler switch, while 1072 stays enabled with everything off.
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
    // Starts as the opposite of the expected value, so a function that returns true without
    // writing its result fails the check.
    bool enabled = !c.enabled;
    ASSERT_TRUE(GetUcsSnapEnabling(c.id, enabled)) << c.id;
    EXPECT_EQ(enabled, c.enabled) << c.id;
  }
  bool untouched = true;
  // Id 2002 belongs to another group, so the function must report that it doesn't know it.
  EXPECT_FALSE(GetUcsSnapEnabling(2002, untouched));
}

TEST(CreateOptGroupsTest, SnapWritesStoreIntegersAndWrapEnumerations) {
  Rig r;
  RecordingControls c;
  SnapOpt* snap = OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap);
  c.inLong = 7;
  // A plain integer is stored as given and reads back as the same 7 through the recorder.
  EXPECT_TRUE(SetUcsSnapParameter(r.tool, c, 1072));
  EXPECT_EQ(snap->IntValue(SnapOpt::kDebug), 7);
  EXPECT_TRUE(GetUcsSnapParameter(c, 1072));
  EXPECT_EQ(c.setLongs[1072], 7);
  c.inLong = -1;
  // An enumeration wraps instead: -1 becomes 2, the last of its modes.
  EXPECT_TRUE(SetUcsSnapParameter(r.tool, c, 1001));
  EXPECT_EQ(snap->IntValue(SnapOpt::kMode), 2);
  // One update in total after both writes so far.
  EXPECT_EQ(r.scene.ucsUpdates, 1);
  c.inReal = 0.5;
  EXPECT_TRUE(SetUcsSnapParameter(r.tool, c, 1027));
  EXPECT_EQ(snap->RealValue(SnapOpt::kGridFixDist), 0.5);
  // An id outside the group is turned down, which lets a caller pass it on to another group.
  EXPECT_FALSE(SetUcsSnapParameter(r.tool, c, 1099));
}

TEST(CreateOptGroupsTest, PrimitiveRowsFollowTheModes) {
  // The rows in shown must be present and those in hidden absent; a row in neither list is left
  // unchecked, so new rows don't break a case by themselves.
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
  // A new rig for each case keeps the scene's answers and refusals from one case out of the next.
  for (const Case& k : cases) {
    Rig r;
    RecordingControls c;
    AddPrimitiveRows(r, k.query, k.mode, c);
    for (std::int32_t id : k.shown) EXPECT_TRUE(c.Has(id)) << k.what << " " << id;
    for (std::int32_t id : k.hidden) EXPECT_FALSE(c.Has(id)) << k.what << " " << id;
  }
  SnapStore store;
  // This tool is made outside any rig and never activated, and must get no rows at all instead of
  // failing.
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
  // Only the flag passed in differs between the two passes. The same stored value is named Out or
  // In for a rectangle and Left or Right otherwise, with Center last in both.
  for (bool rect : {true, false}) {
    RecordingControls c;
    AddPrimitiveOptions(r.tool, c, rect);
    ASSERT_NE(c.LineOf(5008), nullptr);
    EXPECT_EQ(*c.LineOf(5008), std::string("cycle 5008 5006 'Thickness' ") +
                                   (rect ? "[Out|In|Center]" : "[Left|Right|Center]"));
  }
}

// Linking is redone by ResetTool, so each change of the create mode here is followed by a reset.
// Mode 4 binds side and thickness to the wall options and leaves the orientation free; mode 0
// undoes both links.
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
  // The value is written through the tool's own control, and must arrive in the walls' options
  // that the thickness is linked to.
  c.inReal = 0.35;
  EXPECT_TRUE(r.tool.SetParameter(c, 5009));
  auto* walls = OptHolder().Get()->MemberValue<WallsToolOpt>(Opt::kToolWalls);
  EXPECT_EQ(walls->RealValue(WallsToolOpt::kWidth), 0.35);
  // The source no longer lists the member once unlinked.
  Tag* width = walls->MemberTag(WallsToolOpt::kWidth);
  // Counted while the link exists. After the reset in mode 0 the count must be exactly one lower:
  // a listener left behind would keep the sub-tool tied to the wall width.
  const std::int32_t listening = width->GetListenerCount();
  SetCreateMode(r, 0);
  r.tool.ResetTool();
  EXPECT_FALSE(IsToolOptionLinked(sub->GetMember(CsTool::kThickSide)));
  EXPECT_FALSE(IsToolOptionLinked(sub->GetMember(CsTool::kThickVal)));
  EXPECT_EQ(width->GetListenerCount(), listening - 1);
  // Surface mode gives the rectangle its depth.
  SetCreateMode(r, 1);
  r.tool.ResetTool();
  // The same sub-tool is kept across the resets, so the pointer taken at the start can still be
  // asked for its depth type.
  EXPECT_EQ(sub->GetDepthType(), 1);
}

TEST(CreateOptGroupsTest, FlipTurnsABoundSideAndOrientationIsQueried) {
  Rig r;
  CsTool* sub = r.tool.GetCsToolForEdit();
  // The orientation query is answered with false in the mode the rig starts in and with true after
  // the switch to mode 7.
  EXPECT_FALSE(r.tool.Query(CreateNTool_IsOrientHV::kClassId));
  SetCreateMode(r, 7);
  r.tool.ResetTool();
  EXPECT_TRUE(r.tool.Query(CreateNTool_IsOrientHV::kClassId));
  // Back to mode 4, because the flip button acts on a side that is bound, and the reset binds it
  // in this mode.
  SetCreateMode(r, 4);
  r.tool.ResetTool();
  BTag* side = sub->GetMember(CsTool::kThickSide);
  // Flipping exchanges 0 and 1. The value 2 has no opposite and must stay 2.
  struct Case {
    std::int32_t before, after;
  } cases[] = {{0, 1}, {1, 0}, {2, 2}};
  for (const Case& c : cases) {
    EditTagInt(*side, c.before);
    r.tool.ButtonCommand(CreateNTool::kFlipId);
    EXPECT_EQ(GetTagInt(*side), c.after) << c.before;
  }
}

// The id belongs to the rows entry of the presets panel, yet the write goes through the tool's
// general SetParameter and must end in the global options rather than in those of the tool.
TEST(CreateOptGroupsTest, RowsOfThePresetsPanelsReachTheGlobalOption) {
  Rig r;
  RecordingControls c;
  c.inLong = 3;
  EXPECT_TRUE(r.tool.SetParameter(c, 100006));
  auto* global = OptHolder().Get()->MemberValue<GlobalOpt>(Opt::kGlobal);
  EXPECT_EQ(global->IntValue(GlobalOpt::kLibRows), 3);
}

TEST(CreateOptGroupsTest, ObjectGroupRowsAndReCenterEnabling) {
  Rig r;
  RecordingControls full;
  r.tool.AddObjectOptions(full, false);
  // The full group has eleven rows, with 2001 after 2003, so the order is not that of the ids.
  // With the flag set, only the first three remain.
  EXPECT_EQ(full.Ids(), (std::vector<std::int32_t>{2000, 2002, 2003, 2001, 2004, 2005, 2006, 2007,
                                                   2008, 2009, 2010}));
  RecordingControls point;
  r.tool.AddObjectOptions(point, true);
  EXPECT_EQ(point.Ids(), (std::vector<std::int32_t>{2000, 2002, 2003}));
  // Set to the opposite before the call, so the false below must have been written by it. The
  // false then serves the same purpose for the check after activation.
  bool enabled = true;
  ASSERT_TRUE(r.tool.GetObjectEnabling(CreateNTool::kReCenterId, enabled));
  EXPECT_FALSE(enabled);
  r.tool.Activate();
  ASSERT_TRUE(r.tool.targetCreated);
  ASSERT_TRUE(r.tool.GetObjectEnabling(CreateNTool::kReCenterId, enabled));
  EXPECT_TRUE(enabled);
  // The button needs a target whose parent is not fixed. Setting this flag on the existing target
  // must disable it again, without another activation.
  r.tool.TargetWrap()->GetNObjForEdit()->SetInt(NObj::kParentFix, 1);
  ASSERT_TRUE(r.tool.GetObjectEnabling(CreateNTool::kReCenterId, enabled));
  EXPECT_FALSE(enabled);
}

// The panel depends on the create mode and the scene's query together. Mode 4 without the
// parametric query has none, and neither has mode 8 when the scene creates parametric objects
// instead of windows.
TEST(CreateOptGroupsTest, PresetsPanelsFollowTheModeInTheRigsFolder) {
  struct Case {
    std::int32_t mode;
    std::uint64_t query;
    const char* label;  // null: no panel
    const char* folder;
  } cases[] = {
      {4, Scene_IsCreatingParamObj::kClassId, "Width Lib", "WidthDistCell"},
      {5, Scene_IsCreatingParamObj::kClassId, "Depth Lib", "FloorDepthDistCell"},
      {6, Scene_IsCreatingParamObj::kClassId, "Slope Lib", "RoofSlopeOpt"},
      {7, Scene_IsCreatingParamObj::kClassId, "Stairs Lib", "StairsNurbsOpt"},
      {8, Scene_IsCreatingWindows::kClassId, "Lib", "WindowsNurbsOpt"},
      {9, Scene_IsCreatingWindows::kClassId, "Lib", "WindowsNurbsOpt"},
      {4, 0, nullptr, nullptr},
      {8, Scene_IsCreatingParamObj::kClassId, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Rig r;
    RecordingControls c;
    AddPrimitiveRows(r, k.query, k.mode, c);
    if (k.label == nullptr) {
      EXPECT_FALSE(c.Has(kLibGroup));
      // Without a panel there is no label and no folder to look at.
      continue;
    }
    ASSERT_NE(c.LineOf(kLibGroup), nullptr);
    EXPECT_EQ(*c.LineOf(kLibGroup), std::string("group 100000 5000 '") + k.label + "' 1");
    // The library's folder is made under the rig's temporary folder.
    EXPECT_TRUE(std::filesystem::is_directory(r.presets.Folder(k.folder)));
  }
  // The whole panel of the walls' widths, the last rows of the group, with
  // one button per preset named by its file.
  Rig r;
  r.scene.answers.insert(Scene_IsCreatingParamObj::kClassId);
  SetCreateMode(r, 4);
  WidthDistCell saved(25);
  // Saved before the rows are described, because the preset buttons are made from what the library
  // holds at that moment. The width 25 gives the file name and thus the label Width25[cm] on
  // button 100100.
  Lib<WidthDistCell>::Get().Save(saved, nullptr);
  RecordingControls c;
  AddPrimitiveOptions(r.tool, c, true);
  const std::vector<std::string> panel = {
      "group 100000 5000 'Width Lib' 1",   "separator 100001 100000 ''",
      "group 100002 100000 '' 4",          "button 100003 100002 'SAVE'",
      "button 100004 100002 'Open Folder'", "button 100005 100002 'Refresh'",
      "long 100006 100002 'Rows' 1..4 step 1", "separator 100007 100000 ''",
      "group 100008 100000 '' 1",          "button 100100 100008 'Width25[cm]'"};
  EXPECT_EQ(c.LinesFrom(kLibGroup, -1), panel);
}

// The wall and roof presets work on the store itself: save writes its value to a file, and a
// preset button brings it back. The store is set to another value in between, so that only the
// button can restore the first one.
TEST(CreateOptGroupsTest, PresetsButtonsWriteTheWallWidthAndTheRoofSlope) {
  Rig r;
  r.scene.answers.insert(Scene_IsCreatingParamObj::kClassId);
  SetCreateMode(r, 4);
  // "SAVE" writes the store's width as a file named by its value.
  StoreWidth().value = 25;
  EXPECT_TRUE(r.tool.ButtonCommand(kLibSave));
  EXPECT_EQ(TempFolder::Names(r.presets.Folder("WidthDistCell")),
            std::vector<std::string>{"Width25[cm].opt"});
  // The preset's button copies it back and marks the tool changed.
  StoreWidth().value = 40;
  // Removes the marks left by the setup, so the change found afterwards must come from the preset
  // button.
  r.tool.ClearChangedRec();
  ASSERT_FALSE(r.tool.IsChanged());
  EXPECT_TRUE(r.tool.ButtonCommand(kLibFirstButton));
  EXPECT_EQ(StoreWidth().value, 25);
  EXPECT_TRUE(r.tool.IsChanged());
  // A button past the presets is the wall mode's too, and writes nothing.
  StoreWidth().value = 40;
  // Only one preset exists, so the next id has no file behind it. It still counts as handled, and
  // the 40 must survive.
  EXPECT_TRUE(r.tool.ButtonCommand(kLibFirstButton + 1));
  EXPECT_EQ(StoreWidth().value, 40);

  // One degree in radians. The file is named by whole degrees, 30deg, while the store holds the
  // radians.
  const double degree = 0.017453292519943295;
  SetCreateMode(r, 6);
  StoreSlope() = 30 * degree;
  EXPECT_TRUE(r.tool.ButtonCommand(kLibSave));
  EXPECT_EQ(TempFolder::Names(r.presets.Folder("RoofSlopeOpt")),
            std::vector<std::string>{"30deg.opt"});
  StoreSlope() = 45 * degree;
  EXPECT_TRUE(r.tool.ButtonCommand(kLibFirstButton));
  // Compared exactly, not within a tolerance: the angle must come back from the file as the very
  // same number.
  EXPECT_EQ(StoreSlope(), 30 * degree);
  // The walls' width stayed as it was.
  EXPECT_EQ(StoreWidth().value, 40);
}

// In these modes the presets belong to the object, not to the store. Button ids are passed to the
// last parametric object if its class fits the mode; with a walls object standing in for any of
// them, nothing is passed on.
TEST(CreateOptGroupsTest, PresetsButtonsOfObjectPanelsGoToTheLastParametricObject) {
  struct Case {
    std::int32_t mode;
    std::uint64_t query;
    int object;  // 0 floor, 1 stairs, 2 windows
  } cases[] = {{5, Scene_IsCreatingParamObj::kClassId, 0},
               {7, Scene_IsCreatingParamObj::kClassId, 1},
               {8, Scene_IsCreatingWindows::kClassId, 2},
               {9, Scene_IsCreatingWindows::kClassId, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    for (bool matching : {true, false}) {
      Rig r;
      SceneCreates(r, k.query);
      SetCreateMode(r, k.mode);
      // A known value that none of the buttons may alter; it is compared again at the end of the
      // pass.
      StoreWidth().value = 25;
      // A parametric object of another class is handed nothing.
      ParamStandIn* obj = nullptr;
      if (!matching)
        obj = &SetParamTarget<createrig::WallsStandIn>(r);
      else if (k.object == 0)
        obj = &SetParamTarget<createrig::FloorStandIn>(r);
      else if (k.object == 1)
        obj = &SetParamTarget<createrig::StairsStandIn>(r);
      else
        obj = &SetParamTarget<createrig::WindowsStandIn>(r);
      // The object refuses, yet the commands below still return true. Whether a button counts as
      // handled is decided by the mode and not by the object's answer.
      obj->answer = false;
      EXPECT_TRUE(r.tool.ButtonCommand(kLibFirstButton));
      EXPECT_TRUE(r.tool.ButtonCommand(kLibSave));
      // The ids arrive unchanged and in the order pressed, first the preset and then save.
      const std::vector<std::string> handed = {"button 100100", "button 100003"};
      EXPECT_EQ(obj->calls, matching ? handed : std::vector<std::string>()) << matching;
      // Nothing reaches the store or the folders.
      EXPECT_EQ(StoreWidth().value, 25);
      EXPECT_TRUE(r.presets.temp.Names().empty());
    }
  }
  // Without a parametric mode the panel's ids are no creation tool's.
  Rig r;
  // Mode 4 alone is not enough. With the parametric query refused, the same ids must be reported
  // as unhandled, so that something else can take them.
  r.scene.refused.insert(Scene_IsCreatingParamObj::kClassId);
  SetCreateMode(r, 4);
  EXPECT_FALSE(r.tool.ButtonCommand(kLibSave));
  EXPECT_FALSE(r.tool.ButtonCommand(kLibFirstButton));
  EXPECT_TRUE(r.presets.temp.Names().empty());
}

// Control 5012 belongs to a walls object and 5013 to a floor. The wrong class, an object that is
// gone or none at all must lead to false without any call on an object.
TEST(CreateOptGroupsTest, HeightAndDepthAreForwardedToTheirParametricObjectOnly) {
  struct Case {
    const char* what;
    std::int32_t id;
    int object;  // -1 none, 0 walls, 1 floor
    bool alive, answer, forwarded;
  } cases[] = {
      {"walls height", 5012, 0, true, true, true},
      {"the walls' answer", 5012, 0, true, false, true},
      {"height to a floor", 5012, 1, true, true, false},
      {"floor depth", 5013, 1, true, true, true},
      {"depth to walls", 5013, 0, true, true, false},
      {"gone walls", 5012, 0, false, true, false},
      {"no object", 5013, -1, true, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rig r;
    r.scene.answers.insert(Scene_IsCreatingParamObj::kClassId);
    // The create mode is matched to the control, so a refusal in the table comes from the object
    // and not from an unsuitable mode.
    SetCreateMode(r, k.id == 5012 ? 4 : 5);
    ParamStandIn* obj = nullptr;
    if (k.object == 0) obj = &SetParamTarget<createrig::WallsStandIn>(r);
    if (k.object == 1) obj = &SetParamTarget<createrig::FloorStandIn>(r);
    if (obj != nullptr) {
      obj->answer = k.answer;
      // The link itself stays set; only the wrap behind it reports that it is gone.
      static_cast<CreateTargetWrap*>(r.Opt().paramTarget.Get())->alive = k.alive;
    }
    RecordingControls c;
    // True needs both a forwarded call and a positive answer. In the second row the walls are
    // asked but say no, so the result is false although the calls are recorded.
    EXPECT_EQ(r.tool.GetParameter(c, k.id), k.forwarded && k.answer);
    EXPECT_EQ(r.tool.SetParameter(c, k.id), k.forwarded && k.answer);
    if (obj == nullptr) continue;
    // Both 5012 and 5013 are translated to the object's own id 4050, so height and depth look the
    // same from its side.
    const std::vector<std::string> handed = {"get 4050", "set 4050"};
    EXPECT_EQ(obj->calls, k.forwarded ? handed : std::vector<std::string>());
    if (k.forwarded) {
      // The object must be given the caller's own controls, or its values would be read from and
      // written to the wrong place.
      EXPECT_EQ(obj->controls, &c);
    }
  }
}
