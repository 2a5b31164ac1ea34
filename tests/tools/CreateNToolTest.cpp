// The creation tool base over a minimal drawing tool: identity, target
// resolution, the commit protocol, keys and buttons, and the shared option
// groups. Every case runs its activation, events and change steps inside an
// open undo step, as the host plug-in does.
#include <gtest/gtest.h>

#include <cmath>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/TagInt.h"
#include "element/NurbsCurve.h"
#include "objects/NObj.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/WindowsToolOpt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "support/TestViewport.h"
#include "tools/CreateNTool.h"
#include "tools/DrawingToolOps.h"
#include "tools/ExTag.h"
#include "tools/RectTool.h"

namespace {

using Rig = createrig::ToolRig;
using createrig::CreateModeOf;

// Returns -1 for a missing model, so a failed check tells a target without a model from one whose
// model is empty.
std::int32_t ElementCount(const Nurbs* m) { return m != nullptr ? m->elements.GetCount() : -1; }

}  // namespace

// Abstract classes are still registered: Find returns their entry with the parent's id, while
// Create returns null for them.
TEST(CreateNToolTest, ClassesAreNamedAbstractAndAnswerRectangle) {
  struct Row {
    const char* name;
    std::uint64_t parent;
  } rows[] = {{"NTool", TestCrc64We("Choice")},
              {"CreateNTool", TestCrc64We("NTool")},
              {"CreateNTool_IsOrientHV", TestCrc64We("Cell")}};
  for (const Row& r : rows) {
    const ClassEntry* e = ClassRegistry::Find(TestCrc64We(r.name));
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(e->parentId, r.parent) << r.name;
  }
  EXPECT_EQ(ClassRegistry::Create(TestCrc64We("CreateNTool")), nullptr);
  EXPECT_EQ(ClassRegistry::Create(TestCrc64We("NTool")), nullptr);
  Rig r;
  EXPECT_STREQ(r.tool.GetDisplayName(), "Rectangle");
}

// View 2 must leave the new target on the identity frame, whatever the working plane is. View 6
// takes the plane with its y and z axes exchanged, so the target's y axis has y = -0.8 and its z
// axis has z = 0.8, with the origin's x at 1.
TEST(CreateNToolTest, ActivationCreatesTheTargetByTheViewOfTheWorkingPlane) {
  struct Case {
    std::int32_t view;
    bool swapped;
    std::int32_t portAxis;
  } cases[] = {{2, false, 2}, {6, true, 1}};
  for (const Case& c : cases) {
    Rig r;
    const CSys<double> plane({1, 0, 0}, {0, 0.6, 0.8}, {0, -0.8, 0.6}, {1, 2, 3});
    r.scene.focus.ucs.SetFrame(plane, c.view);
    r.tool.Activate();
    // An assertion rather than an expectation, because the next line takes the first wrap.
    ASSERT_EQ(r.scene.wraps.size(), 1u) << c.view;
    CreateTargetWrap& w = *r.scene.wraps[0];
    EXPECT_EQ(r.scene.active, &w);
    EXPECT_EQ(r.scene.created, std::vector<std::string>{"Nurbs"});
    const CSys<double> f = w.GetCSys();
    const CSys<double> want = c.swapped ? CSys<double>(plane.xAxis, plane.zAxis, plane.yAxis, plane.origin)
                                        : createrig::Identity();
    EXPECT_EQ(f.yAxis.y, want.yAxis.y) << c.view;
    EXPECT_EQ(f.zAxis.z, want.zAxis.z) << c.view;
    EXPECT_EQ(f.origin.x, want.origin.x) << c.view;
    EXPECT_EQ(w.GetNObj()->GetInt(NObj::kPortAxis), c.portAxis) << c.view;
    EXPECT_TRUE(r.tool.targetCreated);
    // Activation only makes the target; the shape arrives with the first step, after which the
    // model holds one element.
    r.Step();
    EXPECT_EQ(ElementCount(w.Model()), 1) << c.view;
  }
}

// The scene fails to create a target, so the step has nothing to commit to: no wrap, no commit and
// no recorded change may result.
TEST(CreateNToolTest, AnEmptyCreateHandleCommitsNothing) {
  Rig r;
  r.scene.failCreate = true;
  r.tool.Activate();
  r.Step();
  EXPECT_TRUE(r.scene.wraps.empty());
  EXPECT_EQ(r.tool.commits, 0);
  EXPECT_TRUE(r.scene.fullChanges.empty());
}

TEST(CreateNToolTest, CommitsStartFromTheSnapshotAndRecordOneChangePerStep) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  // The target already holds one rectangle before activation, which makes the snapshot
  // distinguishable from an empty model.
  NObj::SetSourceNurbs(w.nobj->cache, createrig::RectangleModel(), nullptr, nullptr, nullptr);
  r.scene.active = &w;
  r.tool.Activate();
  r.Step();
  // A second step with another width must replace the first step's shape. Had it built on the
  // first result instead of the snapshot, the count below would be 1 + 1 + 1 = 3, not 2.
  r.tool.width = 4;
  r.Step();
  // The snapshot's rectangle plus only the second shape.
  EXPECT_EQ(ElementCount(w.Model()), 2);
  EXPECT_EQ(r.scene.fullChanges.size(), 1u);
  ASSERT_GE(w.calls.size(), 3u);
  // The order matters here: both parameter writes reach the target before its model is set.
  EXPECT_EQ(w.calls[0], "param 1003 8");
  EXPECT_EQ(w.calls[1], "param 1002 0");
  EXPECT_EQ(w.calls[2], "SetNurbs");
}

// The commit does run, as the counter shows, but an empty shape makes no call on the target, and
// the rectangle it held stays its only element.
TEST(CreateNToolTest, AnEmptyShapeLeavesTheTargetUnchanged) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  NObj::SetSourceNurbs(w.nobj->cache, createrig::RectangleModel(), nullptr, nullptr, nullptr);
  r.scene.active = &w;
  r.tool.empty = true;
  r.tool.Activate();
  r.Step();
  EXPECT_EQ(r.tool.commits, 1);
  EXPECT_TRUE(w.calls.empty());
  EXPECT_EQ(ElementCount(w.Model()), 1);
}

// A frame with a zero axis has no inverse, so world points can't be brought into the target. The
// commit is entered once but gives up before any call on the wrap, and no created model is kept.
TEST(CreateNToolTest, ASingularTargetFrameTakesNothing) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget(createrig::ZeroAxis());
  r.scene.active = &w;
  r.tool.Activate();
  r.Step();
  EXPECT_EQ(r.tool.commits, 1);
  EXPECT_TRUE(w.calls.empty());
  EXPECT_EQ(r.tool.createdNurbs.Get(), nullptr);
}

// BeginCommit must deliver the inverse of the target's frame. A point is sent to the world by the
// frame and back by intoTarget, and must return to its start within rounding. With scaled or
// sheared axes, a transposed matrix would not pass for an inverse.
TEST(CreateNToolTest, ThePrologueMapsIntoScaledAndShearedFramesExactly) {
  for (const CSys<double>& frame : {createrig::Scaled(), createrig::Sheared()}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget(frame);
    r.scene.active = &w;
    r.tool.Activate();
    SObject<Nurbs> holder;
    CommitFrames out;
    ASSERT_TRUE(r.tool.BeginCommit(holder, out));
    const Vec3<double> local{0.5, -1.5, 2};
    const Vec3<double> world = frame.ToGlobal(local);
    const Vec3<double> back = out.intoTarget.ToGlobal(world);
    EXPECT_NEAR(back.x, local.x, 1e-12);
    EXPECT_NEAR(back.y, local.y, 1e-12);
    EXPECT_NEAR(back.z, local.z, 1e-12);
  }
}

TEST(CreateNToolTest, CheckWrapRefusesWrapsBelowTheTarget) {
  Rig r;
  CreateTargetWrap& target = r.scene.AddNurbsTarget();
  CreateTargetWrap& child = r.scene.AddNurbsTarget();
  CreateTargetWrap& other = r.scene.AddNurbsTarget();
  // Puts the child below the target. The other wrap stays unrelated, so the checks can tell
  // descent from merely being a different wrap.
  WrapParts<BWrap>::Adopt(target, child);
  r.scene.active = &target;
  r.tool.Activate();
  // The target itself and an unrelated wrap are accepted, while a wrap below the target and an
  // empty link are refused.
  EXPECT_TRUE(r.tool.CheckWrap(WrapLink(*target.GetMaster())));
  EXPECT_FALSE(r.tool.CheckWrap(WrapLink(*child.GetMaster())));
  EXPECT_TRUE(r.tool.CheckWrap(WrapLink(*other.GetMaster())));
  EXPECT_FALSE(r.tool.CheckWrap(WrapLink()));
  EXPECT_FALSE(r.tool.NeedsRebuild());
  // A rebuild is needed only once the scene's active object is no longer the one the tool was
  // activated on.
  r.scene.active = &other;
  EXPECT_TRUE(r.tool.NeedsRebuild());
}

// A handled key returns 1 and an unknown one 0. The button is tried both directly on the tool and
// through EditToolButtonCommand, and both ways must report it as handled.
TEST(CreateNToolTest, KeyAndClearButtonSendTheirCommands) {
  Rig r;
  EXPECT_EQ(r.tool.KeyCommand(CreateNTool::kAddProjPntKey), 1);
  EXPECT_EQ(r.tool.KeyCommand(5), 0);
  EXPECT_TRUE(r.tool.ButtonCommand(1068));
  EXPECT_FALSE(r.tool.ButtonCommand(1069));
  EXPECT_TRUE(EditToolButtonCommand(r.tool, 1068));
}

// The focus buffer exists on the target only between Activate and Deactivate; a missing release
// would leave it on the wrap after the tool has gone.
TEST(CreateNToolTest, DeactivationReleasesTheFocusBuffer) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.scene.active = &w;
  r.tool.Activate();
  EXPECT_TRUE(w.HasFocusBuff());
  r.tool.Deactivate();
  EXPECT_FALSE(w.HasFocusBuff());
  EXPECT_FALSE(r.tool.targetCreated);
}

// The create mode runs in a cycle from 0 to 9, so -1 becomes 9 and 10 becomes 0, while 3 is stored
// as it is.
TEST(CreateNToolTest, PrimitiveWritesWrapAndClamp) {
  Rig r;
  RecordingControls c;
  struct Case {
    std::int32_t in;
    std::int32_t want;
  } modes[] = {{-1, 9}, {10, 0}, {3, 3}};
  for (const Case& m : modes) {
    c.inLong = m.in;
    EXPECT_TRUE(r.tool.SetParameter(c, 5001));
    EXPECT_EQ(r.Opt().IntValue(CreateNToolOpt::kCreateMode), m.want) << m.in;
  }
  c.inLong = 1;
  EXPECT_TRUE(r.tool.SetParameter(c, 5002));
  // The stored value is not the control's: writing 1 through 5002 must leave 0 here.
  EXPECT_EQ(GetTagInt(*OptHolder().Get()->MemberTag(Opt::kCreatePolysNurbs)), 0);

  auto* windows = OptHolder().Get()->MemberValue<WindowsToolOpt>(Opt::kToolWindows);
  ASSERT_NE(windows, nullptr);
  // Control 5017 takes the top edge, but the store keeps a height above the low edge. With low at
  // 1, a top of 2.5 gives 1.5, and a top of 0.5 would give -0.5 and is held at 0.
  struct Top {
    double top;
    double height;
  } tops[] = {{2.5, 1.5}, {0.5, 0.0}};
  for (const Top& t : tops) {
    // The low edge is set again for each case, directly in its cell, so that both start from 1.
    static_cast<DblCell*>(windows->MemberTag(WindowsToolOpt::kLow)->GetValue())->value = 1.0;
    c.inReal = t.top;
    EXPECT_TRUE(r.tool.SetParameter(c, 5017));
    EXPECT_EQ(windows->RealValue(WindowsToolOpt::kHeight), t.height) << t.top;
  }
}

namespace {

// A parametric object that hands out a given child wrap.
class ChildMakingNObj : public NObj {
  CELL_CLASS(ChildMakingNObj, NObj)
  static Cell* New() { return new ChildMakingNObj; }
  // The link is empty unless a test fills it, and an empty one makes the tool create a target of
  // its own.
  WrapLink NewChildWrap() override { return child; }
  WrapLink child;
};

}  // namespace

TEST(CreateNToolTest, AParametricObjectHandsOverItsChildOrGetsANewOne) {
  // The class has to be registered before the first object of it is used.
  ASSERT_TRUE(ChildMakingNObj::Register());
  for (bool hasChild : {true, false}) {
    Rig r;
    auto* param = new ChildMakingNObj;
    r.scene.objects.emplace_back(param);
    // Built by hand because the wrap has to carry this parametric object. The check on kind below
    // guards the premise of the test: for any other kind, activation would not have to look for a
    // child.
    r.scene.wraps.push_back(std::make_unique<CreateTargetWrap>(&r.scene, param, CSys<double>()));
    CreateTargetWrap& owner = *r.scene.wraps.back();
    ASSERT_EQ(owner.kind, Wrap<double>::kParametric);
    CreateTargetWrap& child = r.scene.AddNurbsTarget();
    if (hasChild) param->child = WrapLink(*child.GetMaster());
    r.scene.active = &owner;
    r.tool.Activate();
    EXPECT_TRUE(r.tool.targetCreated) << hasChild;
    // In both cases the parametric wrap is kept as owner, although the drawing goes into another
    // wrap.
    EXPECT_EQ(r.Opt().owner.Get(), &owner) << hasChild;
    if (hasChild) {
      EXPECT_EQ(r.tool.TargetWrap(), &child);
      // With a child handed over, the tool draws into it and asks the scene for no new object.
      EXPECT_TRUE(r.scene.created.empty());
    } else {
      EXPECT_EQ(r.scene.created, std::vector<std::string>{"Nurbs"});
      // The scene appends what it creates, so the new target is the last wrap in its list.
      EXPECT_EQ(r.tool.TargetWrap(), r.scene.wraps.back().get());
    }
  }
}

// Store and target each hold a detail value, 12 and 5. A changed store wins and is written to the
// target; an unchanged one takes over the target's value. Either way both must agree after
// activation.
TEST(CreateNToolTest, DetailFollowsAChangedStoreElseTheTarget) {
  for (bool storeChanged : {true, false}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    w.nobj->SetInt(NObj::kNurbsDiv, 5);
    Tag* div = OptHolder().Get()->MemberTag(Opt::kNurbsDiv);
    EditTagInt(*div, 12);
    // Takes away only the changed mark. The store still holds 12, so the outcome depends on the
    // mark and not on the value.
    if (!storeChanged) OptHolder().Get()->ClearChangedRec();
    r.scene.active = &w;
    r.tool.Activate();
    const std::int32_t want = storeChanged ? 12 : 5;
    EXPECT_EQ(w.nobj->GetInt(NObj::kNurbsDiv), want) << storeChanged;
    EXPECT_EQ(GetTagInt(*div), want) << storeChanged;
  }
}

TEST(CreateNToolTest, ARefusedWorkplaneSwitchMovesTheCreateMode) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  // A 2D object with flat patches asks before it turns 3D; without an
  // answer it stays 2D, and frames become lines.
  w.nobj->SetInt(NObj::kPortAxisFlat, 1);
  w.nobj->cache.params.Add(static_cast<CacheParam*>(ClassRegistry::Create(CacheParamKindId(3))), 1);
  // Starts from mode 9, so the 8 found after activation can only come from the refused switch.
  EditTagInt(*r.Opt().MemberTag(CreateNToolOpt::kCreateMode), 9);
  r.scene.active = &w;
  r.tool.Activate();
  EXPECT_EQ(CreateModeOf(r.Opt()), 8);
  EXPECT_EQ(w.nobj->GetInt(NObj::kPortAxisFlat), 1);
}

TEST(CreateNToolTest, RecognisedElementsAreDrawnDashedFromTheWorldModel) {
  Rig r;
  const CSys<double> frame = createrig::Scaled();
  CreateTargetWrap& w = r.scene.AddNurbsTarget(frame);
  NObj::SetSourceNurbs(w.nobj->cache, createrig::RectangleModel(), nullptr, nullptr, nullptr);
  r.scene.active = &w;
  r.tool.Activate();
  // Records what the tool draws with no recognised elements, as the baseline the later calls are
  // compared with.
  TestViewport plain;
  r.tool.Draw(plain, 0);
  // Indices outside the model are skipped.
  for (std::int32_t i : {0, 7, -1}) r.tool.recogElems.Add(i);
  TestViewport drawn;
  r.tool.Draw(drawn, 0);

  // After what the tool draws anyway: each edge of the rectangle, mapped to
  // the world by the target's frame, in 4-pixel dashes of colour 10.
  TestViewport ref;
  const Element* e = w.Model()->elements[0];
  for (std::int32_t loop = 0; loop < e->LoopCount(); ++loop)
    for (std::int32_t edge = 0; edge < e->EdgeCount(loop); ++edge)
      e->GetEdgeSeg(EdgTopo{0, loop, edge})->DrawStyled(ref, 4, 0, 10, nullptr, &frame);
  ASSERT_FALSE(ref.calls.empty());
  // Joins the baseline and the reference dashes in this order, so the comparison also requires
  // that the recognised edges are drawn last.
  std::vector<std::string> want = plain.calls;
  want.insert(want.end(), ref.calls.begin(), ref.calls.end());
  EXPECT_EQ(drawn.calls, want);
  // Every dash is a screen line of colour 10; the first starts at the first
  // corner as the world has it.
  ASSERT_GT(drawn.calls.size(), plain.calls.size());
  for (std::size_t i = plain.calls.size(); i < drawn.calls.size(); ++i) {
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(drawn.calls[i].rfind("Line2D ", 0), 0u) << drawn.calls[i];
    // The five characters compared are the whole end mark, the separator and the colour, so a
    // colour that merely ends in 10 would fail.
    EXPECT_EQ(drawn.calls[i].substr(drawn.calls[i].size() - 5), " | 10") << drawn.calls[i];
  }
  Vec3<double> corner{};
  e->GetEdgeSeg(EdgTopo{0, 0, 0})->GetControlPoint(corner, 0);
  const Vec2<double> at = drawn.WorldToScreen(frame.ToGlobal(corner));
  // Formats a call that has only the start point. Its last two characters are cut off below, so
  // that what remains can be the beginning of a full line with an end point as well.
  const std::string start = CallLine("Line2D", {at.x, at.y}, {});
  EXPECT_EQ(drawn.calls[plain.calls.size()].rfind(start.substr(0, start.size() - 2), 0), 0u)
      << drawn.calls[plain.calls.size()];
}
