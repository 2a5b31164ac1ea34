/*
 * Checks the message cells, which have no data of their own and are told apart by class id, and
 * the way they travel. The first tests walk the classes generated from three lists and compare
 * ids, names, registry entries and shared instances. The protocol tests then set up fakes as
 * scene, choice, focus and edit tool. Commands go to ProcessObj as a pointer to a message cell,
 * questions go to Query as a bare id, and TestButton does both from the sending side. Targets and
 * messages are held through weak handles, so either may die before the button.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "cell/FocusMessages.h"
#include "cell/HCell.h"
#include "cell/ProjPnt.h"
#include "cell/SceneMessages.h"
#include "cell/TestCrc.h"
#include "cell/ToolMessages.h"

namespace {

// One row per message class. The instance is the object shared by the whole process, so a test
// must not delete it.
struct MessageInfo {
  std::uint64_t id;
  const char* name;
  Cell* instance;
  Cell* (*factory)();
};

// The expansion ends in a comma, so the three lists can stand side by side in one initializer
// list.
#define VALDO_TEST_MESSAGE_INFO(Name) \
  MessageInfo{Name::kClassId, Name::StaticClassName(), &Name::Instance(), &Name::New},

// The order is scene, focus, tool. NamesAreTheListedOnes compares by position and depends on it.
std::vector<MessageInfo> AllMessages() {
  return {VALDO_SCENE_MESSAGES(VALDO_TEST_MESSAGE_INFO) VALDO_FOCUS_MESSAGES(
      VALDO_TEST_MESSAGE_INFO) VALDO_TOOL_MESSAGES(VALDO_TEST_MESSAGE_INFO)};
}

// A cell with a self master that logs the messages handed to it.
class FakeReceiver : public Cell {
 public:
  FakeReceiver() : master(SelfOwned, this) {}
  // Handles given out by Handle read null once the fake is gone, which the dead-target test relies
  // on.
  ~FakeReceiver() override { master.Release(); }
  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }
  SSlave<Cell> Handle() { return SSlave<Cell>(master); }

  SSlave<Cell> ProcessObj(const Cell* input) override {
    // Keeps the bare pointer without owning it. After a logged message is deleted, only the size
    // of the log and the other entries are of use.
    received.push_back(input);
    return SSlave<Cell>();
  }

  std::vector<const Cell*> received;
  // Mutable because Query is const and still has to log the id.
  mutable std::vector<std::uint64_t> asked;

 private:
  SMaster<Cell> master;
};

// Answers the scene questions it is told to answer, false otherwise.
class FakeScene : public FakeReceiver {
 public:
  bool Query(std::uint64_t id) const override {
    asked.push_back(id);
    return yes.count(id) != 0;
  }
  std::set<std::uint64_t> yes;
};

// Passes every question to its scene; false when detached.
class FakeChoice : public FakeReceiver {
 public:
  bool Query(std::uint64_t id) const override {
    asked.push_back(id);
    // Null both when no scene was set and when the scene has died, so the two cases answer alike.
    const Cell* s = scene.Get();
    return s != nullptr && s->Query(id);
  }
  SSlave<Cell> scene;
};

// Answers whether it has a live choice; passes the rest to that choice.
class FakeFocus : public FakeReceiver {
 public:
  bool Query(std::uint64_t id) const override {
    asked.push_back(id);
    const Cell* c = choice.Get();
    // These two questions are answered here even without a choice, and one is always the opposite
    // of the other. They never reach the choice, so they don't show in its log.
    if (id == Focus_IsChoicObj::kClassId) return c != nullptr;
    if (id == Focus_IsNotChoicObj::kClassId) return c == nullptr;
    return c != nullptr && c->Query(id);
  }
  SSlave<Cell> choice;
};

// Answers EditTool_IsSel through ProcessObj with a handle on itself.
class FakeEditTool : public FakeReceiver {
 public:
  SSlave<Cell> ProcessObj(const Cell* input) override {
    // Called for the log alone; its empty result is dropped.
    FakeReceiver::ProcessObj(input);
    // Compares the class id and not the address, so a factory-made message works as well as the
    // shared one. A handle on the tool means yes, an empty handle means no.
    if (input != nullptr && input->ClassId() == EditTool_IsSel::kClassId && selected)
      return Handle();
    return SSlave<Cell>();
  }
  bool selected = false;
};

// A command-bar button as the sender side binds it.
class TestButton {
 public:
  // A zero id means that the button has no such question. A null message leaves the handle empty,
  // and Press then sends nothing.
  TestButton(const SSlave<Cell>& target, Cell* message, std::uint64_t visibility = 0,
             std::uint64_t highlight = 0)
      : target(target), visibility(visibility), highlight(highlight) {
    if (message != nullptr) this->message = SSlave<Cell>(*message->GetMaster());
  }
  // A question with an empty target counts as not asked.
  bool IsVisible() const {
    const Cell* t = target.Get();
    return visibility == 0 || t == nullptr || t->Query(visibility);
  }
  bool IsHighlighted() const {
    const Cell* t = target.Get();
    // The defaults are the reverse of IsVisible: without a question or a live target the button is
    // not highlighted. A hidden button never is.
    return IsVisible() && highlight != 0 && t != nullptr && t->Query(highlight);
  }
  // Hands the message to the target when both live and the button shows.
  bool Press() {
    Cell* t = target.Get();
    Cell* m = message.Get();
    // Visibility is asked again at each press, so a button whose question has turned false sends
    // nothing. The null checks are still needed, because an empty target counts as visible.
    if (!IsVisible() || t == nullptr || m == nullptr) return false;
    SSlave<Cell> result = t->ProcessObj(m);
    // The sender has no use for the answer and lets go of it at once.
    result.Release();
    return true;
  }

  SSlave<Cell> target;
  SSlave<Cell> message;
  std::uint64_t visibility;
  std::uint64_t highlight;
};

TEST(MessageCells, IdentityOfAllFiftyThree) {
  const std::vector<MessageInfo> all = AllMessages();
  ASSERT_EQ(all.size(), 53u);
  // Typed-out ids pin the hash itself; the loop below only shows that class id and name hash
  // agree.
  EXPECT_EQ(Scene_Copy_msg::kClassId, 0x9be5ab9b06257a1ull);
  EXPECT_EQ(Opt_SetDefault::kClassId, 0xe8324d1c8fc3090bull);
  EXPECT_EQ(Cell::kClassId, 0x2531b29ce02fc7ull);
  std::set<std::uint64_t> ids;
  for (const MessageInfo& m : all) {
    SCOPED_TRACE(m.name);
    const Cell& cell = *m.instance;
    EXPECT_STREQ(cell.ClassName(), m.name);
    EXPECT_EQ(cell.ClassId(), TestCrc64We(cell.ClassName()));
    EXPECT_EQ(cell.ClassId(), m.id);
    EXPECT_EQ(cell.ParentClassId(), Cell::kClassId);
    // A set drops duplicates, so its final size of 53 shows that no two classes share an id.
    ids.insert(m.id);
    const ClassEntry* entry = ClassRegistry::Find(m.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name(), m.name);
    EXPECT_EQ(entry->parentId, Cell::kClassId);
    // Nothing of its own: no value, no change, empty answers.
    Cell* instance = m.instance;
    EXPECT_EQ(instance->ProcessObj(instance).Get(), nullptr);
    EXPECT_FALSE(instance->Query(m.id));
    EXPECT_FALSE(instance->IsChanged());
    EXPECT_TRUE(instance->IsEqual(*instance));
    EXPECT_EQ(instance->GetMaster()->Get(), instance);
  }
  EXPECT_EQ(ids.size(), 53u);
  EXPECT_STREQ(Focus_IsGridSnap::Instance().ClassName(), "Focus_IsGridSnap");
  EXPECT_STREQ(Scene_IsCreatingShape2d::StaticClassName(), "Scene_IsCreatingShape2d");
}

// The store's reset message keeps its class, but the cell registration
// leaves its id without an entry.
TEST(MessageCells, OptSetDefaultHasAClassAndNoEntry) {
  const Cell& message = Opt_SetDefault::Instance();
  EXPECT_STREQ(message.ClassName(), "Opt_SetDefault");
  EXPECT_EQ(message.ClassId(), TestCrc64We("Opt_SetDefault"));
  EXPECT_EQ(message.ParentClassId(), Cell::kClassId);
  // An unknown id gives null from both lookup and creation, so callers have to check the result.
  EXPECT_EQ(ClassRegistry::Find(Opt_SetDefault::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Create(Opt_SetDefault::kClassId), nullptr);
}

// The class names typed out as the message tables list them, so that a
// misspelt or missing name in the class lists shows (the lists generate both
// the classes and the table above, which therefore cannot tell).
TEST(MessageCells, NamesAreTheListedOnes) {
  const char* const listed[] = {
      // Scene commands.
      "Scene_Del_msg", "Scene_Copy_msg", "Scene_Cut_msg", "Scene_Paste_msg", "Scene_SetJoinNTool",
      "Scene_SetExplodeNTool", "Scene_SetDivideNTool", "Scene_SetMinimizeNTool",
      "Scene_SetOffsetNTool", "Scene_SetRoundNTool", "Scene_SetSelNObjCur", "Scene_SetSelNObjSur",
      "Scene_ReAllocUcs",
      // Scene questions.
      "Scene_IsCreatingEditable", "Scene_IsCreatingParamObj", "Scene_IsCreatingShape2d",
      "Scene_IsCreatingWindows", "Scene_IsCreatingCurParamObj", "Scene_IsCreatingSurObj",
      "Scene_IsCreatingDepthObj", "Scene_IsObjSelMode", "Scene_IsSelEditableObjCur",
      "Scene_IsSelEditableObjSur", "Scene_IsSelNObjCur", "Scene_IsSelNObjSur",
      // Focus questions and commands.
      "Focus_IsChoicObj", "Focus_IsNotChoicObj", "Focus_IsGridSnap", "Focus_IsAngleSnap",
      "Focus_IsEdgSnap", "Focus_IsSurfSnap", "Focus_IsPntSnap", "Focus_IsPerpSnap",
      "Focus_IsTanSnap", "Focus_IsIntSnap", "Focus_IsPivSnap", "Focus_IsRulSnap",
      "Focus_IsProjSnap", "Focus_IsProjPntCnt", "Focus_IsGridFixMode", "Focus_IsRulDivMode",
      "Focus_IsAnglUserMode", "Focus_AddProjPnt", "Focus_ClrProjPnts",
      // Tool and option messages.
      "EditTool_Sel_All", "EditTool_Sel_Inv", "EditTool_Sel_Connect", "EditTool_Sel_Grow",
      "EditTool_Sel_Shrink", "EditTool_IsSel", "NetTool_Close", "NetTool_DeleteLast",
      "Opt_SetPresetPathUser"};
  const std::vector<MessageInfo> all = AllMessages();
  ASSERT_EQ(std::size(listed), 53u);
  // Both sizes are asserted before the loop, which uses one index for both lists.
  ASSERT_EQ(all.size(), std::size(listed));
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(listed[i]);
    EXPECT_STREQ(all[i].name, listed[i]);
    // Hashes the typed-out name, so the id is checked without using the class's own name.
    const std::uint64_t id = TestCrc64We(listed[i]);
    EXPECT_EQ(all[i].id, id);
    const ClassEntry* entry = ClassRegistry::Find(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name(), listed[i]);
    EXPECT_EQ(entry->parentId, Cell::kClassId);
  }
}

TEST(MessageCells, SharedAndFactoryInstances) {
  const std::vector<MessageInfo> again = AllMessages();
  std::size_t i = 0;
  for (const MessageInfo& m : AllMessages()) {
    SCOPED_TRACE(m.name);
    // A second walk over the lists meets the same addresses, so Instance keeps handing out one
    // object per class.
    EXPECT_EQ(m.instance, again[i++].instance);
    // Create returns a new object that the caller owns, unlike the shared instance, hence the
    // unique_ptr.
    std::unique_ptr<Cell> made(ClassRegistry::Create(m.id));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.get(), m.instance);
    EXPECT_EQ(made->ClassId(), m.id);
    // Messages have no value to differ in, so two objects of one class are equal.
    EXPECT_TRUE(made->IsEqual(*m.instance));
    std::unique_ptr<Cell> clone(CloneCell(m.instance));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), m.instance);
    EXPECT_EQ(clone->ClassId(), m.id);
  }
  EXPECT_EQ(&EditTool_Sel_All::Instance(), &EditTool_Sel_All::Instance());
}

TEST(MessageCells, DeletingAFactoryInstanceEmptiesItsHandles) {
  FakeReceiver receiver;
  Cell* made = ClassRegistry::Create(Scene_Del_msg::kClassId);
  SSlave<Cell> handle(*made->GetMaster());
  // The button gets a factory-made message because this one is going to be deleted, which the
  // shared instance must not be.
  TestButton button(receiver.Handle(), made);
  EXPECT_EQ(handle.Get(), made);
  ASSERT_TRUE(button.Press());
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0], made);
  delete made;
  EXPECT_EQ(handle.Get(), nullptr);
  // The receiver is still alive; the emptied message handle alone stops the press, and the log
  // stays at one entry.
  EXPECT_FALSE(button.Press());
  EXPECT_EQ(receiver.received.size(), 1u);
}

TEST(MessageProtocol, CommandsArriveAsTheSharedInstance) {
  FakeScene scene;
  TestButton copy(scene.Handle(), &Scene_Copy_msg::Instance());
  TestButton paste(scene.Handle(), &Scene_Paste_msg::Instance());
  ASSERT_TRUE(copy.Press());
  ASSERT_TRUE(paste.Press());
  ASSERT_TRUE(copy.Press());
  ASSERT_EQ(scene.received.size(), 3u);
  EXPECT_EQ(scene.received[0], &Scene_Copy_msg::Instance());
  EXPECT_EQ(scene.received[1]->ClassId(), Scene_Paste_msg::kClassId);
  EXPECT_EQ(scene.received[2], scene.received[0]);
  // Two buttons of one command hand over the same object.
  FakeEditTool objTool;
  FakeEditTool subTool;
  TestButton a(objTool.Handle(), &EditTool_Sel_All::Instance());
  TestButton b(subTool.Handle(), &EditTool_Sel_All::Instance());
  a.Press();
  b.Press();
  EXPECT_EQ(objTool.received[0], subTool.received[0]);
}

TEST(MessageProtocol, ReceiversThatKnowNoIdDoNothing) {
  FakeReceiver plain;
  HCell structured;
  for (const MessageInfo& m : AllMessages()) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(plain.ProcessObj(m.instance).Get(), nullptr);
    EXPECT_FALSE(plain.Query(m.id));
    // A structured cell without members also takes an unknown message quietly, with an empty
    // handle and a false answer.
    EXPECT_EQ(structured.ProcessObj(m.instance).Get(), nullptr);
    EXPECT_FALSE(structured.Query(m.id));
  }
}

TEST(MessageProtocol, QuestionsGoFromFocusThroughTheChoiceToTheScene) {
  FakeScene scene;
  scene.yes.insert(Scene_IsCreatingParamObj::kClassId);
  FakeChoice choice;
  choice.scene = scene.Handle();
  FakeFocus focus;
  // Asked before the choice is set, so this question ends at the focus and is absent from the log
  // checked below.
  EXPECT_FALSE(focus.Query(Scene_IsCreatingParamObj::kClassId));  // no choice
  EXPECT_TRUE(focus.Query(Focus_IsNotChoicObj::kClassId));
  focus.choice = choice.Handle();
  EXPECT_TRUE(focus.Query(Scene_IsCreatingParamObj::kClassId));
  EXPECT_FALSE(focus.Query(Scene_IsCreatingWindows::kClassId));
  EXPECT_TRUE(focus.Query(Focus_IsChoicObj::kClassId));
  // Five questions went to the focus, but the choice saw two: one came before it was attached, and
  // the two about the choice itself were answered by the focus.
  EXPECT_EQ(choice.asked, (std::vector<std::uint64_t>{Scene_IsCreatingParamObj::kClassId,
                                                      Scene_IsCreatingWindows::kClassId}));
  // The scene does not know the focus questions.
  EXPECT_FALSE(scene.Query(Focus_IsGridSnap::kClassId));
  // A detached choice answers false.
  choice.scene = SSlave<Cell>();
  EXPECT_FALSE(focus.Query(Scene_IsCreatingParamObj::kClassId));
}

TEST(MessageProtocol, EditToolAnswersIsSelThroughProcessObj) {
  FakeEditTool tool;
  SSlave<Cell> answer = tool.ProcessObj(&EditTool_IsSel::Instance());
  EXPECT_EQ(answer.Get(), nullptr);
  tool.selected = true;
  answer = tool.ProcessObj(&EditTool_IsSel::Instance());
  EXPECT_EQ(answer.Get(), &tool);
  // The tool is still selected, so the empty answer comes from the message class and not from the
  // state.
  EXPECT_EQ(tool.ProcessObj(&EditTool_Sel_Inv::Instance()).Get(), nullptr);
}

TEST(MessageProtocol, ButtonQuestionsAndDeadTargets) {
  // Held by pointer so that the scene can die before the button that targets it.
  auto scene = std::make_unique<FakeScene>();
  TestButton button(scene->Handle(), &Scene_SetJoinNTool::Instance(),
                    Scene_IsCreatingEditable::kClassId, Scene_IsSelNObjCur::kClassId);
  EXPECT_FALSE(button.IsVisible());
  EXPECT_FALSE(button.Press());  // hidden
  EXPECT_TRUE(scene->received.empty());
  scene->yes.insert(Scene_IsCreatingEditable::kClassId);
  EXPECT_TRUE(button.IsVisible());
  // The two questions are independent: the scene now says yes to the visibility id but not yet to
  // the highlight id.
  EXPECT_FALSE(button.IsHighlighted());
  scene->yes.insert(Scene_IsSelNObjCur::kClassId);
  EXPECT_TRUE(button.IsHighlighted());
  EXPECT_TRUE(button.Press());
  EXPECT_EQ(scene->received.size(), 1u);
  // An empty target: the visibility question counts as not asked, and a
  // press sends nothing.
  scene.reset();
  EXPECT_EQ(button.target.Get(), nullptr);
  EXPECT_TRUE(button.IsVisible());
  EXPECT_FALSE(button.IsHighlighted());
  EXPECT_FALSE(button.Press());
}

TEST(ProjPnt, OneProcessWideListOfOwnedPoints) {
  Container<ProjPnt>& points = ProjPnts();
  EXPECT_EQ(&points, &ProjPnts());
  // The list is shared by the whole process, so this holds only if earlier tests left it empty.
  // The Clear at the end does the same for later ones.
  EXPECT_EQ(points.GetCount(), 0);
  auto* p = new ProjPnt;
  p->position = {1, 2, 3};
  // Only directions 0 and 4 are set, and an unset one reads null. The test hands over the point
  // and both vectors and deletes none of them.
  p->directions[0].Set(new Vec3<double>{1, 0, 0});
  p->directions[4].Set(new Vec3<double>{0, 0, 1});
  points.Append(p);
  EXPECT_EQ(ProjPnts()[0]->directions[4].Get()->z, 1.0);
  EXPECT_EQ(ProjPnts()[0]->directions[2].Get(), nullptr);
  points.Clear();
  EXPECT_EQ(ProjPnts().GetCount(), 0);
}

}  // namespace
