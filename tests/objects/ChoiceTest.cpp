/*
 * Checks the class identities in the registry and how a choice passes queries, drawing and events
 * between a scene and its tool. Identities are compared with checksums of the class names, so
 * constant and registration must agree. Most choice tests use a rig that links scene, event and
 * view first and attaches the scene separately, since a choice without one must do nothing. Test
 * tools log their calls, and the tests read the log to see which handler ran. Registry and option
 * holder are shared by the process, so tests that alter them use a child process or clear up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "geom/RecordingVpt.h"
#include "objects/FrameLines.h"
#include "objects/NObj.h"
#include "objects/ObjectsTestClasses.h"
#include "objects/Scene.h"
#include "objects/Tool.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "support/FakeScene.h"
#include "support/RecordingControls.h"

namespace {

struct Identity {
  const char* name;
  std::uint64_t classId;
  std::uint64_t parentId;
  const char* parent;
};

TEST(ObjectsIdentity, ClassIdsAreTheNamesCrcUnderTheirParents) {
  const Identity rows[] = {
      {"Choice", Choice::kClassId, Choice::kParentClassId, "HCell"},
      {"Obj", Obj::kClassId, Obj::kParentClassId, "Choice"},
      {"SCENED", Scene<double>::kClassId, Scene<double>::kParentClassId, "HCell"},
      {"TOOLD", Tool<double>::kClassId, Tool<double>::kParentClassId, "HCell"},
      {"NObj", NObj::kClassId, NObj::kParentClassId, "Obj"},
      {"FRAME_LINED", FrameLinesD::kClassId, FrameLinesD::kParentClassId, "Cell"},
  };
  for (const Identity& r : rows) {
    SCOPED_TRACE(r.name);
    // The name is hashed afresh here, so a mistyped constant fails even when the registry holds
    // the same mistake.
    EXPECT_EQ(r.classId, TestCrc64We(r.name));
    EXPECT_EQ(r.parentId, TestCrc64We(r.parent));
    const ClassEntry* entry = ClassRegistry::Find(TestCrc64We(r.name));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentId, TestCrc64We(r.parent));
    EXPECT_STREQ(entry->name(), r.name);
  }
  EXPECT_EQ(NObj::kCreateNToolId, TestCrc64We("CreateNTool"));
  EXPECT_EQ(Tool<double>::kBToolId, TestCrc64We("BTool"));
  EXPECT_EQ(Tool<double>::kScreenToolId, TestCrc64We("SCR_TOOLD"));
  // The walk from the core object reaches the choice and the structured cell.
  for (const char* up : {"Obj", "Choice", "HCell", "Cell"})
    EXPECT_TRUE(ClassRegistry::IsKindOf(NObj::kClassId, TestCrc64We(up))) << up;
  // The relation runs one way: a parent is not a kind of its child.
  EXPECT_FALSE(ClassRegistry::IsKindOf(Choice::kClassId, NObj::kClassId));
}

TEST(ObjectsIdentity, SceneAndToolMadeByIdAreEmptyStructuredCells) {
  // The core objects are never made by id.
  EXPECT_EQ(ClassRegistry::Create(TestCrc64We("Obj")), nullptr);
  for (const char* name : {"SCENED", "TOOLD", "Choice"}) {
    SCOPED_TRACE(name);
    Cell* made = ClassRegistry::Create(TestCrc64We(name));
    ASSERT_NE(made, nullptr);
    // The creator behind these ids makes a plain HCell, so the object reports HCell's id and not
    // the one it was asked for. That is also what makes the cast below valid.
    EXPECT_EQ(made->ClassId(), HCell::kClassId);
    EXPECT_EQ(static_cast<HCell*>(made)->GetMemberCount(), 0);
    delete made;
  }
  Cell* lines = ClassRegistry::Create(TestCrc64We("FRAME_LINED"));
  ASSERT_NE(lines, nullptr);
  // Here the creator makes a plain Cell, in line with the parent named for this class in the
  // identity table.
  EXPECT_EQ(lines->ClassId(), Cell::kClassId);
  delete lines;
  EXPECT_EQ(ClassRegistry::Create(TestCrc64We("NObj")), nullptr);
}

// A choice bound to a recording scene with an event.
struct ChoiceRig {
  // The scene points at members of the rig itself, so a rig must stay where it was built: in a
  // copy, the scene would still point at the first rig's event.
  ChoiceRig() {
    scene.event = &event;
    event.viewport = &vpt;
  }
  // Linking through the scene's master lets the choice notice later that the scene is gone.
  void Attach() { choice.AttachScene(SceneLink(*scene.GetMaster())); }

  RecordingScene scene;
  FakeEvent event;
  RecordingVpt vpt;
  ToolChoice choice;
};

TEST(Choice, WithoutASceneNothingIsAskedDrawnOrRouted) {
  ChoiceRig rig;
  TestBTool tool;
  rig.choice.tool = &tool;
  // The scene says yes to this one id: 42 fails here for want of a scene and passes after Attach,
  // while 43 fails even then.
  rig.scene.answered = 42;
  EXPECT_FALSE(rig.choice.Query(42));
  rig.choice.Draw(rig.vpt, 0);
  rig.event.type = 0;
  EXPECT_EQ(rig.choice.ProcessEvent(), 0);
  EXPECT_TRUE(tool.log.empty());

  rig.Attach();
  EXPECT_TRUE(rig.choice.Query(42));
  EXPECT_FALSE(rig.choice.Query(43));
  // A scene that is gone reads as none.
  {
    ToolChoice other;
    {
      // This scene lives in the inner block and the choice in the outer one, so the choice
      // outlasts its scene.
      RecordingScene gone;
      gone.answered = 42;
      other.AttachScene(SceneLink(*gone.GetMaster()));
      EXPECT_TRUE(other.Query(42));
    }
    EXPECT_EQ(other.GetScene(), nullptr);
    EXPECT_FALSE(other.Query(42));
  }
  // No tool: nothing routed.
  rig.choice.tool = nullptr;
  EXPECT_EQ(rig.choice.ProcessEvent(), 0);
}

enum class Family { kBTool, kScreen, kNeither };

struct RouteRow {
  Family family;
  std::int32_t type;
  const char* call;  // empty: no handler
};

TEST(Choice, EventsReachTheHandlerOfTheToolsFamilyAndType) {
  const RouteRow rows[] = {
      {Family::kBTool, 0, "event+scene Press"},
      {Family::kBTool, 1, "event+scene Release"},
      {Family::kBTool, 2, "event+scene Drag"},
      {Family::kBTool, 3, "event+scene Move"},
      {Family::kBTool, 4, ""},
      {Family::kBTool, -1, ""},
      {Family::kScreen, 0, "scene Press"},
      {Family::kScreen, 1, "scene Release"},
      {Family::kScreen, 2, "scene Drag"},
      {Family::kScreen, 3, "scene Move"},
      {Family::kScreen, 4, ""},
      {Family::kScreen, -1, ""},
      {Family::kNeither, 0, ""},
      {Family::kNeither, 3, ""},
  };
  // Rig and tools are new for each row, so a log holds the calls of a single event and can be
  // compared whole.
  for (const RouteRow& r : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(r.family)) + " type " + std::to_string(r.type));
    ChoiceRig rig;
    rig.Attach();
    TestBTool btool;
    TestScreenTool screen;
    TestPlainTool plain;
    // The conditional operator needs one common type, and the three tool classes differ, hence the
    // casts to their shared base.
    LogTool* tool = r.family == Family::kBTool    ? static_cast<LogTool*>(&btool)
                    : r.family == Family::kScreen ? static_cast<LogTool*>(&screen)
                                                  : static_cast<LogTool*>(&plain);
    rig.choice.tool = tool;
    rig.event.type = r.type;
    const std::int32_t answer = rig.choice.ProcessEvent();
    // An answer of 0 and an empty log together show that nothing was called; a handler that ran
    // would have answered 7.
    if (r.call[0] == '\0') {
      EXPECT_EQ(answer, 0);
      EXPECT_TRUE(tool->log.empty());
      continue;
    }
    EXPECT_EQ(answer, 7);
    ASSERT_EQ(tool->log, std::vector<std::string>{r.call});
    EXPECT_EQ(tool->lastScene, &rig.scene);
    // The first family gets event and scene; screen tools get the scene alone, so their lastEvent
    // stays null.
    EXPECT_EQ(tool->lastEvent, r.family == Family::kBTool ? &rig.event : nullptr);
  }
}

// The child's exit code carries the result: 3 when the screen handler alone ran, 4 otherwise.
// std::_Exit ends the child without running destructors or exit handlers.
TEST(Choice, AToolOfBothFamiliesIsDrivenAsAScreenTool) {
  // The two families are siblings in the registry; a class of both exists
  // only where the screen root derives from the other, as set up in a child
  // process so that this process's registry stays as it is.
  EXPECT_EXIT(
      {
        ClassRegistry::Insert(ClassEntry{&HCell::New, [] { return "SCR_TOOLD"; },
                                         Tool<double>::kBToolId, Tool<double>::kScreenToolId});
        ChoiceRig rig;
        rig.Attach();
        TestScreenTool both;
        rig.choice.tool = &both;
        rig.event.type = 1;
        const bool screen = rig.choice.ProcessEvent() == 7 && both.log.size() == 1 &&
                            both.log[0] == "scene Release";
        std::_Exit(screen ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(Choice, DrawPassesFlagsOneOrFiveForTheEventsOwnView) {
  ChoiceRig rig;
  TestBTool tool;
  rig.choice.tool = &tool;
  rig.Attach();
  // The view drawn on is the viewport of the scene's event, which gives 5. The same view gives 1
  // further down, once the scene has no event.
  rig.choice.Draw(rig.vpt, 0);
  RecordingVpt other;
  rig.choice.Draw(other, 0);
  rig.scene.event = nullptr;
  rig.choice.Draw(rig.vpt, 0);
  EXPECT_EQ(tool.log, (std::vector<std::string>{"Draw 5", "Draw 1", "Draw 1"}));
  EXPECT_EQ(tool.drawnOn, &rig.vpt);
}

TEST(Choice, ClearChangedClearsTheToolAlwaysAndTheMembersOnlyWhenChanged) {
  ToolChoice choice;
  TestBTool tool;
  choice.tool = &tool;
  Tag* field = nullptr;
  choice.AddMember(field, "Value", new IntCell(1));
  EXPECT_TRUE(choice.IsChanged());
  // The choice itself is changed here, so the call goes down to its members as well as to the
  // tool.
  choice.ClearChangedRec();
  EXPECT_FALSE(choice.IsChanged());
  EXPECT_FALSE(field->IsChanged());
  EXPECT_FALSE(tool.IsChanged());

  // A member added now starts changed without raising the choice.
  tool.SetChanged();
  Tag* late = nullptr;
  choice.AddMember(late, "Late", new IntCell(5));
  ASSERT_FALSE(choice.IsChanged());
  ASSERT_TRUE(late->IsChanged());
  // The choice is unchanged, so its members are not visited and the late one stays changed; the
  // tool is cleared all the same.
  choice.ClearChangedRec();
  EXPECT_FALSE(tool.IsChanged());
  EXPECT_TRUE(late->IsChanged());
}

TEST(Choice, RowsAreOneSettingForEveryChoice) {
  // The value lives in the options and not in a choice, so an Opt must be in place before the id
  // is answered.
  OptHolder().Set(new Opt);
  ToolChoice a;
  // Another class than the first object, which shows that the setting is shared across classes of
  // choice.
  NObj b;
  RecordingControls in;
  in.inLong = 3;
  EXPECT_TRUE(a.SetParameter(in, Choice::kLibRowsId));
  RecordingControls out;
  EXPECT_TRUE(b.GetParameter(out, Choice::kLibRowsId));
  EXPECT_EQ(out.setLongs[Choice::kLibRowsId], 3);
  auto* global = OptHolder().Get()->MemberValue<GlobalOpt>(Opt::kGlobal);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->MemberValue<IntCell>(GlobalOpt::kLibRows)->value, 3);
  EXPECT_TRUE(global->MemberTag(GlobalOpt::kLibRows)->IsChanged());
  EXPECT_FALSE(a.GetParameter(out, 100007));
  EXPECT_FALSE(a.SetParameter(in, 100005));
  // Clears the shared holder for later tests, and lets the last check show that the id is refused
  // without options.
  OptHolder().Clear();
  EXPECT_FALSE(a.GetParameter(out, Choice::kLibRowsId));
}

TEST(Choice, UsesCsToolWalksTheToolsParents) {
  ToolChoice choice;
  // Having no tool counts as a plain no.
  EXPECT_FALSE(choice.UsesCsTool());
  TestCsGrandTool drawing;
  choice.tool = &drawing;
  EXPECT_TRUE(choice.UsesCsTool());
  TestBTool other;
  // The answer follows the tool set at the time of the call, so replacing the tool changes it.
  choice.tool = &other;
  EXPECT_FALSE(choice.UsesCsTool());
}

}  // namespace
