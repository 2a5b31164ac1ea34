// Input: the drag loop through the release's wrappers, keys by hook
// priority, the keyboard state, the tool flag record; dialogs and their
// scripted answers; the unit-scale record.
#include <gtest/gtest.h>

#include <cstddef>

#include "InProcessPlugin.h"
#include "c4d/HostCompat.h"
#include "cinema/Dialogs.h"
#include "cinema/Document.h"
#include "cinema/GeModalDialog.h"
#include "cinema/HostIds.h"
#include "cinema/KeyboardState.h"
#include "cinema/MessageRecords.h"
#include "cinema/ParamSet.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/Registration.h"
#include "cinema/SceneHookData.h"
#include "cinema/ToolData.h"
#include "cinema/UnitScaleRecord.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;
using hosttest::Record;

constexpr std::int32_t kTool = 2000201;
constexpr std::int32_t kHookA = 2000202;
constexpr std::int32_t kHookB = 2000203;
constexpr std::int32_t kHookC = 2000204;

// Takes at most `limit` drag steps, then ends the drag.
class DragTool final : public cinema::ToolData {
 public:
  // Follows one drag from press to end and records the position after each step, so a test can
  // compare the path with the steps it queued.
  bool MouseInput(cinema::Document*, cinema::ParamSet&, cinema::View*, cinema::ViewWindow* window,
                  const cinema::ParamSet& input) override {
    double x = input.GetReal(cinema::kInputX);
    double y = input.GetReal(cinema::kInputY);
    // A negative limit refuses before the drag starts, which leaves the whole gesture unused.
    if (limit < 0) return false;
    cinema::StartMouseDrag(window, cinema::kDragButtonLeft, x, y, cinema::kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    for (int taken = 0; taken < limit; ++taken) {
      const std::int32_t answer = cinema::MouseDragStep(window, &dx, &dy);
      // The answer is looked at before the movement is added, so the call that ends the drag
      // records no position.
      if (answer != cinema::kDragContinue) {
        Record("answer " + std::to_string(answer));
        break;
      }
      // Steps are movements relative to the last position, not positions, so they are summed onto
      // the press point.
      x += dx;
      y += dy;
      Record("at " + std::to_string(static_cast<int>(x)) + " " +
             std::to_string(static_cast<int>(y)));
    }
    // Both ways out of the loop, limit reached or drag ended by the host, pass through here, so a
    // started drag is closed.
    cinema::EndMouseDrag(window);
    return true;
  }
  bool GetCursorInfo(cinema::Document*, cinema::ParamSet&, cinema::View*, double, double,
                     cinema::ParamSet& cursor) override {
    // The qualifiers come from the keyboard state, not from an argument. The spaces belong to the
    // recorded text: with no key down the event is "hover " or "left ".
    Record(std::string(cursor.GetId() == cinema::kCursorLeftView ? "left " : "hover ") +
           (cinema::IsKeyDown(cinema::kKeyLeftShift) ? "shift " : "") +
           (cinema::IsKeyDown(cinema::kKeyLeftControl) ? "ctrl" : ""));
    return true;
  }
  bool KeyboardInput(cinema::Document*, cinema::ParamSet&, cinema::View*, cinema::ViewWindow*,
                     const cinema::ParamSet& input) override {
    Record("tool key " + std::to_string(input.GetInt32(cinema::kInputChannel)));
    return true;
  }
  bool Message(cinema::Document*, cinema::ParamSet&, std::int32_t type, void* data) override {
    if (type == cinema::kMsgToolFlags) {
      auto* record = static_cast<cinema::ToolFlagRecord*>(data);
      // Both values are the opposite of a fresh record's, so a test can tell a written field from
      // an untouched one.
      record->toolHandles = 1;
      record->hostDefault = 0;
    }
    return true;
  }
  // Negative refuses the drag, otherwise it is the largest number of steps taken. The default
  // exceeds the gestures used here, so they end by the host's answer.
  int limit = 100;
};

class KeyHook final : public cinema::SceneHookData {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the hook; the callers pass literals or
  // static arrays.
  explicit KeyHook(const char* name) : name_(name) {}
  bool KeyboardInput(cinema::HostNode*, cinema::Document*, cinema::View*, cinema::ViewWindow*,
                     const cinema::ParamSet& input) override {
    Record(std::string(name_) + " key");
    // Takes just the key that equals the first letter of the hook's name; other keys are recorded
    // and passed on.
    return input.GetInt32(cinema::kInputChannel) == name_[0];
  }

 private:
  const char* name_;
};

// Set again by the start function of each Input test, so that a test can change the limit of the
// tool that is registered now.
DragTool* g_tool = nullptr;

// The allocation functions get no argument, so the letter is a template parameter and each letter
// has a function and a name of its own.
template <char kName>
cinema::NodeData* AllocNamedHook() {
  // Static because the hook keeps the pointer after this function has returned; the 0 ends the
  // string.
  static const char name[2] = {kName, 0};
  void* m = maxon::HostAllocClear(sizeof(KeyHook));
  return new (m) KeyHook(name);
}
constexpr auto AllocM = &AllocNamedHook<'M'>;
constexpr auto AllocQ = &AllocNamedHook<'Q'>;
constexpr auto AllocH = &AllocNamedHook<'H'>;
constexpr auto AllocD = &AllocNamedHook<'D'>;

cinema::NodeData* AllocA() {
  void* m = maxon::HostAllocClear(sizeof(KeyHook));
  return new (m) KeyHook("A");
}
cinema::NodeData* AllocB() {
  void* m = maxon::HostAllocClear(sizeof(KeyHook));
  return new (m) KeyHook("B");
}
cinema::NodeData* AllocC() {
  void* m = maxon::HostAllocClear(sizeof(KeyHook));
  return new (m) KeyHook("C");
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before Start, which runs it through PluginStart. The chain stops at the first
    // refused registration and returns false.
    Plugin().start = [] {
      g_tool = cinema::HostNew<DragTool>();
      // A and C share the lower priority: registration order decides.
      return cinema::RegisterToolPlugin(kTool, "Drag", 0, nullptr, "", g_tool) &&
             cinema::RegisterSceneHookPlugin(kHookA, "A", 0, &AllocA, 5, 0) &&
             cinema::RegisterSceneHookPlugin(kHookB, "B", 0, &AllocB, 50, 0) &&
             cinema::RegisterSceneHookPlugin(kHookC, "C", 0, &AllocC, 5, 0);
    };
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
    // Makes the drag tool the active one, so that presses, hovers and keys not taken by a hook
    // reach it.
    ASSERT_TRUE(doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                  cinema::ParamValue::Int32(kTool)));
    view = doc->GetView(0);
    // The tests compare whole logs, so anything left by the start and the new document goes first.
    f.host.ClearCallLog();
    Plugin().events.clear();
  }

  // Built before SetUp runs; its constructor resets the plug-in, so the start function set in
  // SetUp stays in place.
  HostFixture f;
  cinema::Document* doc = nullptr;
  cinema::View* view = nullptr;
};

TEST(ToolFlagRecord, FlagFieldsSitAtBytes57And65InEveryRelease) {
  EXPECT_EQ(offsetof(cinema::ToolFlagRecord, hostDefault), 57u);
  EXPECT_EQ(offsetof(cinema::ToolFlagRecord, toolHandles), 65u);
  EXPECT_EQ(sizeof(cinema::ToolFlagRecord), 72u);
  EXPECT_EQ(sizeof(cinema::ToolFlagRecord::hostDefault), 1u);
  EXPECT_EQ(sizeof(cinema::ToolFlagRecord::toolHandles), 1u);
  // A fresh record leaves the work to the host: a tool has to write both fields to change that.
  const cinema::ToolFlagRecord fresh;
  EXPECT_EQ(fresh.hostDefault, 1);
  EXPECT_EQ(fresh.toolHandles, 0);
}

TEST_F(Input, TheToolWritesTheFlagRecordByName) {
  cinema::ToolFlagRecord record;
  ASSERT_TRUE(cinema::SendPluginMessage(cinema::FindPlugin(kTool, cinema::kPluginTypeTool),
                                        cinema::kMsgToolFlags, &record));
  // Read as raw bytes at the offsets checked above, so a field that moved would show here even if
  // the names still compiled.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  EXPECT_EQ(bytes[65], 1);
  EXPECT_EQ(bytes[57], 0);
}

TEST_F(Input, TheDragLoopHandsOutTheStepsThenEnds) {
  headless::MouseGesture g;
  g.x = 100;
  g.y = 50;
  // The step without movement in the middle shows that zero movement does not end the drag.
  g.steps = {{5, 0}, {0, 0}, {-2, 7}};
  headless::GestureResult r = f.host.Press(view, g);
  EXPECT_TRUE(r.toolCalled);
  EXPECT_TRUE(r.answer);
  EXPECT_EQ(r.unusedSteps, 0u);
  // From (100, 50): 5 gives 105, then nothing changes, then 105 - 2 = 103 and 50 + 7 = 57. The
  // fourth request finds no step left and is answered with 2.
  EXPECT_EQ(Plugin().events,
            (std::vector<std::string>{"at 105 50", "at 105 50", "at 103 57", "answer 2"}));
  EXPECT_EQ(f.host.CallLog(),
            (std::vector<std::string>{"drag start 0xf000 100.000 50.000 flags 3",
                                      "drag step 5.000 0.000: 3", "drag step 0.000 0.000: 3",
                                      "drag step -2.000 7.000: 3", "drag step: 2", "drag end"}));
  // A tool that stops early leaves the rest unused; one that never drags, all.
  for (auto [limit, unused] : {std::pair{1, 2u}, {-1, 3u}}) {
    // Limit 1 takes one of the three steps and leaves 2; limit -1 returns before the drag starts
    // and leaves all 3.
    g_tool->limit = limit;
    f.host.ClearCallLog();
    r = f.host.Press(view, g);
    EXPECT_EQ(r.unusedSteps, unused) << limit;
    EXPECT_EQ(f.host.CallLog().back(), "drag: " + std::to_string(unused) + " steps unused");
  }
  // Without a plug-in tool nothing is called and every step is unused.
  ASSERT_TRUE(doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                cinema::ParamValue::Int32(cinema::kHostToolDefault)));
  r = f.host.Press(view, g);
  EXPECT_FALSE(r.toolCalled);
  EXPECT_EQ(r.unusedSteps, 3u);
}

TEST_F(Input, KeysReachHooksByPriorityThenTheTool) {
  EXPECT_EQ(f.host.Key(view, 'B', 0), "B");
  EXPECT_EQ(f.host.Key(view, 'C', 0), "C");
  EXPECT_EQ(f.host.Key(view, 'Z', 0), "tool");
  // B has priority 50 and is asked first, then A and C with 5. Key B stops at its hook after one
  // event, C after three, and Z passes all three hooks and ends at the tool as code 90.
  EXPECT_EQ(Plugin().events, (std::vector<std::string>{"B key", "B key", "A key", "C key", "B key",
                                                       "A key", "C key", "tool key 90"}));
}

TEST(HookOrder, EqualPrioritiesKeepRegistrationOrder) {
  // Registered M, Q, D: neither id, name nor reverse order.
  HostFixture f;
  Plugin().start = [] {
    // H is registered third but has the higher priority 8, so it comes first; the other three
    // share 7 and keep the order M, Q, D.
    return cinema::RegisterSceneHookPlugin(2000212, "M", 0, AllocM, 7, 0) &&
           cinema::RegisterSceneHookPlugin(2000210, "Q", 0, AllocQ, 7, 0) &&
           cinema::RegisterSceneHookPlugin(2000213, "H", 0, AllocH, 8, 0) &&
           cinema::RegisterSceneHookPlugin(2000211, "D", 0, AllocD, 7, 0);
  };
  ASSERT_TRUE(f.host.Start());
  cinema::Document* doc = f.host.NewDocument("d");
  // No hook takes Z and no plug-in tool was made active in this document, so the name of the taker
  // is empty.
  EXPECT_EQ(f.host.Key(doc->GetView(0), 'Z', 0), "");
  EXPECT_EQ(Plugin().events, (std::vector<std::string>{"H key", "M key", "Q key", "D key"}));
  std::vector<std::string> order;
  // Messages must follow the same order as keys; each answer carries the hook's name first.
  for (const auto& answer : f.host.SendHookMessage(cinema::kMsgUpdate, nullptr)) {
    order.push_back(answer.first);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"H", "M", "Q", "D"}));
}

TEST_F(Input, HoverSeesTheQualifiersAsTheKeyboardState) {
  bool answer = false;
  ASSERT_TRUE(f.host.Hover(view, 1, 2, cinema::kQualifierShift | cinema::kQualifierControl, false,
                           &answer));
  // The tool asks about shift and control only, so Alt alone is recorded as a plain hover.
  ASSERT_TRUE(f.host.Hover(view, 1, 2, cinema::kQualifierAlt, false, &answer));
  ASSERT_TRUE(f.host.Hover(view, 1, 2, 0, true, &answer));
  EXPECT_TRUE(answer);
  EXPECT_EQ(Plugin().events, (std::vector<std::string>{"hover shift ctrl", "hover ", "left "}));
  // Outside an input call no key is down.
  EXPECT_FALSE(cinema::IsKeyDown(cinema::kKeyLeftShift));
}

class NameDialog final : public cinema::GeModalDialog {
 public:
  bool CreateLayout() override {
    // True only if the two wrong calls are refused: field 12 does not exist, and the second
    // GroupEnd has no open group.
    return SetTitle("T") && GroupBegin(10, 0, 1, 0, "", 0) && AddEditText(11, 0) &&
           SetString(11, "init") && !SetString(12, "no field") && GroupEnd() && !GroupEnd();
  }
  bool Command(std::int32_t id, const cinema::ParamSet&) override {
    // Ids are joined without a separator and kept over several openings: two OKs give "11", a
    // cancel after them "112".
    commands += std::to_string(id);
    // Copies the field at the time of the command, so a typed answer must be in the field before
    // the command is sent.
    return GetString(11, &text);
  }
  std::string commands;
  maxon::HString text;
};

std::string Utf8(const maxon::HString& s) {
  char out[64];
  // A negative result means the string cannot be converted; the marker makes that visible in a
  // comparison.
  return s.ToUtf8(out, sizeof out) >= 0 ? std::string(out) : std::string("<unconvertible>");
}

TEST_F(Input, DialogsTakeTheNextAnswerOfTheirKind) {
  using headless::AnswerKind;
  auto answer = [&](AnswerKind kind, const char* text = nullptr) {
    // The last member tells an answer without text from one with empty text, so an OK without text
    // leaves the field as the layout set it.
    f.host.QueueAnswer({kind, text ? text : "", text != nullptr});
  };
  answer(AnswerKind::kYes);
  answer(AnswerKind::kNo);
  EXPECT_TRUE(cinema::QuestionDialog("q1"));
  EXPECT_FALSE(cinema::QuestionDialog("q2"));
  answer(AnswerKind::kFile, "/a/b");
  answer(AnswerKind::kFileUnconvertible);
  answer(AnswerKind::kCancel);
  maxon::HString path("old");
  EXPECT_TRUE(cinema::SelectFile(&path, cinema::kFileLoad, cinema::kFileTypeAny, "t", ""));
  EXPECT_EQ(Utf8(path), "/a/b");
  // The call succeeds although the chosen path has no UTF-8 form; the caller notices only when
  // converting it.
  EXPECT_TRUE(cinema::SelectFile(&path, cinema::kFileSave, cinema::kFileTypeAny, "t", ""));
  EXPECT_EQ(Utf8(path), "<unconvertible>");
  // Cancelling must leave the caller's path as it was.
  path = "kept";
  EXPECT_FALSE(cinema::SelectFile(&path, cinema::kFileFolder, cinema::kFileTypeAny, "t", ""));
  EXPECT_EQ(Utf8(path), "kept");
  EXPECT_EQ(f.host.TakeDialogFailure(), "");

  NameDialog dialog;
  answer(AnswerKind::kOk, "typed");
  ASSERT_TRUE(dialog.Open(-1, -1, 0, 0));
  EXPECT_TRUE(dialog.GetResult());
  EXPECT_EQ(Utf8(dialog.text), "typed");
  answer(AnswerKind::kOk);
  ASSERT_TRUE(dialog.Open(-1, -1, 0, 0));
  EXPECT_EQ(Utf8(dialog.text), "init");
  answer(AnswerKind::kClose);
  // Open reports that the dialog was shown, not how it ended: closing gives true here and a false
  // result, and sends no command.
  ASSERT_TRUE(dialog.Open(-1, -1, 0, 0));
  EXPECT_FALSE(dialog.GetResult());
  EXPECT_EQ(dialog.commands, "11");
  EXPECT_FALSE(dialog.SetTitle("closed"));  // layout calls need an open dialog
  EXPECT_EQ(f.host.PendingAnswers(), 0u);
  // Throws away the text so far, so that the comparison at the end starts with the unanswered
  // dialog.
  f.host.TakeDialogText();

  // A dialog without an answer says cancel and fails; an answer of the
  // wrong kind is used up and fails too.
  ASSERT_TRUE(dialog.Open(-1, -1, 0, 0));
  EXPECT_FALSE(dialog.GetResult());
  EXPECT_EQ(dialog.commands, "112");
  EXPECT_EQ(f.host.TakeDialogFailure(), "no answer for the dialog");
  answer(AnswerKind::kOk);
  EXPECT_FALSE(cinema::QuestionDialog("q3"));
  EXPECT_EQ(f.host.TakeDialogFailure(), "answer ok does not fit question \"q3\"");
  EXPECT_EQ(f.host.PendingAnswers(), 0u);
  // A message needs no answer, so an empty queue is no failure here.
  cinema::MessageDialog("m");
  EXPECT_EQ(f.host.TakeDialogFailure(), "");
  EXPECT_EQ(f.host.TakeDialogText(),
            "dialog at -1 -1 size 0 0\n"
            "  title \"T\"\n"
            "  group 10 flags 0 columns 1 rows 0 title \"\" group-flags 0 size 0 0\n"
            "    text 11 flags 0 size 0 0 edit-flags 0\n"
            "    set 11 \"init\"\n"
            "    set 12 \"no field\": no text field\n"
            "  end 10\n"
            "  end refused: no open group\n"
            "  no answer: cancel\n"
            "  answer cancel\n"
            "  command 2: true\n"
            "question \"q3\"\n"
            "  unfit answer: ok\n"
            "  answer no\n"
            "message \"m\"\n");
}

TEST(UnitScale, ANewRecordHoldsTheHostsUnit) {
  HostFixture f;
  // Set before the start, so that the new record takes the host's unit and not a default.
  ASSERT_TRUE(f.host.SetUnit(cinema::kUnitFoot, 2.5));
  ASSERT_TRUE(f.host.Start());
  cinema::UnitScaleRecord* r = cinema::AllocUnitScale();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetUnit(), cinema::kUnitFoot);
  EXPECT_EQ(r->GetScale(), 2.5);
  cinema::FreeUnitScale(r);
  // Freeing also clears the caller's pointer.
  EXPECT_EQ(r, nullptr);
}

}  // namespace
