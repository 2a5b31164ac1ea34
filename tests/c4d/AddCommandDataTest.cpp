// The add commands in process: where each puts its new object for every
// kind of active object, when it selects it, the one host undo step, the
// enabled state, the wrap at the first geometry request and a host that
// gives no object.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/NurbsData.h"
#include "cinema/CommandData.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "headless/Host.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "support/HostMeshes.h"
#include "support/HostScene.h"

namespace {

using cinema::HostObject;

struct Command {
  const char* name;
  std::int32_t id;
  std::int32_t object;
  // Per active object of kActives: '1' when it becomes the parent.
  const char* parents;
  bool selectsUnderTool;
};

// The active objects, in the order of the parents columns.
const char* const kActives[] = {"none",      "cube (2)", "polygon (3)", "circle (4)", "spline (5)",
                                "plain (7)", "walls",    "floor",       "profile (6)"};

const Command kCommands[] = {
    {"#$02 Add Flat Patch", 1061155, 1061133, "001111000", false},
    {"#$02 Add Profile", 1060320, 1059950, "001111000", false},
    {"#$03 Add Engraver", 1060321, 1059951, "011001111", true},
    {"#$04 Add Floor", 1060560, 1060426, "000111110", false},
    {"#$05 Add Walls", 1060558, 1060424, "000111110", false},
    {"#$06 Add Windows", 1060559, 1060425, "000000100", false},
    {"#$07 Add Roof", 1060561, 1060427, "000111110", false},
    {"#$08 Add Stairs", 1060564, 1060430, "000111000", false},
};

class AddCommands : public ::testing::Test {
 protected:
  ~AddCommands() override { OptHolder().Clear(); }

  HostObject* Insert(HostObject* object) {
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(t.doc->InsertObject(object, nullptr, nullptr, false));
    return object;
  }
  HostObject* New(std::int32_t type) { return Insert(cinema::AllocObject(type)); }
  // One object of every kind of kActives (null for "none"), evaluated so
  // that the generators have their caches.
  std::vector<HostObject*> Actives() {
    std::vector<HostObject*> out = {
        nullptr,
        New(cinema::kTypeHostCube),
        Insert(hostmesh::Polygons({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}})),
        New(cinema::kTypeHostCircle),
        Insert(hostmesh::Spline(cinema::kSplineLinear, {{0, 0, 0}, {1, 0, 0}})),
        New(cinema::kPlainNurbsType),
        New(1060424),
        New(1060426),
        New(1059950),
    };
    t.host.MarkChange();
    t.host.Evaluate();
    return out;
  }
  void Activate(HostObject* object) {
    t.doc->SetActiveObject(nullptr, cinema::kSelectOnly);
    if (object != nullptr) t.doc->SetActiveObject(object, cinema::kSelectOnly);
  }
  void UseTool(std::int32_t id) {
    ASSERT_TRUE(
        t.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(id)));
  }

  c4dtest::TestHost t{&c4dtest::ProductStart};
};

// Where the new object goes, and whether it is selected, for every command
// and active object; without a plug-in tool every command selects it.
TEST_F(AddCommands, ParentsAndSelectionFollowEachCommandsRules) {
  const std::vector<HostObject*> actives = Actives();
  for (bool underTool : {false, true}) {
    UseTool(underTool ? 1060349 : 200000083);
    ASSERT_EQ(cinema::GetScene(t.doc)->focus.GetActiveChoice() != nullptr, underTool);
    for (const Command& c : kCommands) {
      for (std::size_t i = 0; i < actives.size(); ++i) {
        SCOPED_TRACE(std::string(c.name) + " on " + kActives[i] + (underTool ? ", tool" : ""));
        HostObject* active = actives[i];
        Activate(active);
        HostObject* firstBefore = t.doc->GetFirstObject();
        HostObject* downBefore = active != nullptr ? active->GetDown() : nullptr;
        ASSERT_TRUE(t.host.RunCommand(c.id));
        const bool nested = c.parents[i] == '1';
        HostObject* made = nested ? active->GetDown() : t.doc->GetFirstObject();
        ASSERT_NE(made, nested ? downBefore : firstBefore);
        EXPECT_EQ(made->GetType(), c.object);
        EXPECT_EQ(made->GetPred(), nullptr);
        EXPECT_EQ(made->GetUp(), nested ? active : nullptr);
        if (nested) EXPECT_EQ(t.doc->GetFirstObject(), firstBefore);
        const bool selects = !underTool || c.selectsUnderTool;
        EXPECT_EQ(t.doc->GetActiveObject(), selects ? made : active);
      }
    }
  }
}

TEST_F(AddCommands, OneHostStepHoldsTheNewObjectAndTheNameIsChecked) {
  ASSERT_TRUE(t.host.RunCommand(1060560));
  HostObject* first = t.doc->GetFirstObject();
  ASSERT_NE(first, nullptr);
  const std::string id = std::to_string(first->GetStableId());
  EXPECT_EQ(t.host.UndoText(t.doc), "undo step 1\n  entry 44 object " + id + "\n");
  EXPECT_FALSE(cinema::GetScene(t.doc)->InCommand());
  t.doc->SetActiveObject(nullptr, cinema::kSelectOnly);
  ASSERT_TRUE(t.host.RunCommand(1060560));
  EXPECT_EQ(hostscene::Utf8(t.doc->GetFirstObject()->GetName()),
            hostscene::Utf8(first->GetName()) + ".1");
  for (const Command& c : kCommands) {
    std::int32_t state = 0;
    ASSERT_TRUE(t.host.GetState(cinema::kPluginTypeCommand, c.id, &state)) << c.name;
    EXPECT_EQ(state, cinema::kCommandEnabled) << c.name;
  }
}

// The new object gets its wrap at its first geometry request; undoing the
// creation frees the plug-in object, and weak links on it read null.
TEST_F(AddCommands, TheWrapComesWithTheFirstRequestAndUndoFreesTheObject) {
  ASSERT_TRUE(t.host.RunCommand(1060564));
  HostObject* made = t.doc->GetFirstObject();
  cinema::NurbsData* data = cinema::NurbsData::Of(made);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetNObj()->GetLiveWrap(), nullptr);
  EXPECT_EQ(cinema::GetScene(t.doc)->wraps.GetCount(), 0);
  HostObject* geometry = data->GetVirtualObjects(made, nullptr);
  if (geometry != nullptr) cinema::FreeObject(geometry);
  EXPECT_NE(data->GetNObj()->GetLiveWrap(), nullptr);
  const SSlave<cinema::NurbsData> link(data->master);
  ASSERT_TRUE(t.doc->DoUndo());
  EXPECT_EQ(t.doc->GetFirstObject(), nullptr);
  EXPECT_EQ(link.Get(), nullptr);
}

TEST_F(AddCommands, AHostWithoutAnObjectStillClosesTheStep) {
  HostObject* plain = New(cinema::kPlainNurbsType);
  Activate(plain);
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    t.host.FailNext(headless::FailKind::kAlloc);
    EXPECT_TRUE(t.host.RunCommand(c.id));
    EXPECT_EQ(t.doc->GetFirstObject(), plain);
    EXPECT_EQ(plain->GetNext(), nullptr);
    EXPECT_EQ(plain->GetDown(), nullptr);
    EXPECT_EQ(t.doc->GetActiveObject(), plain);
    EXPECT_EQ(t.host.UndoText(t.doc).find("entry 44"), std::string::npos);
  }
  // The step was closed: the next command's entry is a step of its own.
  ASSERT_TRUE(t.host.RunCommand(1060560));
  const std::string undo = t.host.UndoText(t.doc);
  EXPECT_NE(undo.find("entry 44"), std::string::npos);
  EXPECT_EQ(undo.find("entry 44"), undo.rfind("entry 44"));
}

}  // namespace
