// The host tool plug-in base and the scene hook's drawing, in process: test
// core tools under the stand-in ids, driven through the stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "c4d/C4dScene.h"
#include "c4d/C4dSysIO.h"
#include "c4d/C4dTestHost.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostPlacement.h"
#include "c4d/QuarnHookData.h"
#include "c4d/plugin/TestTools.h"
#include "c4d/plugin/TestTransformTools.h"
#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/KeyboardState.h"
#include "cinema/MessageRecords.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/Registration.h"
#include "element/Nurbs.h"
#include "maxon/HostHeap.h"
#include "model/NurbsCache.h"
#include "objects/Controls.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "support/PlacedObjects.h"
#include "support/LineModels.h"
#include "support/ToolStandIns.h"
#include "system/SysIO.h"
#include "tools/CsTool.h"

namespace {

using c4dplug::TestToolData;
using cinema::C4dScene;

constexpr std::int32_t kToolId = 1039700;

struct Counted {
  explicit Counted(int v) : value(v) {}
  int value;
  int untouched;  // left to the cleared memory
};

class NurbsToolDataTest : public ::testing::Test {
 protected:
  // A host whose one plug-in tool embeds a core tool under standIn, made
  // the document's active tool (its start runs).
  void Start(const char* standIn, bool shown = false) {
    host.reset();
    host = std::make_unique<c4dtest::TestHost>([this, standIn, shown] {
      c4dplug::RegisterTestToolClasses();
      // Made here, the services install the host's keyboard.
      SysIOHolder().Clear();
      cinema::GetSysIO();
#ifdef _WIN32
      // Windows asks the system's keyboard; the test scripts the stand-in's.
      SysIO::SetKeyStateSource(&cinema::IsKeyDown);
#endif
      tool = cinema::PlaceInHost<TestToolData>(standIn, shown);
      return cinema::RegisterToolPlugin(kToolId, "Test Tool", 0, nullptr, "", tool);
    });
    ASSERT_TRUE(host->started);
    ASSERT_NE(tool, nullptr);
    scene = cinema::GetScene(host->doc);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(host->doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                        cinema::ParamValue::Int32(kToolId)));
    view = host->doc->GetActiveView();
    ASSERT_NE(view, nullptr);
  }
  ~NurbsToolDataTest() override {
    SysIOHolder().Clear();
    SysIO::SetKeyStateSource(nullptr);
  }

  c4dplug::TestNTool& Core() { return tool->core; }
  c4dplug::TestSubTool& Sub() { return tool->core.sub; }
  headless::GestureResult Press(double x, double y, std::vector<std::pair<double, double>> steps,
                                std::int32_t channel = cinema::kChannelLeft,
                                std::int32_t qualifier = 0) {
    headless::MouseGesture g;
    g.x = x;
    g.y = y;
    g.channel = channel;
    g.qualifier = qualifier;
    g.steps = std::move(steps);
    return host->host.Press(view, g);
  }
  bool Logged(const std::string& line) const {
    const auto& log = host->host.CallLog();
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  std::unique_ptr<c4dtest::TestHost> host;
  TestToolData* tool = nullptr;
  C4dScene* scene = nullptr;
  cinema::View* view = nullptr;
};

TEST(HostPlacementTest, BuildsInClearedHostMemoryOrGivesNull) {
  c4dtest::TestHost t;
  Counted* c = cinema::PlaceInHost<Counted>(7);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value, 7);
  EXPECT_EQ(c->untouched, 0);
  FreePlaced(c);
  // Each allocation function refuses with the host's memory.
  t.host.FailAllocAfter(0);
  EXPECT_EQ(cinema::PlaceInHost<Counted>(1), nullptr);
  t.host.FailAllocAfter(0);
  EXPECT_EQ(cinema::QuarnHookData::Alloc(), nullptr);
  t.host.FailAllocAfter(0);
  EXPECT_EQ(cinema::EditNurbsData::Alloc(), nullptr);
  cinema::NodeData* hook = cinema::QuarnHookData::Alloc();
  EXPECT_NE(dynamic_cast<cinema::QuarnHookData*>(hook), nullptr);
  FreePlaced(hook);
  cinema::NodeData* nurbs = cinema::EditNurbsData::Alloc();
  EXPECT_NE(dynamic_cast<cinema::EditNurbsData*>(nurbs), nullptr);
  FreePlaced(nurbs);
}

// The stand-ins and the abstract tool bases sit under their real parents
// and are made by no id.
TEST(ToolStandInsTest, RealParentsNoFactory) {
  c4dplug::RegisterTestToolClasses();
  const char* rows[][2] = {{"NTool", "Choice"},       {"CreateNTool", "NTool"},
                           {"EditNTool", "NTool"},    {"ModifyNTool", "NTool"},
                           {"TestRotateTool", "ModifyNTool"}};
  for (const auto& row : rows) {
    const ClassEntry* entry = ClassRegistry::Find(ClassIdOf(row[0]));
    ASSERT_NE(entry, nullptr) << row[0];
    EXPECT_EQ(entry->parentId, ClassIdOf(row[1])) << row[0];
    EXPECT_STREQ(entry->name(), row[0]);
    const std::unique_ptr<Cell> made(ClassRegistry::Create(entry->classId));
    EXPECT_EQ(made, nullptr) << row[0];
  }
  EXPECT_TRUE(ClassRegistry::IsKindOf(ClassIdOf("TestSubTool"), Tool<double>::kBToolId));
}

// The tool start binds the tool, sets the bar class and makes only
// selection, edit and drag tools the active choice at once.
TEST_F(NurbsToolDataTest, StartActivatesOnlySelectionEditAndDragKinds) {
  const struct {
    const char* standIn;
    bool active;
  } rows[] = {{"PointNTool", false}, {"RectNTool", false}, {"NTool", false},
              {"SelNTool", true},    {"EditNTool", true},  {"DragNTool", true}};
  for (const auto& row : rows) {
    Start(row.standIn);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Core().GetScene(), scene) << row.standIn;
    EXPECT_EQ(scene->GetActiveToolId(), ClassIdOf(row.standIn)) << row.standIn;
    EXPECT_EQ(scene->focus.GetActiveChoice() == &Core(), row.active) << row.standIn;
    EXPECT_EQ(Core().activations, row.active ? 1 : 0) << row.standIn;
  }
}

// The end deactivates the active choice once, clears the class and drops
// the scene link; a second start binds again and reactivates.
TEST_F(NurbsToolDataTest, EndReleasesAndUnbinds) {
  Start("DragNTool");
  if (HasFatalFailure()) return;
  cinema::ParamSet settings;
  tool->FreeTool(host->doc, settings);
  EXPECT_EQ(Core().deactivations, 1);
  EXPECT_EQ(scene->GetActiveToolId(), 0u);
  EXPECT_EQ(scene->focus.GetActiveChoice(), nullptr);
  EXPECT_EQ(Core().GetScene(), nullptr);
  // Without a bar class nothing is released again.
  tool->FreeTool(host->doc, settings);
  EXPECT_EQ(Core().deactivations, 1);
  EXPECT_TRUE(tool->InitTool(host->doc, settings, nullptr));
  EXPECT_EQ(Core().GetScene(), scene);
  EXPECT_EQ(Core().activations, 2);
  // A live choice without a bar class stays as it is.
  scene->focus.activeClassId = 0;
  tool->FreeTool(host->doc, settings);
  EXPECT_EQ(Core().deactivations, 1);
  EXPECT_EQ(scene->focus.GetActiveChoice(), &Core());
}

// A drag refreshes the sub-tool after the press and after every dispatched
// step, so no step meets a stale tool; zero steps dispatch nothing and the
// release comes at the summed position.
TEST_F(NurbsToolDataTest, DragLoopRefreshesAfterPressAndEveryStep) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  const headless::GestureResult r = Press(100, 100, {{10, 0}, {0, 0}, {5, 5}, {0, 0}},
                                          cinema::kChannelLeft, cinema::kQualifierShift);
  EXPECT_TRUE(r.answer);
  EXPECT_EQ(scene->focus.GetActiveChoice(), &Core());
  EXPECT_EQ(Core().activations, 1);
  EXPECT_EQ(Sub().presses, 1);
  EXPECT_EQ(Sub().drags, 2);
  EXPECT_EQ(Sub().releases, 1);
  EXPECT_EQ(Sub().refreshes, 3);
  EXPECT_EQ(Sub().stale, 0);
  EXPECT_EQ(Sub().qualifier, 1);
  EXPECT_TRUE(Logged("drag start 0xf000 100.000 100.000 flags 3"));
  // The plane moves with the cursor: the release is 15 px right, 5 px down.
  const double px = (Sub().releaseAt.x - Sub().pressAt.x) / 15;
  EXPECT_GT(px, 0);
  EXPECT_DOUBLE_EQ(Sub().releaseAt.y - Sub().pressAt.y, -5 * px);
  // The next press finds the tool active: no second activation.
  Press(0, 0, {});
  EXPECT_EQ(Core().activations, 1);
  EXPECT_EQ(Sub().presses, 2);
  EXPECT_EQ(Sub().releases, 2);
}

// The point selection tool rebuilds its own bar on a right press, which
// then runs as a press.
TEST_F(NurbsToolDataTest, RightButtonDragsOnItsOwnCodeOtherChannelsAreRefused) {
  Start("PntSelNTool");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Press(20, 30, {{1, 1}}, cinema::kChannelRight).answer);
  EXPECT_EQ(Core().deactivations, 1);
  EXPECT_EQ(Core().activations, 2);
  EXPECT_TRUE(Logged("drag start 0xf001 20.000 30.000 flags 3"));
  EXPECT_EQ(Sub().presses, 1);
  EXPECT_EQ(Sub().releases, 1);
  EXPECT_FALSE(Press(20, 30, {}, 3).answer);
  EXPECT_EQ(Sub().presses, 1);
}

// An activation that takes the press ends the call; a press that switches
// the host tool runs no drag and no release.
TEST_F(NurbsToolDataTest, ActivationOrToolSwitchEndsThePress) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  Core().activateResult = 1;
  EXPECT_TRUE(Press(10, 10, {{3, 0}}).answer);
  EXPECT_EQ(Core().activations, 1);
  EXPECT_EQ(Sub().presses, 0);
  EXPECT_EQ(Sub().drags, 0);
  Sub().onPress = [this] {
    host->doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                            cinema::ParamValue::Int32(cinema::kHostToolDefault));
  };
  host->host.ClearCallLog();
  EXPECT_TRUE(Press(10, 10, {{3, 0}}).answer);
  EXPECT_EQ(Sub().presses, 1);
  EXPECT_EQ(Sub().drags, 0);
  EXPECT_EQ(Sub().releases, 0);
  EXPECT_FALSE(Logged("drag start 0xf000 10.000 10.000 flags 3"));
}

// Hover reads the keyboard through the installed key source: Control wins
// over Shift; leaving the view dispatches nothing.
TEST_F(NurbsToolDataTest, HoverCarriesControlOrElseShift) {
  Start("DragNTool");
  if (HasFatalFailure()) return;
  const std::int32_t shift = cinema::kQualifierShift;
  const std::int32_t ctrl = cinema::kQualifierControl;
  const std::int32_t rows[][2] = {{0, 0}, {shift, 1}, {ctrl, 2}, {shift | ctrl, 2}};
  for (const auto& row : rows) {
    bool answer = false;
    ASSERT_TRUE(host->host.Hover(view, 40, 50, row[0], false, &answer));
    EXPECT_TRUE(answer);
    EXPECT_EQ(Sub().moveQualifier, row[1]) << row[0];
  }
  const std::int32_t moves = Sub().moves;
  bool answer = false;
  ASSERT_TRUE(host->host.Hover(view, 40, 50, 0, true, &answer));
  EXPECT_TRUE(answer);
  EXPECT_EQ(Sub().moves, moves);
  // Without the key source the keys read as up.
  SysIO::SetKeyStateSource(nullptr);
  host->host.Hover(view, 41, 50, ctrl, false, &answer);
  EXPECT_EQ(Sub().moveQualifier, 0);
}

// A key reaches the core tool as its key command; only a command the tool
// takes tells the host and redraws. A key without a command never asks the
// tool.
TEST_F(NurbsToolDataTest, KeysReachTheToolAsKeyCommands) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  const std::int32_t ctrl = cinema::kQualifierControl;
  const std::int32_t shift = cinema::kQualifierShift;
  const struct {
    std::int32_t key;
    std::int32_t qualifier;
    std::int32_t taken;  // what KeyCommand answers
    std::int32_t command;
    bool answer;
  } rows[] = {{cinema::kKeyDelete, 0, 1, 1, true},
              {cinema::kKeyDelete, shift, 1, 1, true},
              {'A', ctrl, 0, 6, false},
              {'5', 0, 3, 12, true},
              {cinema::kKeyEscape, 0, 1, 0, true},
              {'B', 0, 1, -1, false},
              {'B', ctrl, 1, -1, false}};
  for (const auto& row : rows) {
    Core().lastKey = -1;
    Core().keyResult = row.taken;
    host->host.ClearCallLog();
    const std::string taker = host->host.Key(view, row.key, row.qualifier);
    EXPECT_EQ(taker, row.answer ? "tool" : "") << row.key;
    EXPECT_EQ(Core().lastKey, row.command) << row.key;
    for (const char* line : {"event 0", "change-end", "draw-views 1282"})
      EXPECT_EQ(Logged(line), row.answer) << row.key << " " << line;
  }
  // Without the document's scene nothing is asked.
  cinema::ParamSet settings;
  cinema::ParamSet input;
  input.SetInt32(cinema::kInputChannel, cinema::kKeyDelete);
  Core().lastKey = -1;
  EXPECT_FALSE(tool->KeyboardInput(nullptr, settings, view, nullptr, input));
  EXPECT_EQ(Core().lastKey, -1);
}

// Typed values: ids 1000 + k set and read member k of the sub-tool as its
// kind says (a length raw, an enumeration wrapped into its items), then
// refresh the tool and redraw; other ids, members past the end and members
// of no number kind stay with the host's settings.
TEST_F(NurbsToolDataTest, TypedValuesReachSubToolMembers) {
  Start("RectNTool", true);
  if (HasFatalFailure()) return;
  auto member = [this](std::int32_t k) { return Core().GetTool()->GetMember(k); };
  auto get = [this](std::int32_t id) {
    cinema::ParamValue v;
    EXPECT_TRUE(host->host.GetToolParameter(kToolId, id, v)) << id;
    return v;
  };
  const std::int32_t depth = 1000 + CsTool::kDepth;
  host->host.ClearCallLog();
  ASSERT_TRUE(host->host.SetToolParameter(kToolId, depth, cinema::ParamValue::Real(2.5)));
  EXPECT_DOUBLE_EQ(static_cast<const DblCell*>(member(CsTool::kDepth)->GetValue())->value, 2.5);
  EXPECT_FALSE(member(CsTool::kDepth)->IsChanged());
  EXPECT_TRUE(Logged("draw-views 1282"));
  EXPECT_EQ(get(depth).GetKind(), cinema::ParamKind::kReal);
  EXPECT_DOUBLE_EQ(get(depth).GetReal(), 2.5);
  // An integer for a real member is taken as its number.
  ASSERT_TRUE(host->host.SetToolParameter(kToolId, depth, cinema::ParamValue::Int32(3)));
  EXPECT_DOUBLE_EQ(get(depth).GetReal(), 3.0);
  const std::int32_t depthType = 1000 + CsTool::kDepthType;
  ASSERT_TRUE(host->host.SetToolParameter(kToolId, depthType, cinema::ParamValue::Int32(1)));
  EXPECT_EQ(get(depthType).GetKind(), cinema::ParamKind::kInt32);
  EXPECT_EQ(get(depthType).GetInt32(), 1);
  const std::int32_t phase = 1000 + CsTool::kPhase;
  ASSERT_TRUE(host->host.SetToolParameter(kToolId, phase, cinema::ParamValue::Int32(2)));
  EXPECT_EQ(static_cast<const IntCell*>(member(CsTool::kPhase)->GetValue())->value, 2);
  const std::int32_t depthButt = 1000 + CsTool::kDepthButt;
  ASSERT_TRUE(host->host.SetToolParameter(kToolId, depthButt, cinema::ParamValue::Int32(0)));
  EXPECT_FALSE(static_cast<const BoolCell*>(member(CsTool::kDepthButt)->GetValue())->value);
  EXPECT_EQ(get(depthButt).GetInt32(), 0);
  // The host's settings keep what the tool does not answer.
  const std::int32_t count = Core().GetTool()->GetMemberCount();
  for (const std::int32_t id : {999, 1000 + CsTool::kWorkUcs, 1000 + count, 1100}) {
    host->host.ClearCallLog();
    ASSERT_TRUE(host->host.SetToolParameter(kToolId, id, cinema::ParamValue::Real(7))) << id;
    EXPECT_FALSE(Logged("draw-views 1282")) << id;
    EXPECT_DOUBLE_EQ(get(id).GetReal(), 7.0) << id;
    const cinema::ParamSet* stored = host->host.ToolSettings(host->doc, kToolId);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->Find(id), nullptr) << id;
    EXPECT_EQ(*stored->Find(id), cinema::ParamValue::Real(7)) << id;
  }
  EXPECT_DOUBLE_EQ(get(depth).GetReal(), 3.0);
}

// The test drag tool, active from its start, points its drag tool at the
// scene's working plane and keeps the selected objects' list, holding no
// selection without one; its end lets the list go.
TEST(TestTransformToolsTest, DragToolLinksThePlaneAndKeepsTheSelectedList) {
  c4dplug::DragHoverToolData* tool = nullptr;
  c4dtest::TestHost host([&tool] {
    c4dplug::RegisterTestToolClasses();
    tool = cinema::PlaceInHost<c4dplug::DragHoverToolData>();
    return cinema::RegisterToolPlugin(kToolId, "Test Tool", 0, nullptr, "", tool);
  });
  ASSERT_TRUE(host.started);
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(host.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                     cinema::ParamValue::Int32(kToolId)));
  C4dScene* scene = cinema::GetScene(host.doc);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->focus.GetActiveChoice(), &tool->core);
  EXPECT_EQ(tool->core.Drag().ucs.Get(), &scene->focus.ucs);
  EXPECT_NE(tool->core.selected, nullptr);
  for (std::int32_t mode = -1; mode <= 4; ++mode) EXPECT_FALSE(tool->core.HoldsSelection(mode));
  EXPECT_TRUE(tool->core.Drag().Collects(2));
  cinema::ParamSet settings;
  tool->FreeTool(host.doc, settings);
  EXPECT_EQ(tool->core.selected, nullptr);
}

// The hook draws the active choice in the overlay pass only, and only
// while the scene has a tool class.
TEST_F(NurbsToolDataTest, HookDrawsTheActiveChoiceInTheOverlayPass) {
  Start("DragNTool");
  if (HasFatalFailure()) return;
  cinema::NodeData* data = cinema::QuarnHookData::Alloc();
  auto* hook = dynamic_cast<cinema::QuarnHookData*>(data);
  ASSERT_NE(hook, nullptr);
  // The focus draws nothing before the scene's first event.
  ASSERT_NE(scene->focus.event.Get(), nullptr);
  EXPECT_TRUE(hook->Draw(nullptr, host->doc, view, nullptr, nullptr, 4));
  EXPECT_EQ(Sub().draws, 0);
  scene->focus.event.Get()->type = 3;
  const struct {
    std::int32_t flags;
    bool drawn;
  } rows[] = {{4, true}, {5, false}, {0, false}, {2, false}};
  for (const auto& row : rows) {
    const std::int32_t before = Sub().draws;
    EXPECT_TRUE(hook->Draw(nullptr, host->doc, view, nullptr, nullptr, row.flags));
    EXPECT_EQ(Sub().draws - before, row.drawn ? 1 : 0) << row.flags;
  }
  scene->focus.ClearChoice();
  scene->focus.SetChoice(&Core());
  const std::int32_t before = Sub().draws;
  EXPECT_TRUE(hook->Draw(nullptr, host->doc, view, nullptr, nullptr, 4));
  EXPECT_EQ(Sub().draws, before);
  FreePlaced(data);
}

// A right press with a creation tool: before any press there is no live
// choice, so the host is asked for the point selection tool (not registered
// here: refused and logged); after a press the live choice is released and
// no event is dispatched. Both tell the host and refresh its attributes.
TEST_F(NurbsToolDataTest, RightPressReleasesOrSwitchesWithACreationTool) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  host->host.ClearCallLog();
  EXPECT_TRUE(Press(10, 10, {{2, 0}}, cinema::kChannelRight).answer);
  EXPECT_TRUE(Logged("active tool refused: 1060349"));
  EXPECT_TRUE(Logged("core-message 1129145193 container 1001077"));
  EXPECT_FALSE(Logged("drag start 0xf001 10.000 10.000 flags 3"));
  EXPECT_EQ(Sub().presses, 0);
  EXPECT_EQ(Core().activations, 0);

  Press(10, 10, {});
  ASSERT_EQ(scene->focus.GetActiveChoice(), &Core());
  host->host.ClearCallLog();
  EXPECT_TRUE(Press(10, 10, {{2, 0}}, cinema::kChannelRight).answer);
  EXPECT_EQ(Core().deactivations, 1);
  EXPECT_EQ(scene->focus.GetActiveChoice(), nullptr);
  EXPECT_EQ(Sub().presses, 1);
  EXPECT_EQ(Sub().releases, 1);
  EXPECT_TRUE(Logged("core-message 1129145193 container 1001077"));
  EXPECT_FALSE(Logged("active tool refused: 1060349"));

  // Without a bar class and a live choice the right press is a press.
  scene->focus.activeClassId = 0;
  host->host.ClearCallLog();
  EXPECT_TRUE(Press(10, 10, {{2, 0}}, cinema::kChannelRight).answer);
  EXPECT_TRUE(Logged("drag start 0xf001 10.000 10.000 flags 3"));
}

// Steps whose deltas are all zero dispatch nothing between press and
// release.
TEST_F(NurbsToolDataTest, ZeroDeltaDragDispatchesOnlyPressAndRelease) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Press(30, 40, {{0, 0}, {0, 0}, {0, 0}}).answer);
  EXPECT_EQ(Sub().presses, 1);
  EXPECT_EQ(Sub().drags, 0);
  EXPECT_EQ(Sub().releases, 1);
  EXPECT_EQ(Sub().releaseAt.x, Sub().pressAt.x);
  EXPECT_EQ(Sub().releaseAt.y, Sub().pressAt.y);
}

// The undo steps of the entry points: the start's stays open and takes the
// first press, which closes it; each later press has its own step; a key
// the tool refuses leaves its step open, a taken one closes it; the end
// closes what is open.
TEST_F(NurbsToolDataTest, EntryPointsBracketTheirChangesInUndoSteps) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(scene->undoOpen);
  EXPECT_EQ(host->host.UndoText(host->doc), "undo step 1 open\n");
  Press(10, 10, {{1, 0}});
  EXPECT_FALSE(scene->undoOpen);
  EXPECT_EQ(host->host.UndoText(host->doc), "undo step 1\n");
  Press(10, 10, {{1, 0}});
  EXPECT_EQ(host->host.UndoText(host->doc), "undo step 1\nundo step 2\n");

  Core().keyResult = 0;
  host->host.Key(view, cinema::kKeyDelete, 0);
  EXPECT_TRUE(scene->undoOpen);
  Core().keyResult = 1;
  host->host.Key(view, cinema::kKeyDelete, 0);
  EXPECT_FALSE(scene->undoOpen);
  EXPECT_EQ(host->host.UndoText(host->doc), "undo step 1\nundo step 2\nundo step 3\n");
  // A key without a command opens nothing.
  host->host.Key(view, 'B', 0);
  EXPECT_FALSE(scene->undoOpen);

  cinema::ParamSet settings;
  tool->InitTool(host->doc, settings, nullptr);
  EXPECT_TRUE(scene->undoOpen);
  tool->FreeTool(host->doc, settings);
  EXPECT_FALSE(scene->undoOpen);
  // The press of a drag tool makes it the active choice anew.
  Start("DragNTool");
  if (HasFatalFailure()) return;
  ASSERT_EQ(Core().activations, 1);
  Press(10, 10, {{1, 0}});
  EXPECT_EQ(Core().deactivations, 1);
  EXPECT_EQ(Core().activations, 2);
  EXPECT_EQ(scene->focus.GetActiveChoice(), &Core());
}

// A handled parameter change leaves its step open until the end of the user
// interaction, which closes it and writes its console line every time;
// without a document nothing opens.
TEST_F(NurbsToolDataTest, ParameterChangeStepEndsWithTheInteraction) {
  Start("RectNTool", true);
  if (HasFatalFailure()) return;
  cinema::ParamSet settings;
  tool->FreeTool(host->doc, settings);
  tool->InitTool(host->doc, settings, nullptr);
  scene->UndoEnd("", "");
  const std::int32_t depth = 1000 + CsTool::kDepth;
  std::int32_t flags = 0;
  EXPECT_FALSE(tool->NurbsToolData::SetDParameter(nullptr, settings, cinema::ElemId(depth),
                                                  cinema::ParamValue::Real(2), flags));
  EXPECT_FALSE(scene->undoOpen);
  EXPECT_NE(
      static_cast<const DblCell*>(Core().GetTool()->GetMember(CsTool::kDepth)->GetValue())->value,
      2.0);
  EXPECT_FALSE(tool->NurbsToolData::SetDParameter(host->doc, settings, cinema::ElemId(depth),
                                                  cinema::ParamValue::Real(2), flags));
  EXPECT_EQ(flags, 0);
  EXPECT_TRUE(scene->undoOpen);
  EXPECT_EQ(
      static_cast<const DblCell*>(Core().GetTool()->GetMember(CsTool::kDepth)->GetValue())->value,
      2.0);
  flags = cinema::kParamFlagHandled;
  EXPECT_TRUE(tool->NurbsToolData::SetDParameter(host->doc, settings, cinema::ElemId(depth),
                                                 cinema::ParamValue::Real(3), flags));
  for (int round = 0; round < 2; ++round) {
    host->host.ClearConsole();
    EXPECT_FALSE(tool->Message(host->doc, settings, 31, nullptr));
    EXPECT_FALSE(scene->undoOpen);
    // The line comes first; the scene's undo trace may follow.
    ASSERT_FALSE(host->host.Console().empty());
    const headless::ConsoleLine& line = host->host.Console().front();
    EXPECT_EQ(line.text, "NurbsToolData::Message() - MSG_DESCRIPTION_USERINTERACTION_END");
    EXPECT_EQ(line.flags, 15);
    EXPECT_EQ(line.file, "C4D/_ToolData/NurbsToolData");
  }
}

// The other messages: the flag record's named fields, the tool clear and
// release requests, and description buttons, which the test tool refuses.
TEST_F(NurbsToolDataTest, MessagesSetTheFlagRecordAndReleaseTheTool) {
  Start("RectNTool");
  if (HasFatalFailure()) return;
  cinema::ParamSet settings;
  EXPECT_EQ(tool->GetState(host->doc), 0x40000000);
  EXPECT_EQ(tool->GetState(nullptr), 0x40000000);
  cinema::ToolFlagRecord record;
  EXPECT_FALSE(tool->Message(host->doc, settings, cinema::kMsgToolFlags, &record));
  EXPECT_EQ(record.toolHandles, 1);
  EXPECT_EQ(record.hostDefault, 0);
  Press(10, 10, {});
  ASSERT_EQ(scene->focus.GetActiveChoice(), &Core());
  for (const std::int32_t type : {1013, 1014, 1015}) {
    scene->focus.SetChoice(&Core());
    const std::int32_t before = Core().deactivations;
    EXPECT_FALSE(tool->Message(host->doc, settings, type, nullptr)) << type;
    EXPECT_EQ(Core().deactivations, before + 1) << type;
    EXPECT_EQ(scene->focus.GetActiveChoice(), nullptr) << type;
  }
  // The test tool needs no rebuild: message 7 keeps it.
  scene->focus.SetChoice(&Core());
  EXPECT_FALSE(tool->Message(host->doc, settings, 7, nullptr));
  EXPECT_EQ(scene->focus.GetActiveChoice(), &Core());
  cinema::DescriptionCommand command;
  command.id = cinema::ElemId(1068);
  EXPECT_FALSE(tool->Message(host->doc, settings, 18, &command));
  EXPECT_FALSE(tool->Message(host->doc, settings, 18, nullptr));
  EXPECT_FALSE(tool->Message(host->doc, settings, 12345, nullptr));
}

// A core tool that declares two elements and enables only one.
class DescribedNTool final : public c4dplug::TestNTool {
 public:
  DescribedNTool() : TestNTool("RectNTool", true) {}
  void AddDescription(Controls& c) override {
    c.AddGroup(10, 0, "Group", 1);
    c.AddReal(11, 10, "Width", kUnitLength, 0, 0.0, 5.0);
  }
  bool GetEnabling(std::int32_t id) const override { return id != 11; }
};

// A tool plug-in over one core tool of class Core.
template <class Core>
class CoreToolData final : public cinema::NurbsToolData {
 public:
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  Core core;
};

using DescribedToolData = CoreToolData<DescribedNTool>;

// The description is filled, marked loaded, and still answered false; a
// tool without a scene is bound first. Parameters the tool answers are
// marked answered; enabling is the tool's, true without a document.
TEST(NurbsToolDataDescriptionTest, FillsAnswersFalseAndReadsParameters) {
  DescribedToolData* tool = nullptr;
  c4dtest::TestHost t([&tool] {
    c4dplug::RegisterTestToolClasses();
    OptHolder().Set(new Opt);
    tool = cinema::PlaceInHost<DescribedToolData>();
    return cinema::RegisterToolPlugin(kToolId, "Described", 0, nullptr, "", tool);
  });
  ASSERT_TRUE(t.started);
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(t.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                  cinema::ParamValue::Int32(kToolId)));
  cinema::ParamSet settings;
  tool->FreeTool(t.doc, settings);
  ASSERT_EQ(tool->core.GetScene(), nullptr);
  const headless::DescribeResult all = t.host.DescribeTool(kToolId, nullptr);
  ASSERT_TRUE(all.called);
  EXPECT_FALSE(all.answer);
  EXPECT_EQ(all.flags & cinema::kParamFlagHandled, cinema::kParamFlagHandled);
  ASSERT_EQ(all.elements.size(), 2u);
  EXPECT_EQ(all.elements[1].id.levels[0].id, 11);
  EXPECT_EQ(all.elements[1].settings.GetInt32(cinema::kDescUnit), kUnitLength);
  EXPECT_EQ(tool->core.GetScene(), cinema::GetScene(t.doc));
  std::int32_t flags = 0;
  EXPECT_FALSE(tool->GetDDescription(t.doc, settings, nullptr, flags));
  EXPECT_EQ(flags, 0);

  // The test tool answers its typed values.
  cinema::ParamValue value;
  flags = 0;
  EXPECT_TRUE(
      tool->GetDParameter(t.doc, settings, cinema::ElemId(1000 + CsTool::kDepth), value, flags));
  EXPECT_EQ(flags, cinema::kParamFlagHandled);
  EXPECT_EQ(value.GetKind(), cinema::ParamKind::kReal);
  flags = 0;
  EXPECT_FALSE(tool->GetDParameter(t.doc, settings, cinema::ElemId(11), value, flags));
  flags = cinema::kParamFlagHandled;
  EXPECT_TRUE(tool->GetDParameter(nullptr, settings, cinema::ElemId(11), value, flags));

  EXPECT_TRUE(t.host.GetToolEnabling(kToolId, 10));
  EXPECT_FALSE(t.host.GetToolEnabling(kToolId, 11));
  const cinema::ParamValue none;
  EXPECT_TRUE(tool->GetDEnabling(nullptr, settings, cinema::ElemId(11), none, 0, nullptr));
  OptHolder().Clear();
}

// A selection-kind core tool whose button 1 deletes through the scene's
// clipboard, which closes the open step itself; any other button is refused.
class ClipboardButtonTool final : public c4dplug::TestNTool {
 public:
  ClipboardButtonTool() : TestNTool("PntSelNTool") {}
  bool ButtonCommand(std::int32_t id) override {
    auto* scene = dynamic_cast<BScene*>(GetScene());
    if (id != 1 || scene == nullptr) return false;
    scene->WriteClipboard(0);
    return true;
  }
};

using ClipboardButtonToolData = CoreToolData<ClipboardButtonTool>;

// A button's changes and the step it opens are one undo step, whether the
// button closes the step or not: one undo restores the document. A refused
// button leaves no step; one pressed inside an open step joins it.
TEST(NurbsToolDataButtonTest, AButtonAndWhatItRecordsAreOneUndoStep) {
  ClipboardButtonToolData* tool = nullptr;
  c4dtest::TestHost t([&tool] {
    c4dplug::RegisterTestToolClasses();
    tool = cinema::PlaceInHost<ClipboardButtonToolData>();
    return cinema::RegisterToolPlugin(kToolId, "Buttons", 0, nullptr, "", tool) &&
           cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "#$00 Nurbs", 0,
                                        &cinema::EditNurbsData::Alloc, "", nullptr, 0);
  });
  ASSERT_TRUE(t.started);
  ASSERT_NE(tool, nullptr);
  C4dScene* scene = cinema::GetScene(t.doc);
  cinema::HostObject* nurbs = cinema::AllocObject(cinema::kPlainNurbsType);
  ASSERT_TRUE(t.doc->InsertObject(nurbs, nullptr, nullptr, false));
  t.doc->SetActiveObject(nurbs, cinema::kSelectOnly);
  scene->GetWrap(nurbs).Get()->SetNurbs(UnitLinesModel(2), nullptr, nullptr, false);
  auto elements = [&] {
    return scene->GetWrap(nurbs).Get()->GetNurbsCache()->model.Get()->elements.GetCount();
  };
  scene->SetEditMode(1);
  ASSERT_TRUE(t.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                  cinema::ParamValue::Int32(kToolId)));
  scene->UndoEnd("", "");
  const std::string before = t.host.UndoText(t.doc);
  cinema::ParamSet settings;
  cinema::DescriptionCommand refused;
  refused.id = cinema::ElemId(2);
  EXPECT_FALSE(tool->Message(t.doc, settings, 18, &refused));
  EXPECT_FALSE(scene->undoOpen);
  EXPECT_EQ(t.host.UndoText(t.doc), before);

  cinema::DescriptionCommand command;
  command.id = cinema::ElemId(1);
  EXPECT_TRUE(tool->Message(t.doc, settings, 18, &command));
  EXPECT_EQ(elements(), 0);
  EXPECT_FALSE(scene->undoOpen);
  auto steps = [&t] {
    const std::string text = t.host.UndoText(t.doc);
    std::size_t n = 0;
    for (std::size_t at = text.find("undo step"); at != std::string::npos;
         at = text.find("undo step", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(steps(), 2u);  // the tool start's and the button's
  ASSERT_TRUE(t.doc->DoUndo());
  EXPECT_EQ(elements(), 2);
  EXPECT_EQ(t.host.UndoText(t.doc), before);

  // Inside the tool start's open step the press joins it.
  tool->FreeTool(t.doc, settings);
  tool->InitTool(t.doc, settings, nullptr);
  ASSERT_TRUE(scene->undoOpen);
  EXPECT_TRUE(tool->Message(t.doc, settings, 18, &command));
  EXPECT_FALSE(scene->undoOpen);
  EXPECT_EQ(steps(), 2u);
  ASSERT_TRUE(t.doc->DoUndo());
  EXPECT_EQ(elements(), 2);
  EXPECT_EQ(t.host.UndoText(t.doc), before);
}

}  // namespace
