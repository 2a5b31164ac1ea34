// The edit tool base over a test executor: identity, the refresh and its
// staleness, the index handed to the builds, snapshots and writes with
// their undo records, the freeze rule, records without result (a value of
// 0, NaN or infinity, a refusal and its note), the "Edit" group and its
// parameters. Every case runs inside an open undo step, as the host
// plug-in does.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/HCell.h"
#include "cell/TagInt.h"
#include "element/Element.h"
#include "options/Opt.h"
#include "support/EditToolRig.h"
#include "support/RecordingControls.h"
#include "support/TestViewport.h"
#include "tools/EditNTool.h"
#include "tools/EditWraps.h"
#include "tools/ModifyNurbsWrap.h"

namespace {

using editrig::ElementCount;
using editrig::Rig;

// Collects the kinds present in a model as one mask, so the freeze test can check several kinds
// with bit operations. A null model and null elements add nothing, which makes 0 the answer for
// "no elements".
std::uint32_t KindBits(const Nurbs* m) {
  std::uint32_t bits = 0;
  if (m != nullptr)
    for (const Element* e : m->elements)
      if (e != nullptr) bits |= e->GetKindBit();
  return bits;
}

// Hands out the option's own tag by reference, so that EditTagInt in the freeze test changes the
// stored option itself.
Tag& Store(std::int32_t member) {
  return *OptHolder().Get()->MemberTag(member);
}

// Copies the array into a std::vector, which compares with == and prints its items when an
// expectation fails.
template <class T>
std::vector<T> Items(const DynamicArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

// The point coordinates of a model, in order.
std::vector<double> Coordinates(const Nurbs* m) {
  // The list is flat, three numbers per point, and a null model gives an empty one. Callers
  // compare two such lists with ==, so a match means the same point count, the same order and
  // exactly equal doubles, with no tolerance.
  std::vector<double> out;
  if (m == nullptr) return out;
  for (const Pnt<double>& p : m->points.points) {
    out.push_back(p.x);
    out.push_back(p.y);
    out.push_back(p.z);
  }
  return out;
}

}  // namespace

TEST(EditNToolTest, ClassesAreNamedWithTheirParentsAndFactories) {
  struct Row {
    const char* name;
    const char* parent;
    bool madeAsHCell;
  } rows[] = {{"EditNTool", "NTool", false},
              {"EditWraps", "HCell", true},
              {"ModifyNurbsWrap", "HCell", true},
              {"NewNurbsWrap", "ModifyNurbsWrap", true},
              {"ExplodeNurbsWrap", "NewNurbsWrap", true}};
  for (const Row& r : rows) {
    // The lookup key is computed here from the class name, so the row also fails when a class is
    // registered under an id that is not the checksum of its name.
    const ClassEntry* e = ClassRegistry::Find(TestCrc64We(r.name));
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(e->parentId, TestCrc64We(r.parent)) << r.name;
    EXPECT_STREQ(e->name(), r.name);
    Cell* made = ClassRegistry::Create(TestCrc64We(r.name));
    EXPECT_EQ(made != nullptr, r.madeAsHCell) << r.name;
    // The factory of these classes yields an object that reports HCell as its class, not the class
    // asked for. EditNTool has no such product: Create answers null for it, and the delete below
    // then does nothing.
    if (made != nullptr) EXPECT_EQ(made->ClassId(), TestCrc64We("HCell")) << r.name;
    delete made;
  }
  EXPECT_EQ(EditNTool::kClassId, TestCrc64We("EditNTool"));
  Rig r;
  // The qualified call runs the base's own version even if the rig's tool overrides the name.
  EXPECT_STREQ(r.tool.EditNTool::GetDisplayName(), "Edit Nurbs");
  // A new executor is empty.
  editrig::TestEditWraps fresh;
  // -1 stands for "no run yet", since 0 is a real edit mode, the one a fresh rig runs in.
  // Deactivating returns the field to -1, as a later case checks.
  EXPECT_EQ(fresh.runEditMode, -1);
  EXPECT_EQ(fresh.runSelectionCount, 0);
  EXPECT_EQ(fresh.records.GetCount(), 0);
  EXPECT_FALSE(fresh.bounds.IsValid());
}

// The base's behaviour over the test executor, one scenario per row.
TEST(EditNToolTest, RefreshSnapshotsIndicesAndWrites) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> run;
  } cases[] = {
      {"nothing selected: no record, no write; a later selection is stale",
       [](Rig& r) {
         // The wrap is listed in the scene but not selected, unlike one from AddSelected, so
         // activation finds an empty selection.
         CreateTargetWrap& w = r.scene.AddListedTarget(editrig::Lines(2));
         r.tool.Activate();
         EXPECT_EQ(r.tool.Exec().records.GetCount(), 0);
         EXPECT_TRUE(r.tool.Exec().builds.empty());
         EXPECT_EQ(w.setNurbsCalls, 0);
         EXPECT_FALSE(r.tool.NeedsRebuild());
         r.scene.selected.push_back(&w);
         // Only the selection differs from the last refresh here, with no Change() call, so
         // staleness has to come from comparing the selection.
         EXPECT_TRUE(r.tool.NeedsRebuild());
       }},
      {"two changes in a row give the result of both set before activation",
       [](Rig& r) {
         CreateTargetWrap& w = r.AddSelected(3);
         r.tool.Activate();
         r.tool.Exec().length = 2;
         r.Change();
         r.tool.Exec().y = 7;
         r.Change();
         const std::vector<double> twice = Coordinates(w.Model());
         // Each build adds one element to the snapshot, not to the previous result: 3 + 1 = 4
         // after three refreshes. Building on the last result would have given 6.
         EXPECT_EQ(ElementCount(w.Model()), 4);
         r.tool.Deactivate();
         // Back to the snapshot, then both set before one activation.
         w.nobj->cache.model.Set(editrig::Lines(3));
         // This activation takes a fresh snapshot, so the model had to be put back to three lines
         // first; otherwise it would start from the four elements of the earlier result.
         r.tool.Activate();
         EXPECT_EQ(Coordinates(w.Model()), twice);
       }},
      {"object mode passes the all-wraps position, other modes the selection position",
       [](Rig& r) {
         CreateTargetWrap& a = r.scene.AddListedTarget(editrig::Lines(1));
         r.scene.AddListedTarget(editrig::Lines(1));
         CreateTargetWrap& c = r.scene.AddListedTarget(editrig::Lines(1));
         // The selection order differs from the list order on purpose. With c at list position 2
         // and a at 0, object mode must pass 2 then 0, while the selection positions are 0 then 1.
         r.scene.selected = {&c, &a};
         r.tool.Activate();
         ASSERT_EQ(r.tool.Exec().builds.size(), 2u);
         EXPECT_EQ(r.tool.Exec().builds[0].index, 2);
         EXPECT_EQ(r.tool.Exec().builds[1].index, 0);
         r.scene.editMode = 2;
         r.Change();
         // The log of builds grows over refreshes and is not cleared, so entries 0 and 1 belong to
         // the activation and entries 2 and 3 to the change in mode 2.
         ASSERT_EQ(r.tool.Exec().builds.size(), 4u);
         EXPECT_EQ(r.tool.Exec().builds[2].index, 0);
         EXPECT_EQ(r.tool.Exec().builds[3].index, 1);
       }},
      {"an edit-mode switch makes the executor stale",
       [](Rig& r) {
         r.AddSelected(1);
         r.tool.Activate();
         EXPECT_EQ(r.tool.GetRunEditMode(), 0);
         r.scene.editMode = 3;
         EXPECT_TRUE(r.tool.NeedsRebuild());
         // Unchanged but stale: its own refresh collects again.
         r.tool.Exec().ClearChangedRec();
         EXPECT_EQ(r.tool.GetRunEditMode(), 3);
         // One build from the activation and one from the refresh that GetRunEditMode ran. The
         // same call in the current state below must leave the count at 2.
         EXPECT_EQ(r.tool.Exec().builds.size(), 2u);
         EXPECT_FALSE(r.tool.NeedsRebuild());
         // Current: nothing is built again.
         r.tool.Exec().ClearChangedRec();
         EXPECT_EQ(r.tool.Exec().builds.size(), 2u);
       }},
      {"deactivating and activating again rebuilds from a new snapshot",
       [](Rig& r) {
         CreateTargetWrap& w = r.AddSelected(2);
         r.tool.Activate();
         r.Change();
         EXPECT_EQ(w.snapshots, 1);
         r.tool.Deactivate();
         EXPECT_EQ(r.tool.Exec().runEditMode, -1);
         EXPECT_FALSE(w.HasFocusBuff());
         r.scene.UndoBegin("again", "");
         r.tool.Activate();
         EXPECT_EQ(w.snapshots, 2);
         // One build each for the first activation, the change and the second activation. The
         // elements go from 2 to 3, stay at 3 over the change because both builds share a
         // snapshot, and reach 4 from the new one.
         EXPECT_EQ(r.tool.Exec().builds.size(), 3u);
         // The new snapshot holds the first activation's result.
         EXPECT_EQ(ElementCount(w.Model()), 4);
       }},
      {"dead wraps, other kinds and wraps without snapshot get no record",
       [](Rig& r) {
         CreateTargetWrap& dead = r.AddSelected(1);
         dead.alive = false;
         CreateTargetWrap& spline = r.AddSelected(1);
         spline.kind = Wrap<double>::kHostSpline;
         CreateTargetWrap& empty = r.scene.AddListedTarget(nullptr);
         r.scene.selected.push_back(&empty);
         r.tool.Activate();
         EXPECT_TRUE(r.tool.Exec().builds.empty());
         EXPECT_EQ(r.tool.Exec().records.GetCount(), 0);
         // The count covers the selected wraps, not the records: all three are counted although
         // none of them got a record.
         EXPECT_EQ(r.tool.Exec().runSelectionCount, 3);
         EXPECT_EQ(dead.setNurbsCalls + spline.setNurbsCalls + empty.setNurbsCalls, 0);
       }},
      {"each refresh writes each record once after its full change in the open step",
       [](Rig& r) {
         CreateTargetWrap& a = r.AddSelected(2);
         CreateTargetWrap& b = r.AddSelected(1);
         r.tool.Activate();
         r.Change();
         r.Change();
         EXPECT_EQ(a.setNurbsCalls, 3);
         EXPECT_EQ(b.setNurbsCalls, 3);
         EXPECT_EQ(a.snapshots, 1);
         // Three refreshes of two wraps give six entries, in the order a, b within each refresh.
         // Entries 4 and 5 are therefore those of the last refresh.
         ASSERT_EQ(r.scene.fullChanges.size(), 6u);
         EXPECT_EQ(r.scene.fullChanges[4], &a);
         EXPECT_EQ(r.scene.fullChanges[5], &b);
         // The second step's record holds the first step's result.
         EXPECT_EQ(ElementCount(r.scene.recordedModels[4].get()), 3);
         EXPECT_TRUE(r.scene.undoFaults.empty());
       }},
      {"the mode's selection reaches the build filtered, and the result's comes back",
       [](Rig& r) {
         CreateTargetWrap& w = r.AddSelected(3);
         NurbsCache& cache = w.nobj->cache;
         // Seven extra points make the point indices 5 and 6 valid whatever number of points the
         // three lines bring along.
         for (int i = 0; i < 7; ++i) cache.model.Get()->points.points.Add(Pnt<double>::New(i, 0, 0));
         // With three elements the valid indices are 0 to 2, so -1, 3 and 99 must drop out. The
         // remaining 2 and 0 keep their selection order and are not sorted.
         for (std::int32_t e : {-1, 2, 3, 0, 99}) cache.elementSelection.array.Add(e);
         for (EdgTopo e : {EdgTopo{1, 0, 0}, EdgTopo{1, 1, 0}, EdgTopo{-4, 0, 0}, EdgTopo{2, 0, 5}})
           cache.edgeSelection.array.Add(e);
         for (std::int32_t p : {5, -2, 6, 1 << 30}) cache.pointSelection.array.Add(p);
         r.scene.editMode = 1;
         r.tool.Activate();
         ASSERT_EQ(r.tool.Exec().builds.size(), 1u);
         const editrig::Build& b = r.tool.Exec().builds[0];
         EXPECT_EQ(b.hook, "elements");
         EXPECT_EQ(b.elements, (std::vector<std::int32_t>{2, 0}));
         ASSERT_EQ(b.edges.size(), 1u);
         // The survivor lies on element 1, so the edge with the negative element index and the one
         // on element 2 were both dropped.
         EXPECT_EQ(b.edges[0].elemI, 1);
         EXPECT_EQ(b.points, (std::vector<std::int32_t>{5, 6}));
         // The executor's selection of the result reaches the object.
         EXPECT_EQ(Items(w.nobj->cache.elementSelection.array), (std::vector<std::int32_t>{0}));
       }},
      {"an empty selection of the mode builds the whole model",
       [](Rig& r) {
         r.AddSelected(1);
         r.scene.editMode = 2;
         r.tool.Activate();
         // No elements, edges or points were selected, so the build falls back to the whole model,
         // limited in mode 2 to the curve kinds by its mask.
         ASSERT_EQ(r.tool.Exec().builds.size(), 1u);
         EXPECT_EQ(r.tool.Exec().builds[0].hook, "whole");
         EXPECT_EQ(r.tool.Exec().builds[0].kindMask, EditWraps::kCurveMask);
         r.scene.editMode = 4;
         r.Change();
         // Mode 4 has no such fallback: the refresh leaves the build count at 1 and drops the
         // record made in mode 2.
         EXPECT_EQ(r.tool.Exec().builds.size(), 1u);
         EXPECT_EQ(r.tool.Exec().records.GetCount(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rig, because builds, write counts and undo records add up over a
    // rig's life.
    Rig r;
    c.run(r);
  }
}

TEST(EditNToolTest, SurfaceResultsAreFrozenUnlessNurbsAreAskedForOrStaged) {
  struct Case {
    const char* name;
    std::int32_t polysNurbs;
    bool staged;
    bool polygonActive;
    bool frozen;
  } cases[] = {{"polygons", 0, false, false, true},
               {"nurbs asked for", 1, false, false, false},
               {"a staged result", 0, true, false, false},
               {"a host polygon object active", 0, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    CreateTargetWrap& w = r.AddSelected(1);
    CreateTargetWrap& polygon = r.scene.AddPolygonTarget(editrig::Lines(1));
    // The polygon object is in the scene in every row; only its being the active object differs in
    // the last one.
    if (c.polygonActive) r.scene.active = &polygon;
    // Every row writes the option, 0 included, so no row depends on the value an earlier one left
    // behind.
    EditTagInt(Store(Opt::kCreatePolysNurbs), c.polysNurbs);
    // Makes the executor's result contain a surface; without one there would be nothing to freeze.
    r.tool.Exec().face = true;
    r.tool.Exec().staged = c.staged;
    r.tool.Activate();
    ASSERT_EQ(w.setNurbsCalls, 1);
    const std::uint32_t bits = KindBits(w.Model());
    EXPECT_EQ((bits & (1u << kTypeCurSurface)) == 0, c.frozen);
    // An unfrozen result may hold no surface kind besides kTypeCurSurface, hence the expected 0.
    // For a frozen one the line before already rules out that kind, and the next line asks for at
    // least one other surface kind.
    EXPECT_EQ(bits & ~(1u << kTypeCurSurface) & kSurfaceKindBits, c.frozen ? bits & kSurfaceKindBits : 0u);
    if (c.frozen) EXPECT_NE(bits & kSurfaceKindBits, 0u);
  }
}

// A value of 0 or not finite makes a record without result: starting at it
// writes nothing; taking it back there restores the snapshot exactly.
TEST(EditNToolTest, ZeroOrNonFiniteValuesLeaveAndRestoreTheSnapshot) {
  // NaN needs its own row because it compares unequal to everything, itself included, so a plain
  // test against 0 does not catch it. Negative zero equals 0.0 and is expected to behave the same.
  const double values[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    SCOPED_TRACE(v);
    Rig r;
    CreateTargetWrap& w = r.AddSelected(2);
    // Taken before activation as a copy, so later writes to the model cannot alter what the end
    // state is compared with.
    const std::vector<double> snapshot = Coordinates(w.Model());
    r.tool.Exec().hasValue = true;
    r.tool.Exec().value = v;
    r.tool.Activate();
    EXPECT_EQ(w.setNurbsCalls, 0);
    // The record exists even though nothing was built. It lets the later change to 0.5 produce a
    // result.
    ASSERT_EQ(r.tool.Exec().records.GetCount(), 1);
    EXPECT_FALSE(r.tool.Exec().records[0]->HasResult());
    EXPECT_TRUE(r.tool.Exec().builds.empty());
    r.tool.Exec().value = 0.5;
    r.Change();
    EXPECT_EQ(ElementCount(w.Model()), 3);
    r.tool.Exec().value = v;
    r.Change();
    // The first write came from the build at 0.5, the second puts the snapshot back. Going back to
    // a value without result therefore writes once, whereas starting at such a value writes
    // nothing.
    EXPECT_EQ(w.setNurbsCalls, 2);
    EXPECT_EQ(ElementCount(w.Model()), 2);
    EXPECT_EQ(Coordinates(w.Model()), snapshot);
  }
}

TEST(EditNToolTest, ARefusalWritesNothingAndShowsItsNoteUntilABuildStands) {
  Rig r;
  CreateTargetWrap& w = r.AddSelected(2);
  r.tool.Exec().refuse = true;
  r.tool.Activate();
  EXPECT_EQ(w.setNurbsCalls, 0);
  ASSERT_EQ(r.tool.Exec().records.GetCount(), 1);
  EXPECT_EQ(r.tool.Exec().records[0]->GetNote(), EditStatus::kNoAnswer);
  TestViewport vpt;
  r.tool.Draw(vpt, 1);
  // The whole recorded call is compared, position and trailing values included, so the count of 1
  // also shows that the note is drawn just once.
  const std::string line =
      std::string("Text2D ") + EditStatusNote(EditStatus::kNoAnswer) + " 5 492 | 0 12 1";
  EXPECT_EQ(std::count(vpt.calls.begin(), vpt.calls.end(), line), 1);
  r.tool.Exec().refuse = false;
  r.Change();
  EXPECT_EQ(w.setNurbsCalls, 1);
  EXPECT_EQ(ElementCount(w.Model()), 3);
  // The viewport keeps its earlier calls, so the old note has to be cleared away before its
  // absence can be checked.
  vpt.calls.clear();
  r.tool.Draw(vpt, 1);
  EXPECT_EQ(std::count(vpt.calls.begin(), vpt.calls.end(), line), 0);
}

TEST(EditNToolTest, TheEditGroupAndItsParameters) {
  Rig r;
  RecordingControls c;
  r.tool.AddDescription(c);
  EXPECT_EQ(c.LinesFrom(3000, -1),
            (std::vector<std::string>{"group 3000 0 'Edit' 1",
                                      "cycle 3010 3000 'Surface Mode' [Polygons|Nurbs]",
                                      "long 3020 3000 'Nurbs Detail' 1..32 step 1 slider"}));
  struct Case {
    std::int32_t id;
    std::int32_t set;
    std::int32_t read;
    // True where setting the parameter must mark the executor as changed. Id 100006 is accepted
    // and reads back its value but must leave the mark unset.
    bool marks;
  } cases[] = {{3010, 1, 0, true}, {3010, 0, 0, true}, {3020, 12, 12, true}, {100006, 3, 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    // The rows share one tool, so the mark of the previous row has to go first; only then does
    // IsChanged() speak for this row's SetParameter.
    r.tool.ClearChangedRec();
    ASSERT_FALSE(r.tool.Exec().IsChanged());
    c.inLong = k.set;
    EXPECT_TRUE(r.tool.SetParameter(c, k.id));
    EXPECT_EQ(r.tool.Exec().IsChanged(), k.marks);
    EXPECT_TRUE(r.tool.GetParameter(c, k.id));
    EXPECT_EQ(c.setLongs[k.id], k.read);
  }
  // Ids the tool does not handle are answered with false, for reading as well as for setting.
  EXPECT_FALSE(r.tool.GetParameter(c, 3030));
  EXPECT_FALSE(r.tool.SetParameter(c, 4001));
}

TEST(EditNToolTest, TheFakeSceneReportsChangesOutsideTheUndoRules) {
  CreateScene scene;
  // Faults are still collected in undoFaults with this off, and the test reads that list itself.
  scene.checkUndo = false;
  CreateTargetWrap& w = scene.AddNurbsTarget();
  // No step is open yet, which gives the first expected fault. The write after it is the second,
  // and the write inside "step" without a record is the third.
  scene.UndoFullChange(w);
  w.SetNurbs(editrig::Lines(1), nullptr, nullptr, false);
  scene.UndoBegin("step", "");
  w.SetNurbs(editrig::Lines(1), nullptr, nullptr, false);
  scene.UndoEnd("step", "");
  scene.UndoBegin("recorded", "");
  // The last argument true makes the wrap record its full change before the write, so this one
  // adds no fault.
  w.SetNurbs(editrig::Lines(1), nullptr, nullptr, true);
  scene.UndoEnd("recorded", "");
  EXPECT_EQ(scene.undoFaults,
            (std::vector<std::string>{"a full change recorded with no undo step open",
                                      "an object changed with no undo step open",
                                      "an object changed with no full change recorded"}));
  // Only the recorded write inside an open step stored a model; the full change reported before
  // any step left none.
  ASSERT_EQ(scene.recordedModels.size(), 1u);
  EXPECT_EQ(ElementCount(scene.recordedModels[0].get()), 1);
}
