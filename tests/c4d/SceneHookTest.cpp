// The scene hook in process: keys as the scene's keyboard commands (UCS
// mode toggles, tool switches, the clipboard delete) and the plug-in
// message with a sub-id, driven through the stand-in host with the plain
// NURBS object and the hook registered as the product registers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostPlacement.h"
#include "c4d/QuarnHookData.h"
#include "c4d/plugin/TestTools.h"
#include "cell/TagInt.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/Registration.h"
#include "cinema/SplineHostObject.h"
#include "element/Nurbs.h"
#include "maxon/HostHeap.h"
#include "model/NurbsCache.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "support/HostScene.h"
#include "support/LineModels.h"
#include "support/ModelBytes.h"

namespace {

using cinema::C4dScene;

constexpr std::int32_t kTestToolId = 1039700;
constexpr std::int32_t kHookId = 1057872;
constexpr char kHookName[] = "QuarnSceneHook";
constexpr std::int32_t kDragToolId = 1057629;

// A test tool plug-in that counts the messages it gets, by type.
class CountingToolData : public c4dplug::TestToolData {
 public:
  CountingToolData() : TestToolData("RectNTool") {}
  bool Message(cinema::Document* document, cinema::ParamSet& settings, std::int32_t type,
               void* data) override {
    ++received[type];
    return TestToolData::Message(document, settings, type, data);
  }
  std::map<std::int32_t, int> received;
};

class SceneHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<c4dtest::TestHost>([this] {
      c4dplug::RegisterTestToolClasses();
      OptHolder().Set(new Opt);
      tool = cinema::PlaceInHost<CountingToolData>();
      bool ok = cinema::RegisterToolPlugin(kTestToolId, "Test Tool", 0, nullptr, "", tool);
      // The core tools' host ids, as bare tools.
      for (std::int32_t id : hostscene::kToolIds) {
        auto* bare = cinema::HostNew<hostscene::CountingTool>();
        if (bare != nullptr) bare->id = id;
        ok = cinema::RegisterToolPlugin(id, ("Tool " + std::to_string(id)).c_str(), 0, nullptr,
                                        "", bare) &&
             ok;
      }
      ok = cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "#$00 Nurbs", 0,
                                        &cinema::EditNurbsData::Alloc, "", nullptr, 0) &&
           ok;
      return cinema::RegisterSceneHookPlugin(kHookId, kHookName, 0, &cinema::QuarnHookData::Alloc,
                                             1000, 0) &&
             ok;
    });
    ASSERT_TRUE(host->started);
    doc = host->doc;
    scene = cinema::GetScene(doc);
    ASSERT_NE(scene, nullptr);
    view = doc->GetActiveView();
    ASSERT_NE(view, nullptr);
  }

  void UseTestTool() {
    ASSERT_TRUE(doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                  cinema::ParamValue::Int32(kTestToolId)));
    ASSERT_NE(scene->GetActiveToolId(), 0u);
  }
  std::int32_t ActiveTool() const {
    cinema::ParamValue v;
    return doc->GetParameter(cinema::ElemId(cinema::kDocActiveTool), v) ? v.GetInt32() : -1;
  }
  cinema::HostObject* Add(cinema::HostObject* object) {
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(doc->InsertObject(object, nullptr, nullptr, false));
    return object;
  }
  // A plain NURBS object holding two unit lines.
  cinema::HostObject* AddNurbs() {
    cinema::HostObject* object = Add(cinema::AllocObject(cinema::kPlainNurbsType));
    scene->GetWrap(object).Get()->SetNurbs(UnitLinesModel(2), nullptr, nullptr, false);
    return object;
  }
  cinema::HostObject* AddSpline() {
    return Add(cinema::AllocSplineObject(2, cinema::kSplineLinear));
  }
  std::vector<unsigned char> Model(cinema::HostObject* object) {
    const NurbsCache* cache = scene->GetWrap(object).Get()->GetNurbsCache();
    return cache != nullptr && cache->model.Get() != nullptr ? ModelBytes(*cache->model.Get())
                                                             : std::vector<unsigned char>();
  }
  static SnapOpt& Snap() { return *OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap); }
  static std::int32_t UcsMode() { return Snap().IntValue(SnapOpt::kMode); }
  std::string Key(std::int32_t code, std::int32_t qualifier = 0) {
    host->host.ClearCallLog();
    return host->host.Key(view, code, qualifier);
  }
  bool Redrawn() const {
    const auto& log = host->host.CallLog();
    return std::find(log.begin(), log.end(), "draw-views 1282") != log.end();
  }

  std::unique_ptr<c4dtest::TestHost> host;
  CountingToolData* tool = nullptr;
  cinema::Document* doc = nullptr;
  C4dScene* scene = nullptr;
  cinema::View* view = nullptr;
};

// With a core tool as the scene's tool class, A toggles Off and Auto, F Off
// and Fix; a stored value outside the items counts as neither. The UCS is
// brought up to date after the write (Off and Fix leave their UCS kinds)
// and the views are redrawn.
TEST_F(SceneHookTest, AAndFToggleTheUcsModeUnderACoreTool) {
  UseTestTool();
  if (HasFatalFailure()) return;
  const struct {
    std::int32_t from;
    std::int32_t key;
    std::int32_t to;
  } rows[] = {{0, 'A', 1}, {1, 'A', 0}, {2, 'A', 1}, {7, 'A', 1},
              {0, 'F', 2}, {2, 'F', 0}, {1, 'F', 2}, {-3, 'F', 2}};
  for (const auto& row : rows) {
    EditTagInt(*Snap().MemberTag(SnapOpt::kMode), row.from);
    scene->focus.ucs.SetUcsType(5);
    EXPECT_EQ(Key(row.key), kHookName) << row.from << " " << row.key;
    EXPECT_EQ(UcsMode(), row.to) << row.from << " " << row.key;
    if (row.to != 1) {
      EXPECT_EQ(scene->focus.ucs.GetUcsType(), row.to == 0 ? 0 : 3) << row.from;
    }
    EXPECT_TRUE(Redrawn()) << row.from << " " << row.key;
  }
  // Keys 1 to 7 and keys without a command are never taken, and the tool
  // refuses them too.
  AddNurbs();
  doc->SetActiveObject(doc->GetFirstObject(), cinema::kSelectOnly);
  for (std::int32_t key : {'1', '2', '3', '4', '5', '6', '7', 'B', 'Q'}) {
    EXPECT_EQ(Key(key), "") << key;
    EXPECT_FALSE(Redrawn()) << key;
  }
  EXPECT_EQ(Key('1', cinema::kQualifierControl), "");
  EXPECT_EQ(ActiveTool(), kTestToolId);
  EXPECT_EQ(UcsMode(), 2);
}

// Without a plug-in tool A falls to the selection walk, which does not take
// it, even with a plain NURBS object selected.
TEST_F(SceneHookTest, AWithoutAPluginToolIsNotTaken) {
  ASSERT_EQ(scene->GetActiveToolId(), 0u);
  doc->SetActiveObject(AddNurbs(), cinema::kSelectOnly);
  EditTagInt(*Snap().MemberTag(SnapOpt::kMode), 0);
  EXPECT_EQ(Key('A'), "");
  EXPECT_EQ(UcsMode(), 0);
  EXPECT_FALSE(Redrawn());
}

// The switches reach the first live plain NURBS object among the selected
// ones; with only splines selected they are not taken.
TEST_F(SceneHookTest, ToolSwitchesNeedAPlainNurbsObjectAmongTheSelected) {
  cinema::HostObject* spline = AddSpline();
  doc->SetActiveObject(spline, cinema::kSelectOnly);
  EXPECT_EQ(Key('W', cinema::kQualifierAlt), "");
  EXPECT_EQ(ActiveTool(), cinema::kHostToolDefault);
  doc->SetActiveObject(AddNurbs(), cinema::kSelectAdd);
  const int dragStarts = hostscene::ToolStarts()[kDragToolId];
  const struct {
    std::int32_t key;
    std::int32_t qualifier;
    std::int32_t tool;
  } rows[] = {{'W', cinema::kQualifierAlt, kDragToolId},
              {'E', cinema::kQualifierAlt, 1057630},
              {'R', cinema::kQualifierAlt, 1057631},
              {'T', cinema::kQualifierAlt | cinema::kQualifierShift, 1057632},
              {'0', 0, 1060350},
              {'8', 0, 1060351},
              {'9', 0, 1060349}};
  for (const auto& row : rows) {
    EXPECT_EQ(Key(row.key, row.qualifier), kHookName) << row.key;
    EXPECT_EQ(ActiveTool(), row.tool) << row.key;
    EXPECT_FALSE(Redrawn()) << row.key;
  }
  EXPECT_EQ(hostscene::ToolStarts()[kDragToolId], dragStarts + 1);
}

// Delete in object mode is not taken and redraws nothing; in point mode it
// is the clipboard's delete (nothing selected: every point goes) in a step
// of its own, and the views are redrawn.
TEST_F(SceneHookTest, DeleteIsTheClipboardDeleteOutsideTheObjectMode) {
  cinema::HostObject* nurbs = AddNurbs();
  doc->SetActiveObject(nurbs, cinema::kSelectOnly);
  const std::vector<unsigned char> model = Model(nurbs);
  ASSERT_FALSE(model.empty());
  scene->SetEditMode(0);
  EXPECT_EQ(Key(cinema::kKeyDelete), "");
  EXPECT_FALSE(Redrawn());
  EXPECT_EQ(Model(nurbs), model);
  const std::string before = host->host.UndoText(doc);
  scene->SetEditMode(3);
  EXPECT_EQ(Key(cinema::kKeyDelete), kHookName);
  EXPECT_TRUE(Redrawn());
  EXPECT_NE(Model(nurbs), model);
  EXPECT_NE(host->host.UndoText(doc), before);
  EXPECT_FALSE(scene->undoOpen);
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(Model(nurbs), model);
  EXPECT_EQ(host->host.UndoText(doc), before);
}

// Message 1001078: 1010 marks the scene only while a tool plug-in is
// active; 1013 to 1015 reach that tool once each; other sub-ids, other
// messages and a message without data change nothing. Every answer is true.
TEST_F(SceneHookTest, PluginMessageMarksTheSceneOrReachesTheActiveTool) {
  auto send = [this](std::int32_t type, std::int32_t* data) {
    const auto answers = host->host.SendHookMessage(type, data);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, kHookName);
    EXPECT_TRUE(answers[0].second);
  };
  std::int32_t sub = 1010;
  scene->refreshFlags = 0;
  send(cinema::kMsgPluginSubId, &sub);
  EXPECT_EQ(scene->refreshFlags, 0);
  UseTestTool();
  if (HasFatalFailure()) return;
  tool->received.clear();
  send(cinema::kMsgPluginSubId, nullptr);
  send(cinema::kMsgPluginSubId + 1, &sub);
  EXPECT_EQ(scene->refreshFlags & 1, 0);
  send(cinema::kMsgPluginSubId, &sub);
  EXPECT_EQ(scene->refreshFlags & 1, 1);
  // A live choice of the creation tool is released, so the tool stays.
  for (std::int32_t s : {1013, 1014, 1015, 1011, 1016}) {
    scene->focus.SetChoice(&tool->core);
    sub = s;
    send(cinema::kMsgPluginSubId, &sub);
  }
  EXPECT_EQ(ActiveTool(), kTestToolId);
  EXPECT_EQ(tool->received, (std::map<std::int32_t, int>{{1013, 1}, {1014, 1}, {1015, 1}}));

  // Without an active document nothing is read.
  cinema::NodeData* data = cinema::QuarnHookData::Alloc();
  ASSERT_NE(data, nullptr);
  host->host.CloseDocument(doc);
  ASSERT_EQ(cinema::GetActiveDocument(), nullptr);
  sub = 1010;
  EXPECT_TRUE(data->Message(nullptr, cinema::kMsgPluginSubId, &sub));
  data->~NodeData();
  maxon::HostFree(data);
}

}  // namespace
