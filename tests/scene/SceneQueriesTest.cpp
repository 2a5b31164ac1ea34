// The scene's commands and questions over the active object, its parent and
// the create mode, the scene's answers from its focus, and the frame of one
// axis view carried to another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/SnapStore.h"
#include "cell/ClassRegistry.h"
#include "cell/SceneMessages.h"
#include "objects/Choice.h"
#include "options/CreateNToolOpt.h"
#include "options/ToolEnums.h"
#include "scene/Focus.h"
#include "support/SceneFixtures.h"
#include "support/TestEvent.h"

namespace {

using V3 = Vec3<double>;

// A core object that reports a child mode: 1 profile, engraver and roof
// objects, 2 walls.
class ChildModeNObj : public NObj {
  CELL_CLASS_NAMED(ChildModeNObj, "SceneTestChildModeNObj", NObj::kClassId)
  static Cell* New() { return new ChildModeNObj; }
  // Answers from a plain field, so one class can stand for any parent object: with childMode 2
  // under a plain object the Windows question turns true, with 1 the Shape2d question does.
  std::int32_t ChildCreateMode() const override { return childMode; }
  std::int32_t childMode = 0;
};

// The host answers a scene needs for its questions, set by the test; the
// undo ends and tool switches in one log.
class QueryScene : public TestScene {
 public:
  // An empty link means there is no active object, which is the state of a new QueryScene.
  WrapLink GetActiveWrap() override { return activeWrap; }
  bool IsActivePolygon() override { return activePolygon; }
  // Only records the switch, by name, in the same log as UndoEnd, so one comparison checks both
  // the calls and their order.
  void SetActiveTool(std::uint64_t id) override { log.push_back("tool " + ToolName(id)); }
  // A null label is logged as empty text but a null detail as "null", so a null detail can be told
  // from an empty one.
  void UndoEnd(const char* label, const char* detail) override {
    log.push_back(std::string("end ") + (label != nullptr ? label : "") + "|" +
                  (detail != nullptr ? detail : "null"));
  }
  // Ids are turned back into names by trying the six tools of the test table. A switch to another
  // tool is logged as "tool ?" and fails the comparison instead of passing unnoticed.
  static std::string ToolName(std::uint64_t id) {
    for (const char* n : {"JoinNTool", "ExplodeNTool", "DivideNTool", "MinimizeNTool",
                          "OffsetNTool", "RoundNTool"})
      if (ClassIdOf(n) == id) return n;
    return "?";
  }

  // This is a link and not an owner: it may outlive the wrap, and then its Get() returns null.
  WrapLink activeWrap;
  bool activePolygon = false;
  std::vector<std::string> log;
};

// A wrap of a kind over a core object of a child mode; childMode -1 makes a
// wrap without a core object.
struct ObjWrap {
  // With childMode -1 there is no core to hold curSur, so that argument is ignored and the wrap
  // receives a null core.
  ObjWrap(BScene* scene, std::int32_t kind, std::int32_t childMode, std::int32_t curSur = 0) {
    if (childMode >= 0) {
      core = std::make_unique<ChildModeNObj>();
      // The members have to exist before kCurSur is written two lines below.
      core->BuildMembers();
      core->childMode = childMode;
      core->SetIntSilent(NObj::kCurSur, curSur);
    }
    wrap = std::make_unique<TestBWrap>(scene, core.get());
    wrap->kind = kind;
  }
  // Declared before wrap because members are destroyed in reverse order: the wrap, which was given
  // the raw core pointer, goes first.
  std::unique_ptr<ChildModeNObj> core;
  std::unique_ptr<TestBWrap> wrap;
};

// These values index kQueryIds, kQueryNames and the expect column of the case table, so a new
// question must be inserted at the same place in all of them. kQueryCount stays last because it
// sizes the arrays.
enum Q : int {
  kParamObj,
  kEditable,
  kShape2d,
  kWindows,
  kSelEditCur,
  kSelEditSur,
  kSelCur,
  kSelSur,
  kSurObj,
  kCurParamObj,
  kDepthObj,
  kQueryCount
};
// The array size is fixed by kQueryCount, so a forgotten entry does not fail to compile: it
// becomes id 0.
constexpr std::uint64_t kQueryIds[kQueryCount] = {
    Scene_IsCreatingParamObj::kClassId,  Scene_IsCreatingEditable::kClassId,
    Scene_IsCreatingShape2d::kClassId,   Scene_IsCreatingWindows::kClassId,
    Scene_IsSelEditableObjCur::kClassId, Scene_IsSelEditableObjSur::kClassId,
    Scene_IsSelNObjCur::kClassId,        Scene_IsSelNObjSur::kClassId,
    Scene_IsCreatingSurObj::kClassId,    Scene_IsCreatingCurParamObj::kClassId,
    Scene_IsCreatingDepthObj::kClassId,
};
constexpr const char* kQueryNames[kQueryCount] = {
    "ParamObj", "Editable", "Shape2d", "Windows", "SelEditCur", "SelEditSur",
    "SelCur",   "SelSur",   "SurObj",  "CurParamObj", "DepthObj",
};

// The function-local static makes registration run once per process although more than one test
// asks for it; later calls return the first result.
bool RegisterOnce() {
  static const bool ok = ChildModeNObj::Register();
  return ok;
}

// Kept apart from -1, which in the parentKind column means a parent that exists but is not alive.
constexpr std::int32_t kNone = -2;  // no wrap at all

TEST(SceneQueries, FollowTheActiveObjectItsParentAndTheCreateMode) {
  ASSERT_TRUE(RegisterOnce());
  constexpr std::int32_t P = Wrap<double>::kParametric, N = Wrap<double>::kPlainNurbs,
                         H = Wrap<double>::kHostPolygon, S = Wrap<double>::kHostSpline,
                         C = Wrap<double>::kPolygonCache;
  // Each row sets up one scene and lists all eleven answers. Compare "plain under walls" with its
  // dead twin: the live parent of child mode 2 gives Windows 1 and ParamObj 0, while the same
  // parent with alive false gives Windows 0 and ParamObj 1, as if there were no parent.
  struct Case {
    const char* what;
    std::int32_t kind, childMode, curSur;
    // A dead active object is not the same as none: the dead plain row answers 0 to ParamObj and
    // Editable, where the rows without an object answer 1.
    bool alive;
    std::int32_t parentKind, parentChildMode;  // kNone: no parent
    // This is the scene's own IsActivePolygon answer, separate from the wrap's kind, so rows with
    // a host polygon must set both.
    bool polygon;
    // DepthObj is expected exactly in the rows with mode 1. CurParamObj holds for modes 0, 2 and 7
    // but not for 1 or 8, and an active host polygon turns it off and SurObj on even in mode 0.
    std::int32_t createMode;
    // ParamObj Editable Shape2d Windows SelEditCur SelEditSur SelCur SelSur
    // SurObj CurParamObj DepthObj
    bool expect[kQueryCount];
  } const cases[] = {
      {"no active object", kNone, 0, 0, true, kNone, 0, false, 0,
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"no active object, surfaces", kNone, 0, 0, true, kNone, 0, false, 1,
       {1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
      {"no active object, lines", kNone, 0, 0, true, kNone, 0, false, 8,
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no active object, stairs", kNone, 0, 0, true, kNone, 0, false, 7,
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"plain curves", N, 0, 0, true, kNone, 0, false, 0,
       {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0}},
      {"plain surfaces", N, 0, 1, true, kNone, 0, false, 0,
       {1, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0}},
      {"plain under walls", N, 0, 0, true, P, 2, false, 0,
       {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0}},
      {"plain under a roof", N, 0, 0, true, P, 1, false, 0,
       {0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0}},
      {"plain under a plain parent", N, 0, 0, true, N, 0, false, 0,
       {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0}},
      {"plain under a dead walls object", N, 0, 0, true, -1, 2, false, 0,
       {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0}},
      {"walls", P, 2, 0, true, kNone, 0, false, 0,
       {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
      {"profile", P, 1, 0, true, kNone, 0, false, 0,
       {0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"a parametric object of child mode 0", P, 0, 0, true, kNone, 0, false, 0,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"dead plain object", N, 0, 0, false, kNone, 0, false, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"host polygon, curves", H, -1, 0, true, kNone, 0, true, 0,
       {0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
      {"host polygon, surfaces", H, -1, 0, true, kNone, 0, true, 1,
       {0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
      {"host spline", S, -1, 0, true, kNone, 0, false, 2,
       {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"generated polygon object", C, -1, 0, true, kNone, 0, false, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    // Store and scene are built anew for each row, so a create mode or active object from one row
    // cannot leak into the next.
    SnapStore store;
    store.Snap();
    auto* createOpt = OptHolder().Get()->MemberValue<CreateNToolOpt>(Opt::kCreateOpt);
    // Stops the test here because the next line dereferences the pointer.
    ASSERT_NE(createOpt, nullptr);
    createOpt->MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(c.createMode);
    QueryScene scene;
    // Declared after the scene so that the wraps, which were given its address, are destroyed
    // before it.
    std::unique_ptr<ObjWrap> active, parent;
    if (c.kind != kNone) {
      active = std::make_unique<ObjWrap>(&scene, c.kind, c.childMode, c.curSur);
      active->wrap->alive = c.alive;
      // The scene gets a link to the wrap's master; the wrap itself stays owned by active until
      // the row ends.
      scene.activeWrap = WrapLink(*active->wrap->GetMaster());
    }
    if (c.parentKind != kNone) {
      // Parent kind -1 is built as an ordinary parametric wrap, so the dead walls row differs from
      // the live one only in the alive flag set below.
      parent = std::make_unique<ObjWrap>(&scene, c.parentKind == -1 ? P : c.parentKind,
                                         c.parentChildMode);
      parent->wrap->alive = c.parentKind != -1;
      // Dereferences active, so a row that names a parent must also name an active object.
      TestBWrap::Adopt(*parent->wrap, *active->wrap);
    }
    scene.activePolygon = c.polygon;
    for (int q = 0; q < kQueryCount; ++q)
      EXPECT_EQ(scene.Query(kQueryIds[q]), c.expect[q]) << c.what << ": " << kQueryNames[q];
  }
}

TEST(SceneQueries, ANotherQuestionTheEditModeAndAGoneWrap) {
  QueryScene scene;
  // An id that is not one of the scene's questions gets false.
  EXPECT_FALSE(scene.Query(ClassIdOf("Focus_IsPntSnap")));
  struct Case {
    // Only mode 0 counts as object selection; the -1 row rules out a test such as "mode below 1".
    std::int32_t mode;
    bool objects;
  } const modes[] = {{0, true}, {1, false}, {3, false}, {-1, false}};
  for (const Case& m : modes) {
    scene.editMode = m.mode;
    EXPECT_EQ(scene.Query(Scene_IsObjSelMode::kClassId), m.objects) << m.mode;
  }
  // A handle whose wrap is gone gives the no-object answers.
  {
    // The inner block sets the wrap's lifetime. While it exists but is not alive both questions
    // are false; after the closing brace the link is empty and the same questions become true.
    ObjWrap dead(&scene, Wrap<double>::kHostPolygon, -1);
    dead.wrap->alive = false;
    scene.activeWrap = WrapLink(*dead.wrap->GetMaster());
    EXPECT_FALSE(scene.Query(Scene_IsCreatingParamObj::kClassId));
    EXPECT_FALSE(scene.Query(Scene_IsCreatingEditable::kClassId));
  }
  EXPECT_EQ(scene.activeWrap.Get(), nullptr);
  // These three answers equal the first row of the table above, so a link to a destroyed wrap
  // counts as no active object.
  EXPECT_TRUE(scene.Query(Scene_IsCreatingParamObj::kClassId));
  EXPECT_TRUE(scene.Query(Scene_IsCreatingEditable::kClassId));
  EXPECT_FALSE(scene.Query(Scene_IsSelEditableObjSur::kClassId));
  // Without an option store no create mode holds.
  EXPECT_FALSE(scene.Query(Scene_IsCreatingDepthObj::kClassId));
  // With a store and mode 0 this question is true when no object is active, so false here shows
  // that a missing store is not read as mode 0.
  EXPECT_FALSE(scene.Query(Scene_IsCreatingCurParamObj::kClassId));
}

TEST(SceneCommands, SwitchTheOutputOfTheActivePlainObjectOnly) {
  ASSERT_TRUE(RegisterOnce());
  struct Case {
    std::int32_t kind;
    bool alive;
    std::uint64_t message;
    // The value expected after the message, not the starting one. Only live plain objects change;
    // the other rows must keep their 0.
    std::int32_t curSur;
  } const cases[] = {
      {Wrap<double>::kPlainNurbs, true, Scene_SetSelNObjSur::kClassId, 1},
      {Wrap<double>::kPlainNurbs, true, Scene_SetSelNObjCur::kClassId, 0},
      {Wrap<double>::kPlainNurbs, false, Scene_SetSelNObjSur::kClassId, 0},
      {Wrap<double>::kHostPolygon, true, Scene_SetSelNObjSur::kClassId, 0},
      {Wrap<double>::kParametric, true, Scene_SetSelNObjSur::kClassId, 0},
  };
  for (const Case& c : cases) {
    QueryScene scene;
    // The start value is the opposite of what the message asks for, 1 for the curve message and 0
    // for the surface message, so a message that did nothing would be noticed in the first two
    // rows.
    ObjWrap w(&scene, c.kind, 0, c.message == Scene_SetSelNObjCur::kClassId ? 1 : 0);
    w.wrap->alive = c.alive;
    scene.activeWrap = WrapLink(*w.wrap->GetMaster());
    // Read before the message to derive the expected change mark: the first row goes from 0 to 1
    // and must be marked, the dead row stays at 0 and must not be.
    const std::int32_t before = w.core->GetInt(NObj::kCurSur);
    // Clears marks left by the setup, so that IsChanged below speaks only of this message.
    w.core->ClearChangedRec();
    // The two instances have different types, so one branch is cast to Cell* to give the
    // conditional a common type.
    Cell* message = c.message == Scene_SetSelNObjSur::kClassId
                        ? static_cast<Cell*>(&Scene_SetSelNObjSur::Instance())
                        : &Scene_SetSelNObjCur::Instance();
    EXPECT_EQ(scene.ProcessObj(message).Get(), nullptr);
    EXPECT_EQ(w.core->GetInt(NObj::kCurSur), c.curSur) << c.kind << " " << c.alive;
    // Written through the editing access: the object is marked changed.
    EXPECT_EQ(w.core->IsChanged(), before != c.curSur) << c.kind;
  }
  // Without an active object nothing happens.
  QueryScene scene;
  EXPECT_EQ(scene.ProcessObj(&Scene_SetSelNObjSur::Instance()).Get(), nullptr);
}

TEST(SceneCommands, ToolSwitchesEndTheOpenStepFirst) {
  struct Case {
    Cell* message;
    const char* tool;
  } const cases[] = {
      {&Scene_SetJoinNTool::Instance(), "JoinNTool"},
      {&Scene_SetExplodeNTool::Instance(), "ExplodeNTool"},
      {&Scene_SetDivideNTool::Instance(), "DivideNTool"},
      {&Scene_SetMinimizeNTool::Instance(), "MinimizeNTool"},
      {&Scene_SetOffsetNTool::Instance(), "OffsetNTool"},
      {&Scene_SetRoundNTool::Instance(), "RoundNTool"},
  };
  for (const Case& c : cases) {
    QueryScene scene;
    EXPECT_EQ(scene.ProcessObj(c.message).Get(), nullptr);
    // The whole log is compared, so a second undo end, a missing one or a tool switch that comes
    // first all fail.
    const std::vector<std::string> expected = {"end Scene::ProcessObj()|null",
                                               std::string("tool ") + c.tool};
    EXPECT_EQ(scene.log, expected) << c.tool;
  }
  // The clipboard, UCS and unknown messages switch no tool.
  QueryScene scene;
  // The list type is spelled out because the pointers have different types and could not be
  // deduced from the braces. The last entry is a question sent as a command, which must have no
  // effect either.
  for (Cell* m : std::initializer_list<Cell*>{
           &Scene_Del_msg::Instance(), &Scene_Copy_msg::Instance(), &Scene_Cut_msg::Instance(),
           &Scene_Paste_msg::Instance(), &Scene_ReAllocUcs::Instance(),
           &Scene_IsSelNObjSur::Instance()})
    EXPECT_EQ(scene.ProcessObj(m).Get(), nullptr);
  EXPECT_EQ(scene.ProcessObj(nullptr).Get(), nullptr);
  // One scene received all of these messages, so the empty log shows that none of them switched a
  // tool or ended an undo step.
  EXPECT_TRUE(scene.log.empty());
}

class CountingChoice : public Choice {
  CELL_CLASS_NAMED(CountingChoice, "SceneTestChoice", Choice::kClassId)
  std::int32_t Activate() override { return 1; }
  // Counted rather than flagged, so that a double release would show as 2.
  void Deactivate() override { ++deactivations; }
  const char* GetDisplayName() const override { return "c"; }
  int deactivations = 0;
};

TEST(Scene, AnswersFromItsFocus) {
  FocusTestScene scene;
  EXPECT_EQ(scene.GetEvent(), nullptr);
  EXPECT_EQ(scene.GetActiveToolId(), 0u);
  EXPECT_EQ(scene.GetActiveChoice(), nullptr);
  scene.focus.BuildCommandBar(ClassIdOf("JoinNTool"));
  EXPECT_EQ(scene.GetActiveToolId(), ClassIdOf("JoinNTool"));
  CountingChoice choice;
  scene.focus.SetChoice(&choice);
  EXPECT_EQ(scene.GetActiveChoice(), &choice);
  // Releasing must both deactivate the choice and clear it from the focus. It also comes before
  // the local choice goes out of scope.
  scene.ReleaseChoice();
  EXPECT_EQ(choice.deactivations, 1);
  EXPECT_EQ(scene.GetActiveChoice(), nullptr);
  auto* event = new TestEvent;
  scene.focus.event.Set(event);
  EXPECT_EQ(scene.GetEvent(), event);
}

// The frame that view s shows carried to view c.
CSys<double> Carried(const CSys<double>& f, std::int32_t c, std::int32_t s) {
  // The nines are a filler found in none of the test frames: an axis or origin that ViewPlaneCSys
  // leaves unwritten shows up as 9s.
  CSys<double> out({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
  // The target view comes before the source view in the arguments.
  BScene::ViewPlaneCSys(f, out, c, s);
  return out;
}

// Each view's plane frame: Z the world axis towards the viewer (+X right,
// +Y top, +Z back, -X left, -Y bottom, -Z front), Y up on the screen (world
// Y in the side views, +Z seen from the top, -Z from the bottom), and X the
// one axis that makes Z = Y x X in components.
const CSys<double> kViewPlanes[6] = {
    {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},   {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 0}},  {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}},
};

TEST(ViewPlaneCSys, CarriesTheTopPlaneToTheFrontAndBackWithoutLoss) {
  // The ground plane of the top view becomes each view's plane.
  for (std::int32_t c = 0; c < 6; ++c) {
    // View 1 is the top view. For c = 2, the back view, its X axis (1, 0, 0) must become (-1, 0,
    // 0) and its Z axis (0, 1, 0) must become (0, 0, 1).
    const CSys<double> plane = Carried(kViewPlanes[1], c, 1);
    EXPECT_EQ(plane.xAxis, kViewPlanes[c].xAxis) << c;
    EXPECT_EQ(plane.yAxis, kViewPlanes[c].yAxis) << c;
    EXPECT_EQ(plane.zAxis, kViewPlanes[c].zAxis) << c;
  }
  // Every pair: there and back gives the frame again, the origin is kept.
  const CSys<double> f({1, 2, 3}, {4, 5, 6}, {7, 8, 10}, {-1, -2, -3});
  // The axes of f are independent and neither unit nor perpendicular, so swapped components or a
  // lost sign cannot cancel out. The loops include s equal to c.
  for (std::int32_t s = 0; s < 6; ++s) {
    for (std::int32_t c = 0; c < 6; ++c) {
      const CSys<double> there = Carried(f, c, s);
      EXPECT_EQ(there.origin, f.origin) << s << "->" << c;
      // Target and source are swapped for the way back. The comparisons are exact, so the carrying
      // may not introduce rounding.
      const CSys<double> back = Carried(there, s, c);
      EXPECT_EQ(back.xAxis, f.xAxis) << s << "->" << c;
      EXPECT_EQ(back.yAxis, f.yAxis) << s << "->" << c;
      EXPECT_EQ(back.zAxis, f.zAxis) << s << "->" << c;
    }
  }
}

TEST(ViewPlaneCSys, AViewWithoutATableKeepsTheSourceFrame) {
  const CSys<double> f({1, 2, 3}, {4, 5, 6}, {7, 8, 10}, {-1, -2, -3});
  // Each pair is target, then source. Views 0 to 5 have tables, so the pairs cover a bad target, a
  // bad source and both, just past the range as well as below it.
  const std::int32_t pairs[][2] = {{7, 1}, {1, 7}, {6, 2}, {2, 6}, {-1, 0},
                                   {0, -1}, {7, 7}, {1, 6}, {8, 3}};
  for (const auto& p : pairs) {
    const CSys<double> out = Carried(f, p[0], p[1]);
    EXPECT_EQ(out.xAxis, f.xAxis) << p[0] << " " << p[1];
    EXPECT_EQ(out.yAxis, f.yAxis) << p[0] << " " << p[1];
    EXPECT_EQ(out.zAxis, f.zAxis) << p[0] << " " << p[1];
    EXPECT_EQ(out.origin, f.origin) << p[0] << " " << p[1];
  }
}

}  // namespace
