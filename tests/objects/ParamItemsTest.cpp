/*
 * Exercises the edge tags a model cache carries: how they are added and merged, which of them
 * outlive a rebuilt model, and how they decide child objects and the switch between 2D and 3D.
 * Most tests install a square with SetSourceNurbs, tag its four edges through TagAll, run one
 * operation, then read the tag lists, the cache counters and the scene's log. The scene and the
 * SysIO record calls, so an expected log also shows that nothing else was asked of them. Answers
 * to yes/no questions must be queued in io->yesNo before the call that asks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cell/DArElemICell.h"
#include "cell/IntCell.h"
#include "element/CurveFixture.h"
#include "model/EdgeIdCounter.h"
#include "objects/NObj.h"
#include "objects/ObjectsFixture.h"
#include "objects/ObjectsTestClasses.h"
#include "options/CacheParams.h"
#include "options/ParamCmds.h"
#include "options/ParamVals.h"

namespace {

using objfix::ObjectsTest;
using Log = std::vector<std::string>;

// Tags every edge of the cache's model with a copy of value.
void TagAll(NurbsCache& c, ParamVal* value) {
  // The tag goes in the way a command does, so the cache's own merge and its counters run.
  // ASSERT_TRUE returns from this helper alone: after a failure the calling test still goes on.
  CmdSel cmd;
  cmd.payload.Set(value);
  ASSERT_TRUE(c.ApplyParamCmd(cmd, 0));
}

// Gives the first list of that kind, or nullptr when there is none; null slots are skipped. The
// pointer refers into the cache and must not be used once the cache has dropped its lists.
const CacheParam* ListOfKind(const NurbsCache& c, std::int32_t kind) {
  for (const CacheParam* p : c.params)
    if (p != nullptr && p->GetKind() == kind) return p;
  return nullptr;
}

// Writable id of one edge of the first element. Tags follow edges across a rebuild by this id, so
// changing it makes the edge count as a new one.
std::int32_t& EdgeId(Nurbs& m, std::int32_t edgI) {
  return m.elements[0]->GetEdgeSegMut({0, 0, edgI})->tag1;
}

// The four numbers by which a cache's state is told apart. Equality compares them together, so one
// comparison shows that a refused operation left the cache alone.
struct Stamp {
  std::int32_t serial, changes, selections, params;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const NurbsCache& c) {
  return {c.serial, c.changeCounter, c.selectionCounter, c.paramCounter};
}

// The second round of equal values finds the first one: one value and four entries, one per side
// of the square. paramCounter still reaches 2, because it counts the commands and not the
// differences.
TEST_F(ObjectsTest, TaggingTwiceWithEqualValuesKeepsOneValueAndOneEntryPerEdge) {
  NObj o;
  NObj::SetSourceNurbs(o.cache, objfix::Square(), nullptr, nullptr, nullptr);
  TagAll(o.cache, new PatchParamVal);
  TagAll(o.cache, new PatchParamVal);
  const CacheParam* patch = ListOfKind(o.cache, 3);
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(patch->values.GetCount(), 1);
  EXPECT_EQ(patch->entries.GetCount(), 4);
  EXPECT_EQ(o.cache.paramCounter, 2);

  // Merging a list of the same tags (beside a selection: without model and
  // selection the cache is emptied) changes nothing but the counters.
  PatchCacheParam same;
  // The copy is taken before the merge, so the list merged in is a separate object holding the
  // same four entries.
  same.CopyFrom(*patch);
  DArElemICell none;
  NObj::SetSourceNurbs(o.cache, nullptr, &none, nullptr, &same);
  EXPECT_EQ(patch->values.GetCount(), 1);
  EXPECT_EQ(patch->entries.GetCount(), 4);
  // Two tag commands and one merge make 3.
  EXPECT_EQ(o.cache.paramCounter, 3);
}

// Runs the same rebuild without and with a focus cache. Without one the tags go with the old
// model; with one they are carried over to the edges whose ids the focus copy still knows.
TEST_F(ObjectsTest, ARebuildKeepsTagsOnlyThroughTheFocusCache) {
  for (bool withFocus : {false, true}) {
    SCOPED_TRACE(withFocus);
    ObjWrap& w = Plain("o");
    NObj& o = Core(w);
    NObj::SetSourceNurbs(o.cache, objfix::Square(), nullptr, nullptr, nullptr);
    TagAll(o.cache, new PatchParamVal);
    // The focus buffer's copy of the cache as it was.
    NurbsCache focus;
    // The focus copy needs its own model and its own clone of the list, since the rebuild replaces
    // what the object's cache holds.
    focus.model.Set(new Nurbs);
    focus.model.Get()->CopyFrom(*o.cache.model.Get());
    focus.params.Append(static_cast<CacheParam*>(CloneCell(o.cache.params[0])));
    if (withFocus) w.focusCache = &focus;

    // The rebuilt model: edge 2 is new.
    Nurbs* rebuilt = new Nurbs;
    rebuilt->CopyFrom(*o.cache.model.Get());
    // A fresh id matches nothing in the focus copy, so edge 2 loses its tag while 0, 1 and 3 keep
    // theirs.
    EdgeId(*rebuilt, 2) = EdgeIdCounter::Next();
    const Stamp before = StampOf(o.cache);
    // The cache takes over this very model rather than copying it, as the pointer comparison below
    // shows; the test must not delete it.
    w.SetNurbs(rebuilt, nullptr, nullptr, false);
    EXPECT_EQ(o.cache.model.Get(), rebuilt);
    EXPECT_EQ(o.cache.changeCounter, before.changes + 1);
    const CacheParam* patch = ListOfKind(o.cache, 3);
    if (!withFocus) {
      EXPECT_EQ(patch, nullptr);
      EXPECT_EQ(o.cache.paramCounter, 0);
      continue;
    }
    ASSERT_NE(patch, nullptr);
    std::vector<std::int32_t> edges;
    for (const IdEtp& e : patch->entries) edges.push_back(e.edgI);
    EXPECT_EQ(edges, (std::vector<std::int32_t>{0, 1, 3}));
    // Loaded-model numbering.
    EXPECT_EQ(rebuilt->points.points[2].origin, 2);
    EXPECT_EQ(rebuilt->points.points[2].state, -1);
    EXPECT_EQ(rebuilt->elements[0]->srcI, 0);
  }
}

// A selection cell replaces the selection of its own kind and leaves the other kinds alone. A cell
// that is no selection stops the install before the parameter merge, and a new model empties the
// selections.
TEST_F(ObjectsTest, SelectionsReplaceTheirKindAndOtherCellsEndTheInstall) {
  NObj o;
  NObj::SetSourceNurbs(o.cache, objfix::Square(), nullptr, nullptr, nullptr);
  // Written straight into the array, so selectionCounter does not move; the 1 expected below comes
  // from the element selection alone.
  o.cache.pointSelection.array.Add(2);
  DArElemICell elements;
  elements.array.Add(0);
  PatchCacheParam extra;
  NObj::SetSourceNurbs(o.cache, nullptr, &elements, nullptr, &extra);
  EXPECT_NE(o.cache.model.Get(), nullptr);
  EXPECT_EQ(o.cache.elementSelection.array.GetCount(), 1);
  EXPECT_EQ(o.cache.pointSelection.array.GetCount(), 1);
  EXPECT_EQ(o.cache.selectionCounter, 1);
  // Merging counts even though the list is empty.
  EXPECT_EQ(o.cache.paramCounter, 1);
  // A cell of another class: no selection, no merge.
  IntCell notASelection;
  NObj::SetSourceNurbs(o.cache, nullptr, &notASelection, nullptr, &extra);
  // The same list was passed again, but both counters stay at 1: the foreign cell ended the call
  // first.
  EXPECT_EQ(o.cache.selectionCounter, 1);
  EXPECT_EQ(o.cache.paramCounter, 1);
  // A new model empties the selections.
  NObj::SetSourceNurbs(o.cache, objfix::Square(), nullptr, nullptr, nullptr);
  EXPECT_EQ(o.cache.elementSelection.array.GetCount(), 0);
  EXPECT_EQ(o.cache.pointSelection.array.GetCount(), 0);
  EXPECT_EQ(o.cache.selectionCounter, 0);
}

// Both caches go through the same steps, so a change count of 1 cannot tell their models apart.
// The stamp as a whole still has to differ between the two objects.
TEST_F(ObjectsTest, ObjectsThatBuiltNothingThenAModelCarryDifferentStamps) {
  NObj a, b;
  NObj::SetSourceNurbs(a.cache, nullptr, nullptr, nullptr, nullptr);
  NObj::SetSourceNurbs(b.cache, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(a.cache.model.Get(), nullptr);
  EXPECT_EQ(a.cache.changeCounter, 0);
  NObj::SetSourceNurbs(a.cache, objfix::Square(), nullptr, nullptr, nullptr);
  NObj::SetSourceNurbs(b.cache, objfix::Square(), nullptr, nullptr, nullptr);
  EXPECT_EQ(StampOf(a.cache).changes, 1);
  EXPECT_FALSE(StampOf(a.cache) == StampOf(b.cache));
}

// A child serves tag kind k when bit k of its ParamKindMask is set: the walls' 16 is bit 4, the
// floor's 32 is bit 5. The object has no tags and kind 5 is wanted, so the walls are deleted and a
// floor object is created, with an undo record after each step.
TEST_F(ObjectsTest, FindParamWrapReplacesAChildThatServesNoTagWithTheKindsObject) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  NObj::SetSourceNurbs(o.cache, objfix::Square(), nullptr, nullptr, nullptr);
  scene.tree.Add("walls", TestWallsNObj::kClassId, &w, &scene);
  const WrapLink floor = NObj::FindParamWrap(o, 5);
  EXPECT_EQ(scene.log, (Log{"DeleteWrap walls record=1", "UndoFullChange o",
                            "CreateObject FloorNObj under o", "UndoFullChange o"}));
  ASSERT_NE(floor.Get(), nullptr);
  EXPECT_EQ(w.children.size(), 1u);
  EXPECT_EQ(w.children[0].Get(), floor.Get());
  EXPECT_NE(floor.Get()->GetNObjOfClass(TestFloorNObj::kClassId), nullptr);

  // The floor child serves kind 5: found again, nothing created.
  scene.log.clear();
  EXPECT_EQ(NObj::FindParamWrap(o, 5).Get(), floor.Get());
  EXPECT_TRUE(scene.log.empty());
  // Kinds 0 and 2 create nothing; kind 0 only removes unserving children.
  EXPECT_EQ(NObj::FindParamWrap(o, 2).Get(), nullptr);
  // Asking for kind 2 leaves the floor child neither wanted nor backed by a tag, so it is deleted
  // and nothing takes its place.
  EXPECT_EQ(scene.log, (Log{"DeleteWrap FloorNObj record=1", "UndoFullChange o"}));
  // Without a scene nothing is looked at.
  NObj loose;
  EXPECT_EQ(NObj::FindParamWrap(loose, 5).Get(), nullptr);
}

// The wall tags are of kind 4, which the walls' mask covers. That keeps the child in place even
// when another kind is asked for.
TEST_F(ObjectsTest, FindParamWrapKeepsAChildServingTheObjectsTags) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  NObj::SetSourceNurbs(o.cache, objfix::Square(), nullptr, nullptr, nullptr);
  TagAll(o.cache, new WallParamVal(0, 0.2));
  ObjWrap& walls = scene.tree.Add("walls", TestWallsNObj::kClassId, &w, &scene);
  EXPECT_EQ(NObj::FindParamWrap(o, 4).Get(), &walls);
  // Another kind: the walls still serve the wall tags and stay.
  NObj::FindParamWrap(o, 5);
  // The log was not cleared in between, so it also shows that the request for kind 4 changed
  // nothing.
  EXPECT_EQ(scene.log, (Log{"CreateObject FloorNObj under o", "UndoFullChange o"}));
  EXPECT_EQ(w.children.size(), 2u);
}

// A 2D object with a square model, tagged with value on every edge.
struct Tagged {
  Tagged(ObjectsTest& t, RecordingScene& s, ParamVal* value, std::int32_t flat) {
    w = &s.tree.Add("o", NObj::kClassId, nullptr, &s);
    NObj::SetSourceNurbs(w->obj->cache, objfix::Square(), nullptr, nullptr, nullptr);
    TagAll(w->obj->cache, value);
    w->obj->SetInt(NObj::kPortAxisFlat, flat);
    (void)t;
  }
  // Points into the scene's tree, so it is good only while the wrap stays there.
  ObjWrap* w;
};

// Going to 3D would drop patch tags and the children that serve them, so the user is asked first.
// A no must leave tags, children, mode and stamp as they were; a yes removes them and updates the
// workplane once.
TEST_F(ObjectsTest, PatchTagsAskOnceBeforeGoing3dAndGoWithTheirChildren) {
  Tagged t(*this, scene, new PatchParamVal, 1);
  NObj& o = *t.w->obj;
  scene.tree.Add("walls", TestWallsNObj::kClassId, t.w, &scene);
  const Stamp before = StampOf(o.cache);
  io->yesNo = {false};
  EXPECT_FALSE(o.SetWorkplaneMode(0));
  ASSERT_EQ(io->questions.size(), 1u);
  EXPECT_EQ(io->questions[0],
            "Warning!|Converting this 2D object to 3D will remove attached objects and "
            "parameters. Proceed anyway?");
  EXPECT_EQ(o.GetInt(NObj::kPortAxisFlat), 1);
  EXPECT_TRUE(StampOf(o.cache) == before);
  EXPECT_EQ(t.w->children.size(), 1u);
  EXPECT_EQ(scene.ucsUpdates, 0);

  io->yesNo = {true};
  EXPECT_TRUE(o.SetWorkplaneMode(0));
  // One question per attempt: the refused one and this one.
  EXPECT_EQ(io->questions.size(), 2u);
  EXPECT_EQ(o.cache.params.GetCount(), 0);
  EXPECT_EQ(o.cache.paramCounter, 0);
  EXPECT_EQ(o.GetInt(NObj::kPortAxisFlat), 0);
  EXPECT_EQ(scene.log, (Log{"DeleteWrap walls record=1", "UndoFullChange o"}));
  EXPECT_TRUE(t.w->children.empty());
  EXPECT_EQ(scene.ucsUpdates, 1);
  // Already automatic: nothing.
  EXPECT_FALSE(o.SetWorkplaneMode(0));
}

// Here the object is 3D and the request is 2D. Frame tags block that switch outright: no answer is
// queued, and none is needed.
TEST_F(ObjectsTest, FrameTagsRefuseThe2dWorkplaneWithoutAQuestion) {
  Tagged t(*this, scene, new WinFrameParamVal, 0);
  NObj& o = *t.w->obj;
  EXPECT_FALSE(o.SetWorkplaneMode(1));
  EXPECT_TRUE(io->questions.empty());
  EXPECT_EQ(o.GetInt(NObj::kPortAxisFlat), 0);
  // Untagged, the switch happens and the model's box is made.
  NObj plain;
  // A scene of its own keeps this object's workplane update apart from the fixture's count.
  RecordingScene other;
  plain.AttachScene(SceneLink(*other.GetMaster()));
  plain.SetInt(NObj::kPortAxisFlat, 0);
  NObj::SetSourceNurbs(plain.cache, objfix::Square(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(plain.SetWorkplaneMode(1));
  EXPECT_EQ(plain.GetInt(NObj::kPortAxisFlat), 1);
  EXPECT_TRUE(plain.cache.model.Get()->bounds.IsValid());
  EXPECT_EQ(plain.cache.model.Get()->bounds.max.x, 1.0);
  EXPECT_EQ(other.ucsUpdates, 1);
  // Without a scene: no switch.
  NObj loose;
  EXPECT_FALSE(loose.SetWorkplaneMode(0));
}

// Going to 3D turns tagged window lines into closed rectangles. The values 20 and 180 put the
// lower side at 20 and the upper at 20 + 180 = 200, measured from the workplane and not from the
// line's own y of 3.
TEST_F(ObjectsTest, WindowLinesBecomeFrameRectanglesOnTheWorkplane) {
  ObjWrap& w = Plain("o");
  NObj& o = Core(w);
  // One line along x in the XZ plane, lifted off it at y = 3.
  auto m = curvefix::Model({{0, 3, 0}, {100, 3, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  NObj::SetSourceNurbs(o.cache, m.release(), nullptr, nullptr, nullptr);
  auto* lines = new WinLineParamVal;
  lines->FromValues(20, 180);
  TagAll(o.cache, lines);
  o.SetInt(NObj::kPortAxis, 1);
  TestCreateTool tool;
  // With a creation tool active, the conversion has to release it; the log below expects exactly
  // that call.
  scene.active = &tool;
  const std::int32_t serialBefore = o.cache.serial;
  io->yesNo = {true};
  EXPECT_TRUE(o.SetWorkplaneMode(0));
  EXPECT_EQ(io->questions, (Log{"Warning!|Convert Line Windows to Frame Windows?"}));
  EXPECT_EQ(scene.log, (Log{"ReleaseChoice"}));
  EXPECT_EQ(w.name, "Window Lines");
  EXPECT_EQ(o.GetInt(NObj::kPortAxisFlat), 0);
  EXPECT_NE(o.cache.serial, serialBefore);

  const Nurbs* out = o.cache.model.Get();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->elements.GetCount(), 1);
  const Element& e = *out->elements[0];
  ASSERT_EQ(e.GetTypeId(), kTypeNurbsCurve);
  const auto& curve = static_cast<const NurbsCurve&>(e);
  EXPECT_TRUE(curve.closed);
  ASSERT_EQ(curve.segments.GetCount(), 4);
  // Point i of side s. The sides run around the rectangle: 0 along the line, 1 up at x = 100, 2
  // back, 3 down at x = 0.
  auto end = [&](int s, int i) { return curve.segments[s]->GetPoint(i)->Pos(); };
  // Lower side at y = 20 along the line, upper side at y = 200 back.
  EXPECT_EQ(end(0, 0).y, 20.0);
  EXPECT_EQ(end(0, 1).y, 20.0);
  EXPECT_EQ(end(0, 1).x, 100.0);
  EXPECT_EQ(end(2, 0).y, 200.0);
  EXPECT_EQ(end(2, 0).x, 100.0);
  EXPECT_EQ(end(2, 1).y, 200.0);
  EXPECT_EQ(end(2, 1).x, 0.0);
  EXPECT_EQ(end(1, 0).y, 20.0);
  EXPECT_EQ(end(1, 1).y, 200.0);
  EXPECT_EQ(end(3, 1).y, 20.0);
  // The corners are four model points.
  EXPECT_EQ(out->points.points.GetCount(), 4);
  // Every edge carries the frame value, and the line tags are gone.
  EXPECT_EQ(ListOfKind(o.cache, 8), nullptr);
  const CacheParam* frames = ListOfKind(o.cache, 9);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->entries.GetCount(), 4);
  ASSERT_EQ(frames->values.GetCount(), 1);
  EXPECT_STREQ(frames->values[0]->key.GetText(), "win");
}

// A line whose entry names a missing value is still collected, but gives no outline. An entry
// naming a missing edge is not collected at all.
TEST_F(ObjectsTest, FrameOutlinesDropLinesWithoutAValue) {
  FrameLinesD lines;
  auto m = curvefix::Model({{0, 0, 5}, {10, 0, 5}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  WinLineCacheParam param;
  auto* v = new WinLineParamVal;
  v->FromValues(1, 2);
  param.values.Append(v);
  param.entries.Add({0, 0, 0, 0});
  param.entries.Add({0, 0, 0, 4});  // names no value
  param.entries.Add({3, 0, 0, 0});  // names no edge: skipped
  lines.AddParamVals(*m, param);
  EXPECT_EQ(lines.values.GetCount(), 1);
  EXPECT_EQ(lines.lines.GetCount(), 2);
  Nurbs out;
  NObj::BuildFrameOutlines(lines, out, 5, 0.0);  // the XY plane, normal -z
  // Two lines went in and one rectangle comes out. Along -z its sides lie at -1 and -(1 + 2) = -3;
  // the line's own z of 5 plays no part.
  ASSERT_EQ(out.elements.GetCount(), 1);
  const auto& curve = static_cast<const NurbsCurve&>(*out.elements[0]);
  EXPECT_EQ(curve.segments[0]->GetPoint(0)->Pos().z, -1.0);
  EXPECT_EQ(curve.segments[2]->GetPoint(0)->Pos().z, -3.0);
  // No plane: nothing.
  Nurbs none;
  NObj::BuildFrameOutlines(lines, none, 6, 0.0);
  EXPECT_EQ(none.elements.GetCount(), 0);
}

TEST(ParamKindLabels, TheTenCreationModes) {
  const char* want[] = {"Curves", "Surfaces", "Flat Patch", "Profile",      "Wall",
                        "Floor",  "Roof",     "Stairs",     "Window Lines", "Window Frames"};
  // Stops the test on a wrong count, before the loop indexes ten labels. The comparison goes by
  // position, so reordering the labels fails as well.
  ASSERT_EQ(ParamKindLabels.count, 10);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(ParamKindLabels[i], want[i]);
}

}  // namespace
