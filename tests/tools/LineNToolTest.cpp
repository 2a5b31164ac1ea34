// The line creation tool: identity, its parameters and buttons, the delete
// key's commit, and its commits into a target (curves, tags, faces).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/TagInt.h"
#include "element/NurbsCurve.h"
#include "geom/ViewAxis.h"
#include "element/PolygonIsland.h"
#include "objects/NObj.h"
#include "options/CacheParams.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/ToolEnums.h"
#include "options/WindowsToolOpt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "tools/DrawingToolOps.h"
#include "tools/LineNTool.h"
#include "tools/NetPnt.h"

namespace {

using V3 = Vec3<double>;

// The top view's working plane and a point (u, v) on it.
const CSys<double> kTop = AxisViewPlane(1);
// Leaves out kTop's origin, which fits the plane y = 0 that the rig works on.
V3 P(double u, double v) { return kTop.xAxis * u + kTop.yAxis * v; }

// A scene, a target and an active line tool for one test. The member order matters: store is
// declared first, so the options exist before the scene and the tool and outlive both. The
// destructor body turns the tool off while all members are still alive.
struct LineRig {
  LineRig() {
    scene.UndoBegin("test", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
    target = &scene.AddNurbsTarget();
    scene.active = target;
    // The top view's plane, y = 0, as the host hands it over.
    createrig::UseTopView(scene, tool);
    // Comes last: by now the scene is attached, the target is active and the plane is set.
    tool.Activate();
  }
  ~LineRig() { tool.Deactivate(); }
  NetTool& Net() { return *tool.SubTool(); }
  // Create and Line reach the options through OptHolder, not through the tool, so a test that
  // writes them changes what the tool works from. Both dereference the result unchecked.
  CreateNToolOpt& Create() {
    return *OptHolder().Get()->MemberValue<CreateNToolOpt>(Opt::kCreateOpt);
  }
  ChainToolOpt& Line() { return *OptHolder().Get()->MemberValue<ChainToolOpt>(Opt::kLine); }
  // One click per point through the tool's mouse path, each with its change
  // step.
  void Chain(std::initializer_list<V3> pts) {
    for (const V3& p : pts) createrig::Click(scene, tool, p);
  }
  // A change step without a click: the tool is marked as changed, and clearing the mark does the
  // pending work.
  void Step() {
    tool.SetChanged();
    tool.ClearChangedRec();
  }
  // Returns -100 for a parameter the tool refuses, which lets a test tell a missing row from a
  // value. Clear drops what an earlier call left behind.
  std::int32_t GetLong(std::int32_t id) {
    controls.Clear();
    if (!tool.GetParameter(controls, id)) return -100;
    return controls.lastLong;
  }
  // Unlike GetLong, this takes a refused parameter as a test failure.
  double GetReal(std::int32_t id) {
    controls.Clear();
    EXPECT_TRUE(tool.GetParameter(controls, id));
    return controls.lastReal;
  }
  // The tool fetches the value from controls, so inLong has to be set before the call.
  void SetLong(std::int32_t id, std::int32_t v) {
    controls.inLong = v;
    EXPECT_TRUE(tool.SetParameter(controls, id));
  }

  SnapStore store;
  CreateScene scene;
  LineNTool tool;
  CreateTargetWrap* target = nullptr;
  RecordingControls controls;
};

const Nurbs* ModelOf(CreateTargetWrap& w) { return w.Model(); }

}  // namespace

TEST(LineNToolTest, IsRegisteredUnderItsNameAndAnswersRectangle) {
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("LineNTool"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, TestCrc64We("CreateNTool"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("LineNTool")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), LineNTool::kClassId);
  LineRig r;
  EXPECT_STREQ(r.tool.GetDisplayName(), "Rectangle");
}

TEST(LineNToolTest, ModeWrapsIntoTheThreeLineTypes) {
  LineRig r;
  // The types run from 0 to 2: 3 wraps round to 0 and -1 to 2, while 1 stays as it is.
  for (auto [in, want] : {std::pair{3, 0}, {-1, 2}, {1, 1}}) {
    r.SetLong(LineNTool::kModeId, in);
    EXPECT_EQ(r.GetLong(LineNTool::kModeId), want) << in;
    // The chain follows the store's line options.
    EXPECT_EQ(r.Line().IntValue(ChainToolOpt::kLineType), want) << in;
  }
}

TEST(LineNToolTest, DistanceAndAngleReadTheLastSegment) {
  LineRig r;
  r.Chain({P(0, 0)});
  // A single point makes no segment, so both values read 0.
  EXPECT_EQ(r.GetReal(LineNTool::kDistanceId), 0);
  EXPECT_EQ(r.GetReal(LineNTool::kAngleId), 0);
  r.Chain({P(3, 4)});
  // From (0, 0) to (3, 4) is sqrt(9 + 16) = 5. With only one segment the angle still reads 0.
  EXPECT_DOUBLE_EQ(r.GetReal(LineNTool::kDistanceId), 5);
  EXPECT_EQ(r.GetReal(LineNTool::kAngleId), 0);
  r.Chain({P(3, 8)});
  // Only the last segment counts: (3, 4) to (3, 8) gives 4, not the 9 of the whole chain. Now that
  // there are two segments, the angle is the net's own last angle.
  EXPECT_DOUBLE_EQ(r.GetReal(LineNTool::kDistanceId), 4);
  EXPECT_EQ(r.GetReal(LineNTool::kAngleId), r.Net().GetLastAngle());
  EXPECT_GT(r.GetReal(LineNTool::kAngleId), 0);
}

TEST(LineNToolTest, EnablingAndTheWeightRowFollowTheLineType) {
  LineRig r;
  struct Row {
    std::int32_t type;
    bool degree, smooth, weight;
  };
  for (const Row& row : {Row{0, false, false, false}, Row{1, true, false, true},
                         Row{2, false, true, false}}) {
    r.SetLong(LineNTool::kModeId, row.type);
    EXPECT_EQ(r.tool.GetEnabling(LineNTool::kDegreeId), row.degree) << row.type;
    EXPECT_EQ(r.tool.GetEnabling(LineNTool::kSmoothEndsId), row.smooth) << row.type;
    // A -100 means that the tool refused the row, so the weight shows for type 1 alone.
    EXPECT_EQ(r.GetLong(LineNTool::kShowWiId) != -100, row.weight) << row.type;
    EXPECT_TRUE(r.tool.GetEnabling(LineNTool::kCloseId));
  }
}

TEST(LineNToolTest, CloseNeedsThreePoints) {
  LineRig r;
  r.Chain({P(0, 0), P(1, 0)});
  // With two points the command still returns true, but the chain stays open. The result therefore
  // doesn't tell whether it closed; kLocked does.
  EXPECT_TRUE(r.tool.ButtonCommand(LineNTool::kCloseId));
  EXPECT_EQ(GetTagInt(*r.Net().GetMember(NetTool::kLocked)), 0);
  r.Chain({P(1, 1)});
  EXPECT_TRUE(r.tool.ButtonCommand(LineNTool::kCloseId));
  EXPECT_EQ(GetTagInt(*r.Net().GetMember(NetTool::kLocked)), 1);
}

TEST(LineNToolTest, DeleteKeyCommitsTheShorterChainAtOnce) {
  LineRig r;
  r.Chain({P(0, 0), P(1, 0), P(1, 1)});
  r.Step();
  const Nurbs* m = ModelOf(*r.target);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->elements.GetCount(), 1);
  // Three points make one curve of two segments.
  EXPECT_EQ(static_cast<const NurbsCurve*>(m->elements[0])->segments.GetCount(), 2);
  // The key drops the last point, (1, 1), and commits by itself. No Step follows, so the model
  // read next must already hold the single segment that is left.
  EXPECT_EQ(r.tool.KeyCommand(LineNTool::kDeleteKey), 1);
  m = ModelOf(*r.target);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->elements.GetCount(), 1);
  const auto* c = static_cast<const NurbsCurve*>(m->elements[0]);
  ASSERT_EQ(c->segments.GetCount(), 1);
  EXPECT_EQ(c->segments[0]->GetPoint(0)->Pos(), P(0, 0));
  EXPECT_EQ(c->segments[0]->GetPoint(1)->Pos(), P(1, 0));
}

TEST(LineNToolTest, CommitTagsAPatchOnEveryEdge) {
  LineRig r;
  r.Create().MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(2);
  // Four points give three edges, and each edge gets its own entry, with edgI running from 0 to 2.
  r.Chain({P(0, 0), P(1, 0), P(1, 1), P(2, 1)});
  SObject<Nurbs> holder;
  // Commit puts the geometry into holder and returns the tags, which the caller has to free. A
  // null return means no tags; it doesn't tell whether holder got any geometry, as the surface
  // case shows.
  std::unique_ptr<CacheParam> p(r.tool.Commit(holder, nullptr));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(holder.Get(), nullptr);
  ASSERT_EQ(holder.Get()->elements.GetCount(), 1);
  EXPECT_EQ(holder.Get()->elements[0]->attr, 100);
  ASSERT_EQ(p->entries.GetCount(), 3);
  for (std::int32_t e = 0; e < 3; ++e) {
    EXPECT_EQ(p->entries[e].edgI, e);
    EXPECT_EQ(p->entries[e].value, 0);
  }
  EXPECT_STREQ(p->values[0]->key.GetText(), "patch");
}

TEST(LineNToolTest, WallWithoutLinkedThicknessGivesNothing) {
  LineRig r;
  r.Create().MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(4);
  r.Chain({P(0, 0), P(1, 0)});
  // The clicks' change steps linked the thickness; a commit without that
  // reset finds it unlinked.
  for (std::int32_t m : {CsTool::kThickSide, CsTool::kThickVal}) UnlinkToolOption(*r.Net().GetMember(m));
  SObject<Nurbs> holder;
  // Null comes back, yet holder does get a model, one with neither elements nor points.
  EXPECT_EQ(r.tool.Commit(holder, nullptr), nullptr);
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_EQ(holder.Get()->elements.GetCount(), 0);
  EXPECT_EQ(holder.Get()->points.GetCount(), 0);
  // Linked by the mode's reset, the wall is tagged.
  r.tool.ResetTool();
  std::unique_ptr<CacheParam> p(r.tool.Commit(holder, nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(holder.Get()->elements[0]->attr, 1000);
}

TEST(LineNToolTest, WindowLinesKeepAFractionalHeight) {
  LineRig r;
  r.Create().MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(8);
  auto* windows = OptHolder().Get()->MemberValue<WindowsToolOpt>(Opt::kToolWindows);
  ASSERT_NE(windows, nullptr);
  // A height with a fraction, so that a detour through an integer on its way to the tag would
  // show.
  windows->MemberValue<DistCell>(WindowsToolOpt::kHeight)->value = 1.8;
  r.Chain({P(0, 0), P(1, 0)});
  SObject<Nurbs> holder;
  std::unique_ptr<CacheParam> p(r.tool.Commit(holder, nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<const WinLineParamVal*>(p->values[0])->height, 1.8);
}

TEST(LineNToolTest, StairsKeyExactlyTheTwoCaps) {
  LineRig r;
  r.Create().MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(7);
  r.Chain({P(0, 0), P(4, 0)});
  r.tool.ResetTool();
  SObject<Nurbs> holder;
  std::unique_ptr<CacheParam> p(r.tool.Commit(holder, nullptr));
  ASSERT_NE(p, nullptr);
  // The single segment from (0, 0) to (4, 0) grows into four elements, but there are just two
  // entries and two values, for the caps.
  EXPECT_EQ(holder.Get()->elements.GetCount(), 4);
  EXPECT_EQ(p->values.GetCount(), 2);
  EXPECT_EQ(p->entries.GetCount(), 2);
}

TEST(LineNToolTest, SurfaceModeMakesAFaceOfAClosedChain) {
  LineRig r;
  r.Create().MemberValue<ec_CreateMode>(CreateNToolOpt::kCreateMode)->Set(1);
  r.Chain({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  r.Net().Close();
  SObject<Nurbs> holder;
  // A face carries no tags, so null is the expected result here and the geometry in holder is what
  // counts. Closing the chain repeats no point: four clicks stay four points.
  EXPECT_EQ(r.tool.Commit(holder, nullptr), nullptr);
  ASSERT_NE(holder.Get(), nullptr);
  ASSERT_EQ(holder.Get()->elements.GetCount(), 1);
  EXPECT_EQ(holder.Get()->elements[0]->GetTypeId(), kTypePolygonIsland);
  EXPECT_EQ(holder.Get()->points.GetCount(), 4);
}

TEST(LineNToolTest, AZeroAxisTargetGetsNothing) {
  LineRig r;
  // A frame with a zero axis has no inverse, so world points can't be brought into this target's
  // space.
  CreateTargetWrap& flat = r.scene.AddNurbsTarget(createrig::ZeroAxis());
  // The rig has already activated the tool on its own target, so it is turned off and on again
  // around the switch to flat.
  r.tool.Deactivate();
  r.scene.active = &flat;
  r.tool.Activate();
  // The second activation doesn't go through the rig's UseTopView, so the net's plane is set by
  // hand from the focus.
  r.Net().WorkUcs().CopyFrom(r.scene.focus.ucs);
  r.Chain({P(0, 0), P(1, 0)});
  r.Step();
  // No model at all, rather than an empty one.
  EXPECT_EQ(flat.Model(), nullptr);
}
