/*
 * Tests the tool that moves whole objects or their elements, edges and points, with or without
 * cloning. A gesture test adds targets to a Rig, starts the tool in an edit mode, which takes a
 * snapshot of the targets, and then plays press, drag and release. Rebuilds start from the
 * snapshot, so the expected result is the start position plus one vector, however many drags came
 * before. Sub-selections have to be in place before Start, which derives the targets' flag from
 * them. The last cases check the panel rows, the parameters and the clone buttons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/Element.h"
#include "geom/Seg3.h"
#include "options/GlobalOpt.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "support/RecordingControls.h"
#include "support/TestViewport.h"
#include "support/TransformToolRig.h"
#include "tools/CloneBut.h"
#include "tools/ModifyNTool.h"
#include "tools/ModifyNTool_IsClone.h"

namespace {

using V3 = Vec3<double>;
using xformrig::Lines;
using xformrig::Points;
using xformrig::Rig;

// The scene's edit modes. The label cases also try -1 and 4, which lie outside this range.
constexpr std::int32_t kObjects = 0, kElements = 1, kEdges = 2, kPoints = 3;

const Nurbs* ModelOf(CreateTargetWrap& w) {
  return w.Model();
}

// The points of a model of n lines, each moved by d where moved says so.
std::vector<V3> LinePoints(int n, const V3& d, const std::vector<bool>& moved) {
  // moved needs 2 * n entries, one for each point. Line i runs from (i, 0, 0) to (i, 1, 0) and
  // owns the entries 2 * i and 2 * i + 1, so for n = 2 the entries 2 and 3 are the second line.
  // The points come out line by line, the order in which they are compared with those of a model.
  std::vector<V3> out;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 2; ++k) {
      V3 p{static_cast<double>(i), static_cast<double>(k), 0};
      if (moved[static_cast<std::size_t>(2 * i + k)]) p = p + d;
      out.push_back(p);
    }
  return out;
}

// Goes through the tool's own options, so a write to the returned tag changes what this tool
// reads.
Tag& ModifyMember(ModifyNTool& tool, std::int32_t member) {
  return *tool.EditModifyOpt()->MemberTag(member);
}

void SetCloneBool(ModifyNTool& tool, bool on) {
  static_cast<BoolCell*>(ModifyMember(tool, ModifyOpt::kCloneBool).EditValue())->value = on;
}

// Lets a test check that a whole gesture sends one full change per target, however many drags it
// holds.
int FullChangesOf(const CreateScene& scene, const Wrap<double>* w) {
  return static_cast<int>(std::count(scene.fullChanges.begin(), scene.fullChanges.end(), w));
}

// ---- life of the tool

TEST(ModifyNToolTest, ActivationTakesTargetsSnapshotsAndTheSubSelectionFlagOfTheMode) {
  struct Case {
    const char* what;
    std::int32_t mode;
    bool elementSel, pointSel;
    std::uint8_t flag;
  } cases[] = {
      {"element mode with an element selection", kElements, true, false, 1},
      {"element mode with only a point selection", kElements, false, true, 0},
      {"point mode with a point selection", kPoints, false, true, 1},
      {"edge mode without an edge selection", kEdges, true, true, 0},
      {"object mode keeps the flag clear", kObjects, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    CreateTargetWrap& a = r.AddNurbs(Lines(2), "A");
    CreateTargetWrap& b = r.AddNurbs(Lines(1), "B");
    // Only b gets a selection, so a flag of 1 shows that one target out of two is enough. The kind
    // has to fit the mode: a point selection leaves the flag at 0 in element mode.
    if (c.elementSel) b.nobj->cache.elementSelection.array.Add(0);
    if (c.pointSel) b.nobj->cache.pointSelection.array.Add(1);
    EXPECT_EQ(r.Start(c.mode), 0);
    ASSERT_NE(r.tool.GetTargets(), nullptr);
    EXPECT_EQ(r.tool.TargetCount(), 2);
    EXPECT_EQ(r.tool.GetTargets()->flag, c.flag);
    EXPECT_EQ(a.snapshots, 1);
    EXPECT_EQ(b.snapshots, 1);
    EXPECT_TRUE(a.HasFocusNurbs());
    // Nothing is built before the sub-tool has content.
    EXPECT_EQ(r.tool.opCalls, 0);
  }
}

TEST(ModifyNToolTest, EveryRebuildStartsFromTheSnapshotNeverCumulatively) {
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(2), "A");
  r.Start(kElements);
  r.Press();
  // A drag gives the whole offset since the press, not a further step. Three drags by (1, 2, 0)
  // must leave the points moved by (1, 2, 0); adding them up would give (3, 6, 0).
  r.Drag({1, 2, 0});
  r.Drag({1, 2, 0});
  r.Drag({1, 2, 0});
  r.Release();
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(2, {1, 2, 0}, {true, true, true, true}));
  // One full change per target from press to release.
  EXPECT_EQ(FullChangesOf(r.scene, &a), 1);
  ASSERT_NE(r.tool.GetResult(0), nullptr);
  EXPECT_TRUE(ClassRegistry::IsKindOf(r.tool.GetResult(0)->ClassId(), ModifyNurbs::kClassId));
  // The result keeps no pointer on the snapshot's selection cell.
  EXPECT_EQ(static_cast<const ModifyNurbs*>(r.tool.GetResult(0))->selection, nullptr);
  // A second gesture in the same activation also starts from the snapshot, so the (1, 2, 0) of the
  // first is replaced and not added to.
  r.Gesture({0, 0, 5});
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(2, {0, 0, 5}, {true, true, true, true}));
  EXPECT_EQ(FullChangesOf(r.scene, &a), 2);
}

TEST(ModifyNToolTest, OnlyTargetsWithASubSelectionMoveElseAllItemsOfTheModeMove) {
  const V3 d{0, 0, 1};
  {
    SCOPED_TRACE("mixed targets");
    Rig r;
    CreateTargetWrap& a = r.AddNurbs(Lines(2), "A");
    CreateTargetWrap& b = r.AddNurbs(Lines(2), "B");
    // Element 1 is the second line, which owns points 2 and 3, so only these move. As a has a
    // sub-selection and b has none, b stays where it is and gets no result.
    a.nobj->cache.elementSelection.array.Add(1);
    r.Start(kElements);
    r.Gesture(d);
    EXPECT_EQ(Points(ModelOf(a)), LinePoints(2, d, {false, false, true, true}));
    EXPECT_EQ(Points(ModelOf(b)), LinePoints(2, d, {false, false, false, false}));
    EXPECT_EQ(r.tool.GetResult(1), nullptr);
  }
  {
    SCOPED_TRACE("no sub-selection: everything, a polygon object too");
    Rig r;
    CreateTargetWrap& a = r.AddNurbs(Lines(2), "A");
    CreateTargetWrap& p = r.AddPolygon(Lines(1), "P");
    r.Start(kPoints);
    r.Gesture(d);
    EXPECT_EQ(Points(ModelOf(a)), LinePoints(2, d, {true, true, true, true}));
    // The polygon object's model is read from its own cache here, not through ModelOf.
    EXPECT_EQ(Points(p.cache.model.Get()), LinePoints(1, d, {true, true}));
    EXPECT_EQ(FullChangesOf(r.scene, &p), 1);
  }
}

TEST(ModifyNToolTest, ThePickedCellOfTheSubToolIsUsedAndFreedAndDeadTargetsAreSkipped) {
  Rig r;
  r.tool.ownTargets = true;
  CreateTargetWrap& a = r.AddNurbs(Lines(2), "A");
  CreateTargetWrap& b = r.AddNurbs(Lines(2), "B");
  CreateTargetWrap& dead = r.AddNurbs(Lines(1), "C");
  // Point 3 of a is the far end of its second line. b has no entry in the picks at all.
  r.tool.Sub().picks.push_back({&a, {3}});
  r.Start(kPoints);
  // Killed only after Start, so the tool already holds it as a target when the gesture begins.
  dead.alive = false;
  r.Gesture({2, 0, 0});
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(2, {2, 0, 0}, {false, false, false, true}));
  // Nothing picked on B: nothing moves there.
  EXPECT_EQ(Points(ModelOf(b)), LinePoints(2, {0, 0, 0}, {false, false, false, false}));
  // Two calls for the two live targets; the dead one is not asked.
  EXPECT_EQ(r.tool.Sub().pickedCalls, 2);
  EXPECT_EQ(FullChangesOf(r.scene, &dead), 0);
  // The result outlives the freed cell and never reads it.
  ASSERT_NE(r.tool.GetResult(0), nullptr);
  EXPECT_EQ(static_cast<const ModifyNurbs*>(r.tool.GetResult(0))->selection, nullptr);
}

TEST(ModifyNToolTest, NeedsRebuildFollowsTheSelection) {
  Rig r;
  // Before Start there are no targets that could differ from the selection.
  EXPECT_FALSE(r.tool.NeedsRebuild());
  CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
  r.Start(kElements);
  EXPECT_FALSE(r.tool.NeedsRebuild());
  // With the selection empty, the tool's targets no longer match it, and both checks report that.
  // Selecting a again is enough to turn NeedsRebuild back to false, as it depends on the present
  // selection and not on a mark that has to be reset.
  r.scene.selected.clear();
  EXPECT_TRUE(r.tool.NeedsRebuild());
  EXPECT_TRUE(r.tool.SnapshotsStale());
  r.scene.selected.push_back(&a);
  EXPECT_FALSE(r.tool.NeedsRebuild());
}

TEST(ModifyNToolTest, SnapshotsGoStaleWhenATargetChangedOutsideTheTool) {
  struct Case {
    const char* what;
    std::int32_t mode;
  } cases[] = {{"model, element mode", kElements}, {"frame, object mode", kObjects}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
    r.Start(c.mode);
    // The tool's own writes leave its snapshots valid.
    r.Gesture({1, 0, 0});
    EXPECT_FALSE(r.tool.SnapshotsStale());
    // As an undo does: the document takes back what the tool wrote.
    if (c.mode == kObjects) {
      // The gesture moved the frame to (1, 0, 0), so putting the default frame back is a change
      // the tool didn't make.
      a.SetCSys(CSys<double>(), false);
    } else {
      // The counter alone gives an outside change away in element mode; the points themselves are
      // left as they are.
      ++a.nobj->cache.changeCounter;
    }
    EXPECT_TRUE(r.tool.SnapshotsStale());
    // The selection still matches: no reason to leave the tool.
    EXPECT_FALSE(r.tool.NeedsRebuild());
    // Set up anew, the tool starts from the document as it is.
    r.tool.Deactivate();
    r.Start(c.mode);
    EXPECT_FALSE(r.tool.SnapshotsStale());
  }
}

TEST(ModifyNToolTest, DeactivationKeepsTheLastGeometryFramesAndClones) {
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
  CreateTargetWrap& o = r.AddNurbs(Lines(1), "O");
  r.Start(kElements);
  r.Gesture({1, 0, 0});
  r.tool.Deactivate();
  EXPECT_EQ(r.tool.GetTargets(), nullptr);
  EXPECT_EQ(r.tool.ResultCount(), 0);
  EXPECT_EQ(r.tool.AppliedCloneMode(), ModifyNTool::kNoClones);
  EXPECT_EQ(r.tool.Sub().deactivations, 1);
  EXPECT_FALSE(a.HasFocusBuff());
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(1, {1, 0, 0}, {true, true}));
  // Object mode: the frame and the clones stay.
  SetCloneBool(r.tool, true);
  r.Start(kObjects);
  r.Gesture({0, 3, 0});
  ASSERT_EQ(r.tool.CloneCount(1), 1);
  // Fetched before Deactivate, after which the tool no longer lists its clones. The clone itself
  // stays in the scene, so the pointer can still be used.
  Wrap<double>* clone = r.tool.GetClone(1, 0);
  r.tool.Deactivate();
  EXPECT_EQ(r.tool.CloneCount(1), 0);
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsAlive());
  EXPECT_EQ(clone->GetCSys().origin, (V3{0, 3, 0}));
  // While cloning, the original keeps its place and the clone alone carries the move.
  EXPECT_EQ(o.GetCSys().origin, (V3{0, 0, 0}));
}

TEST(ModifyNToolTest, ObjectModeMovesFramesButNotObjectsUnderAPlugInObject) {
  Rig r;
  CreateTargetWrap& top = r.AddNurbs(Lines(1), "Top");
  CreateTargetWrap& owner = r.scene.AddNurbsTarget();
  CreateTargetWrap& child = r.AddNurbs(Lines(1), "Child");
  // child is put under a plug-in object and must keep its frame. hostChild goes under host, whose
  // nobj is taken away first so that it counts as a plain host object.
  CreateTargetWrap::Adopt(owner, child);
  CreateTargetWrap& host = r.scene.AddPolygonTarget(Lines(1));
  host.nobj = nullptr;
  CreateTargetWrap& hostChild = r.AddPolygon(Lines(1), "HostChild");
  CreateTargetWrap::Adopt(host, hostChild);
  r.Start(kObjects);
  r.Gesture({1, 2, 3});
  EXPECT_EQ(top.GetCSys().origin, (V3{1, 2, 3}));
  EXPECT_EQ(child.GetCSys().origin, (V3{0, 0, 0}));
  // A host object's child moves: its parent is no plug-in object.
  EXPECT_EQ(hostChild.GetCSys().origin, (V3{1, 2, 3}));
  // The model itself is not touched in object mode.
  EXPECT_EQ(Points(ModelOf(top)), LinePoints(1, {0, 0, 0}, {false, false}));
}

TEST(ModifyNToolTest, TheChangeStepRefreshesTheSubToolBeforeItRebuilds) {
  // A typed value placed by the sub-tool's refresh reaches the targets in
  // the same change step.
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
  r.Start(kElements);
  r.Press();
  r.Drag({1, 0, 0});
  // The drag has already placed (1, 0, 0). The refresh of the sub-tool takes over the pending (4,
  // 0, 0), so if the rebuild ran before the refresh, the points would still be those of the drag.
  r.tool.Sub().pending = {4, 0, 0};
  r.tool.Sub().hasPending = true;
  r.tool.SetChangedRec();
  r.tool.ClearChangedRec();
  r.Release();
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(1, {4, 0, 0}, {true, true}));
  EXPECT_FALSE(r.tool.IsChanged());
  // An unchanged tool refreshes its sub-tool but rebuilds nothing.
  const int ops = r.tool.opCalls;
  const int refreshes = r.tool.Sub().refreshes;
  r.tool.ClearChangedRec();
  EXPECT_EQ(r.tool.opCalls, ops);
  EXPECT_EQ(r.tool.Sub().refreshes, refreshes + 1);
}

TEST(ModifyNToolTest, DrawShowsTheTouchedElementsOfTheResults) {
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(3), "A");
  a.nobj->cache.elementSelection.array.Add(1);
  r.Start(kElements);
  TestViewport before;
  r.tool.Draw(before, 0);
  // Until the first rebuild there are no results, so there is nothing to draw.
  EXPECT_TRUE(before.calls.empty());
  r.Gesture({0, 0, 1});
  TestViewport drawn;
  r.tool.Draw(drawn, 0);
  // Only the moved line, where it lies now, in style 4 every 10 pixels.
  TestViewport ref;
  // Read from the model after the gesture, so the reference is drawn where the line lies now.
  // Comparing the recorded calls also checks their order.
  const Element* e = ModelOf(a)->elements[1];
  for (std::int32_t loop = 0; loop < e->LoopCount(); ++loop)
    for (std::int32_t edge = 0; edge < e->EdgeCount(loop); ++edge)
      e->GetEdgeSeg(EdgTopo{1, loop, edge})->DrawStyled(ref, 10, 4, 0, nullptr, nullptr);
  // Without this, two empty lists would count as a match.
  ASSERT_FALSE(ref.calls.empty());
  EXPECT_EQ(drawn.calls, ref.calls);
}

// ---- cloning

TEST(ModifyNToolTest, CloningIsTheCloneOptionElseCtrlOfTheCurrentEvent) {
  // Cloning is on with either the option or Ctrl. Ctrl is read from the scene, so in the last row,
  // where the tool has none, holding it has no effect, while the option still works. The clone
  // count needs both cloning and a scene to be enabled.
  struct Case {
    bool cloneBool, ctrl, scene, on;
  } cases[] = {{false, false, true, false}, {true, false, true, true},
               {false, true, true, true},   {true, true, true, true},
               {true, false, false, true},  {false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cloneBool << c.ctrl << c.scene);
    Rig r;
    if (!c.scene) r.tool.AttachScene(SceneLink());
    SetCloneBool(r.tool, c.cloneBool);
    r.scene.SetCtrl(c.ctrl);
    EXPECT_EQ(r.tool.Query(ModifyNTool_IsClone::kClassId), c.on);
    EXPECT_EQ(r.tool.IsCloning(), c.on);
    EXPECT_EQ(r.tool.GetEnabling(ModifyNTool::kCloneCountId), c.on && c.scene);
  }
}

// Two targets, a of one line and b of two, "CloneCount" 2, element mode,
// pressed.
struct TwoTargets {
  // The members below are initialised before this body runs, so both targets exist when Start
  // takes them.
  TwoTargets() {
    EditTagInt(ModifyMember(r.tool, ModifyOpt::kCloneCount), 2);
    r.Start(kElements);
    r.Press();
  }
  // Has to stay ahead of a and b, whose initialisers add the targets to it.
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
  CreateTargetWrap& b = r.AddNurbs(Lines(2), "B");
};

// Targets a (one line) and b (two lines) after a press-release: no clones
// left, every point at its snapshot plus d, one full change each.
void ExpectSnapshotsMovedBy(Rig& r, CreateTargetWrap& a, CreateTargetWrap& b, const V3& d) {
  EXPECT_EQ(ModelOf(a)->elements.GetCount(), 1);
  EXPECT_EQ(ModelOf(b)->elements.GetCount(), 2);
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(1, d, {true, true}));
  EXPECT_EQ(Points(ModelOf(b)), LinePoints(2, d, {true, true, true, true}));
  EXPECT_EQ(r.tool.AppliedCloneMode(), ModifyNTool::kNoClones);
  // Counted from the start of the test, so this holds only after a single press and release. The
  // drags in between must not add to it, even when they switch between clones and a plain move.
  EXPECT_EQ(FullChangesOf(r.scene, &a), 1);
  EXPECT_EQ(FullChangesOf(r.scene, &b), 1);
}

TEST(ModifyNToolTest, CtrlBuildsCopiesIntoEveryModelAndReleasingItRestoresEverySnapshot) {
  TwoTargets t;
  Rig& r = t.r;
  CreateTargetWrap& a = t.a;
  CreateTargetWrap& b = t.b;
  r.scene.SetCtrl(true);
  r.Drag({0, 0, 1});
  ASSERT_NE(ModelOf(a), nullptr);
  ASSERT_NE(ModelOf(b), nullptr);
  // The snapshot plus two copies at 1 and 2 times the vector.
  EXPECT_EQ(ModelOf(a)->elements.GetCount(), 3);
  // The copies go into the model itself: two lines and two copies of both give 2 + 2 * 2 = 6.
  EXPECT_EQ(ModelOf(b)->elements.GetCount(), 6);
  // The unmoved original comes first, then the copies in order of their factor, so a's three lines
  // lie at z = 0, 1 and 2.
  std::vector<V3> want = LinePoints(1, {0, 0, 0}, {false, false});
  for (double k : {1.0, 2.0})
    for (const V3& p : LinePoints(1, {0, 0, k}, {true, true})) want.push_back(p);
  EXPECT_EQ(Points(ModelOf(a)), want);
  // Mode 0 means that clones were applied; none at all would be kNoClones. There is no result
  // object either, as the one of a plain move has no place here.
  EXPECT_EQ(r.tool.AppliedCloneMode(), 0);
  EXPECT_EQ(r.tool.GetResult(0), nullptr);
  // Ctrl released within the same drag: every target gets its snapshot
  // back before the plain move.
  r.scene.SetCtrl(false);
  r.Drag({0, 0, 1});
  r.Release();
  ExpectSnapshotsMovedBy(r, a, b, {0, 0, 1});
}

TEST(ModifyNToolTest, WithCloningOnANullCloneSetGivesEveryTargetItsSnapshotBack) {
  // What the targets carried before the zero transform: built-in clones or
  // a plain move.
  for (const bool clonesBefore : {true, false}) {
    SCOPED_TRACE(clonesBefore ? "after clones" : "after a plain move");
    TwoTargets t;
    Rig& r = t.r;
    r.scene.SetCtrl(clonesBefore);
    r.Drag({0, 0, 1});
    // Makes sure that the targets carry the state to be undone; otherwise the zero drag would have
    // nothing to take back.
    ASSERT_EQ(ModelOf(t.b)->elements.GetCount(), clonesBefore ? 6 : 2);
    r.scene.SetCtrl(true);
    // A zero transform makes no clones even though cloning is on. The snapshot still has to be put
    // back, or the copies or moved points of the drag before would stay in the models.
    r.Drag({0, 0, 0});
    r.Release();
    ExpectSnapshotsMovedBy(r, t.a, t.b, {0, 0, 0});
  }
}

TEST(ModifyNToolTest, ClonesAndTheRestoredSnapshotKeepAPlainObjectsSelections) {
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(2), "A");
  // These refer to the lists in a's cache, so reading them after the gesture shows what the
  // rebuilds left there. The wanted values below are separate copies.
  DynamicArray<std::int32_t>& elements = a.nobj->cache.elementSelection.array;
  DynamicArray<std::int32_t>& points = a.nobj->cache.pointSelection.array;
  // Element 1 and point 0 lie on different lines, so a mix-up of the two selections would show in
  // the points that move.
  elements.Add(1);
  points.Add(0);
  const std::vector<std::int32_t> wantElements{1}, wantPoints{0};
  auto list = [](const DynamicArray<std::int32_t>& d) {
    return std::vector<std::int32_t>(d.begin(), d.end());
  };
  r.Start(kElements);
  r.Press();
  r.scene.SetCtrl(true);
  r.Drag({0, 0, 1});
  // Only the selected line is copied, once: 2 + 1 = 3.
  ASSERT_EQ(ModelOf(a)->elements.GetCount(), 3);
  EXPECT_EQ(list(elements), wantElements);
  EXPECT_EQ(list(points), wantPoints);
  // Ctrl released: the snapshot comes back, selections and all.
  r.scene.SetCtrl(false);
  r.Drag({0, 0, 1});
  r.Release();
  ASSERT_EQ(ModelOf(a)->elements.GetCount(), 2);
  EXPECT_EQ(Points(ModelOf(a)), LinePoints(2, {0, 0, 1}, {false, false, true, true}));
  EXPECT_EQ(list(elements), wantElements);
  EXPECT_EQ(list(points), wantPoints);
  // The next activation still finds the sub-selection.
  r.tool.Deactivate();
  r.Start(kElements);
  EXPECT_EQ(r.tool.GetTargets()->flag, 1);
}

TEST(ModifyNToolTest, AStoredCloneCountIsReadWithinThePanelLimits) {
  // The values are written straight into the option, past the panel. What lies below 1 is read as
  // 1, so 0 and -5 both give one clone, while 3 and the upper limit come through unchanged.
  struct Case {
    std::int32_t stored, used;
  } cases[] = {{0, 1}, {-5, 1}, {3, 3}, {ModifyNTool::kMaxCloneCount, ModifyNTool::kMaxCloneCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Rig r;
    EditTagInt(ModifyMember(r.tool, ModifyOpt::kCloneCount), c.stored);
    EXPECT_EQ(r.tool.CloneCountSetting(), c.used);
    EXPECT_EQ(r.GetLong(ModifyNTool::kCloneCountId), c.used);
  }
  const V3 d{1, 0, 0};
  {
    SCOPED_TRACE("element mode, a stored 0 builds one copy");
    Rig r;
    CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
    EditTagInt(ModifyMember(r.tool, ModifyOpt::kCloneCount), 0);
    r.Start(kElements);
    r.scene.SetCtrl(true);
    r.Gesture(d);
    EXPECT_EQ(ModelOf(a)->elements.GetCount(), 2);
  }
  {
    SCOPED_TRACE("object mode, a stored -3 makes one clone");
    Rig r;
    r.AddNurbs(Lines(1), "A");
    SetCloneBool(r.tool, true);
    EditTagInt(ModifyMember(r.tool, ModifyOpt::kCloneCount), -3);
    r.Start(kObjects);
    r.Gesture(d);
    ASSERT_EQ(r.tool.CloneCount(0), 1);
    EXPECT_EQ(r.tool.GetClone(0, 0)->GetCSys().origin, d);
  }
}

TEST(ModifyNToolTest, ObjectClonesFollowTheCountTheModeAndTheCloneSwitch) {
  Rig r;
  CreateTargetWrap& a = r.AddNurbs(Lines(1), "A");
  CreateTargetWrap& b = r.AddNurbs(Lines(1), "B");
  SetCloneBool(r.tool, true);
  EditTagInt(ModifyMember(r.tool, ModifyOpt::kCloneCount), 3);
  r.Start(kObjects);
  const V3 d{1, 0, 0};
  r.Press();
  r.Drag(d);
  r.Release();
  for (std::int32_t t = 0; t < 2; ++t) {
    ASSERT_EQ(r.tool.CloneCount(t), 3);
    for (std::int32_t k = 0; k < 3; ++k) {
      // Clone k stands at k + 1 times d: (1, 0, 0), (2, 0, 0) and (3, 0, 0). Index 0 is thus the
      // first clone and not the target, which stays at the origin.
      Wrap<double>* c = r.tool.GetClone(t, k);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->GetCSys().origin, d * static_cast<double>(k + 1)) << t << " " << k;
    }
  }
  EXPECT_EQ(a.GetCSys().origin, (V3{0, 0, 0}));
  EXPECT_EQ(b.GetCSys().origin, (V3{0, 0, 0}));
  // Three copies per target, one target after the other, and no delete: the release did not make
  // the clones a second time.
  EXPECT_EQ(r.scene.objectLog,
            (std::vector<std::string>{"copy A", "copy A", "copy A", "copy B", "copy B", "copy B"}));
  EXPECT_EQ(FullChangesOf(r.scene, &a), 1);

  // A smaller count: the surplus goes.
  r.scene.objectLog.clear();
  EditTagInt(ModifyMember(r.tool, ModifyOpt::kCloneCount), 1);
  r.Gesture(d);
  EXPECT_EQ(r.tool.CloneCount(0), 1);
  // Object targets alone: the clones are made anew on every rebuild.
  EXPECT_EQ(std::count(r.scene.objectLog.begin(), r.scene.objectLog.end(), "copy A"), 1);
  EXPECT_EQ(std::count(r.scene.objectLog.begin(), r.scene.objectLog.end(), "delete A.1"), 1);

  // Instances.
  r.scene.objectLog.clear();
  EnumICell* mode =
      static_cast<EnumICell*>(ModifyMember(r.tool, ModifyOpt::kCloneMode).EditValue());
  mode->Set(1);
  r.Gesture(d);
  ASSERT_EQ(r.tool.CloneCount(0), 1);
  // Kept so that it can be asked again after its delete below. This relies on the scene marking a
  // deleted object as dead without freeing it.
  auto* inst = static_cast<CreateTargetWrap*>(r.tool.GetClone(0, 0));
  EXPECT_EQ(inst->name, "A_inst");
  EXPECT_EQ(inst->GetCSys().origin, d);

  // Cloning off: the clones go and the targets move.
  r.scene.objectLog.clear();
  SetCloneBool(r.tool, false);
  // The targets stayed at the origin through all the cloning, so this move takes them to (0, 2, 0)
  // with nothing left over from d.
  r.Gesture({0, 2, 0});
  EXPECT_EQ(r.tool.CloneCount(0), 0);
  EXPECT_EQ(r.scene.objectLog, (std::vector<std::string>{"delete A_inst", "delete B_inst"}));
  EXPECT_FALSE(inst->IsAlive());
  EXPECT_EQ(a.GetCSys().origin, (V3{0, 2, 0}));
  EXPECT_EQ(b.GetCSys().origin, (V3{0, 2, 0}));
}

// ---- panel and buttons

TEST(ModifyNToolTest, ClonePanelRows) {
  Rig r;
  RecordingControls c;
  // The 3000 passed in comes back as the second number of each row. The upper limit of the count
  // is the largest signed 32-bit value, 2^31 - 1.
  ModifyNTool::AddCloneOptions(r.tool, c, 3000);
  std::vector<std::string> lines;
  for (const auto& e : c.entries) lines.push_back(e.line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "separator 3013 3000 ''",
                       "bool 3014 3000 'Clone <Ctrl>'",
                       "long 3015 3000 'Clone Count' 1..2147483647 step 1",
                       "cycle 3016 3000 'Clone Spacing' [Object|Instance]",
                   }));
}

TEST(ModifyNToolTest, CloneParametersStoreTheirRulesAndMarkTheToolChanged) {
  // stored is what GetParameter gives back after the write. The switch turns 7 and -1 into 1, and
  // the mode wraps within its two values, so -1 becomes 1 and 2 becomes 0. The last row is stored
  // too but leaves the tool unmarked.
  struct Case {
    std::int32_t id, in, stored;
    bool marks;
  } cases[] = {{ModifyNTool::kCloneBoolId, 7, 1, true},  {ModifyNTool::kCloneBoolId, -1, 1, true},
               {ModifyNTool::kCloneBoolId, 0, 0, true},  {ModifyNTool::kCloneCountId, 5, 5, true},
               {ModifyNTool::kCloneModeId, -1, 1, true}, {ModifyNTool::kCloneModeId, 2, 0, true},
               {ModifyNTool::kCloneModeId, 1, 1, true},  {Choice::kLibRowsId, 4, 4, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.id << " = " << k.in);
    Rig r;
    // Starts each case without a mark, so that IsChanged afterwards speaks for SetParameter alone.
    r.tool.ClearChangedRec();
    ASSERT_FALSE(r.tool.IsChanged());
    RecordingControls c;
    c.inLong = k.in;
    EXPECT_TRUE(r.tool.SetParameter(c, k.id));
    EXPECT_EQ(r.tool.IsChanged(), k.marks);
    EXPECT_TRUE(r.tool.GetParameter(c, k.id));
    EXPECT_EQ(c.setLongs[k.id], k.stored);
  }
  Rig r;
  RecordingControls c;
  EXPECT_FALSE(r.tool.SetParameter(c, 3001));
  // 3013 is the separator's id: a row of the panel, but with no value to read.
  EXPECT_FALSE(r.tool.GetParameter(c, 3013));
}

TEST(ModifyNToolTest, CloneModeIsEnabledOnlyInObjectModeWhileCloning) {
  for (std::int32_t mode : {kObjects, kElements, kEdges, kPoints})
    for (bool on : {false, true}) {
      Rig r;
      // The tool is never started here: the mode is written into the scene, and GetEnabling has to
      // work from that and the option alone.
      r.scene.editMode = mode;
      SetCloneBool(r.tool, on);
      EXPECT_EQ(r.tool.GetEnabling(ModifyNTool::kCloneModeId), on && mode == kObjects)
          << mode << " " << on;
      // The clone switch stays enabled in each of the eight combinations, so cloning can be turned
      // on and off in every mode.
      EXPECT_TRUE(r.tool.GetEnabling(3014));
    }
}

TEST(ModifyNToolTest, CloneButtonLabelsFollowTheEditModeAndTheCloneMode) {
  // The clone mode shows in the label only for objects: edit mode 1 with clone mode 1 still reads
  // "Clone Elem". Edit modes outside 0 to 3 fall back to plain "Clone", as does a tool without a
  // scene.
  struct Case {
    std::int32_t editMode, cloneMode;
    const char* label;
  } cases[] = {{0, 0, "Clone Obj"}, {0, 1, "Clone Inst"}, {1, 1, "Clone Elem"}, {2, 0, "Clone Edg"},
               {3, 0, "Clone Pnt"}, {-1, 0, "Clone"},     {4, 0, "Clone"}};
  for (const Case& c : cases) {
    Rig r;
    r.scene.editMode = c.editMode;
    static_cast<EnumICell*>(ModifyMember(r.tool, ModifyOpt::kCloneMode).EditValue())
        ->Set(c.cloneMode);
    But<double>* toggle = (*r.tool.Sub().buttons.groups[0])[0];
    EXPECT_STREQ(toggle->Label(), c.label) << c.editMode << " " << c.cloneMode;
  }
  Rig r;
  r.tool.AttachScene(SceneLink());
  EXPECT_STREQ((*r.tool.Sub().buttons.groups[0])[0]->Label(), "Clone");
}

TEST(ModifyNToolTest, CloneButtonsSitInTheirCellsAndShowByModeAndCloning) {
  Rig r;
  ASSERT_EQ(r.tool.Sub().buttons.groups.GetCount(), 1);
  ButGroup<double>& row = *r.tool.Sub().buttons.groups[0];
  ASSERT_EQ(row.GetCount(), 4);
  // The toggle takes two columns of row 1, "Obj" and "Inst" share the same two columns in row 2,
  // and the fourth button sits in the column left of the toggle. Inside this test the name Cell
  // means this struct and hides the class.
  struct Cell {
    std::int32_t x0, y0, x1, y1;
  } cells[] = {{0, 1, 2, 2}, {0, 2, 1, 3}, {1, 2, 2, 3}, {-1, 1, 0, 2}};
  for (std::int32_t i = 0; i < 4; ++i) {
    const Box2<int>& b = row[i]->cells;
    EXPECT_EQ(b.min.x, cells[i].x0) << i;
    EXPECT_EQ(b.min.y, cells[i].y0) << i;
    EXPECT_EQ(b.max.x, cells[i].x1) << i;
    EXPECT_EQ(b.max.y, cells[i].y1) << i;
  }
  EXPECT_NE(dynamic_cast<CloneBut<double>*>(row[0]), nullptr);
  EXPECT_STREQ(row[1]->Label(), "Obj");
  EXPECT_STREQ(row[2]->Label(), "Inst");
  // The toggle switches the option; "Obj" and "Inst" write the mode.
  row[0]->Press();
  EXPECT_TRUE(r.tool.IsCloning());
  row[2]->Press();
  EXPECT_EQ(GetTagInt(ModifyMember(r.tool, ModifyOpt::kCloneMode)), 1);
  row[0]->Press();
  EXPECT_FALSE(r.tool.IsCloning());
  // The toggle is open (hovered) while its menu is looked at.
  row[0]->hovered = 1;
  for (std::int32_t mode : {kObjects, kElements, kEdges, kPoints})
    for (bool on : {false, true}) {
      SCOPED_TRACE(::testing::Message() << mode << " " << on);
      r.scene.editMode = mode;
      SetCloneBool(r.tool, on);
      // "Obj" and "Inst" follow the edit mode and ignore the clone switch; the fourth button does
      // the reverse.
      EXPECT_EQ(row[1]->IsVisible(), mode == kObjects);
      EXPECT_EQ(row[2]->IsVisible(), mode == kObjects);
      EXPECT_EQ(row[3]->IsVisible(), on);
    }
  // Ctrl alone shows the count too.
  SetCloneBool(r.tool, false);
  r.scene.SetCtrl(true);
  EXPECT_TRUE(row[3]->IsVisible());
}

TEST(ModifyNToolTest, TheBaseIsAbstractAndItsQueryIsACell) {
  // The base is registered, so its parent can be looked up, but it can't be made by id. The query
  // class can, and as a plain child of Cell it is no tool.
  EXPECT_EQ(ClassRegistry::Create(ModifyNTool::kClassId), nullptr);
  ASSERT_NE(ClassRegistry::Find(ModifyNTool::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Find(ModifyNTool::kClassId)->parentId, NTool::kClassId);
  EXPECT_EQ(ModifyNTool::kClassId, ClassIdOf("ModifyNTool"));
  ASSERT_NE(ClassRegistry::Find(ModifyNTool_IsClone::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Find(ModifyNTool_IsClone::kClassId)->parentId, Cell::kClassId);
  std::unique_ptr<Cell> made(ClassRegistry::Create(ModifyNTool_IsClone::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), ClassIdOf("ModifyNTool_IsClone"));
}

}  // namespace
