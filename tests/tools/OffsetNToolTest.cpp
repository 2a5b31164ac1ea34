/*
 * Checks the offset tool from its registration to the geometry it writes into a selected object.
 * Most tests fill a scene with a small model, set the edit mode, activate the tool and then change
 * parameters. The outcome is read from the executor's records, each with a result and a selection,
 * or from the target's model. Tool, buttons and tests share one set of stored offset options.
 * Activation resets the stored distance to 0, so a test has to set its distance after Activate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DArPntICell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "objects/NObj.h"
#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetPntNurbs.h"
#include "options/OffsetOpt.h"
#include "scene/ButKinds.h"
#include "support/CreateToolRig.h"
#include "support/EditTargets.h"
#include "support/ModelBytes.h"
#include "support/RecordingControls.h"
#include "tools/HndTool.h"
#include "tools/ModifyNurbsWrap.h"
#include "tools/OffsetNTool.h"
#include "tools/OffsetWraps.h"

namespace {

using edittargets::AddSelected;
using edittargets::SetParam;
using edittargets::SetNurbsCalls;
using edittargets::TwoHalfDiscFaces;
using Rig = createrig::ToolRigOf<OffsetNTool>;

// The stored pointer is dereferenced unchecked, so a store has to exist before the call; the first
// test creates its SnapStore for that.
OffsetOpt& Options() {
  return *StoreOffsetOpt();
}

// A closed curve of two cubic half arcs between (2, 0) and (-2, 0).
Nurbs* TwoHalfArcs() {
  // Both arcs share points 0 and 3, so six points serve two cubics of four. The handle length 2.7
  // makes each arc nearly a half circle of radius 2: its middle lies at y = 0.75 * 2.7 = 2.025.
  auto m = curvefix::Model(
      {{2, 0, 0}, {2, 2.7, 0}, {-2, 2.7, 0}, {-2, 0, 0}, {-2, -2.7, 0}, {2, -2.7, 0}});
  // The second cubic ends at point index 0, where the first begins, so the ends meet in one shared
  // point and not in two equal ones. The element list takes a raw pointer, hence the release.
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3), curvefix::Cubic(*m, 3, 4, 5, 0)}, true)
          .release());
  return m.release();
}

}  // namespace

TEST(OffsetNTool, RegisteredWithItsExecutorAndItsButtonGroup) {
  const ClassEntry* tool = ClassRegistry::Find(TestCrc64We("OffsetNTool"));
  const ClassEntry* exec = ClassRegistry::Find(TestCrc64We("OffsetWraps"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(tool->parentId, TestCrc64We("EditNTool"));
  EXPECT_EQ(exec->parentId, TestCrc64We("EditWraps"));

  // Declared before the cells made from the registry, so it is destroyed after them: locals go in
  // reverse order.
  SnapStore store;
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("OffsetNTool")));
  ASSERT_NE(made, nullptr);
  // The cast checks nothing at run time; it relies on the registry having made the class asked
  // for.
  auto& t = static_cast<OffsetNTool&>(*made);
  EXPECT_STREQ(t.GetDisplayName(), "Offset Nurbs");
  EXPECT_STREQ(t.GetMember(0)->GetName().GetText(), "Offset");
  EXPECT_TRUE(t.HasTool());
  EXPECT_NE(t.GetTool(), nullptr);

  std::unique_ptr<Cell> cell(ClassRegistry::Create(TestCrc64We("OffsetWraps")));
  ASSERT_NE(cell, nullptr);
  auto& w = static_cast<OffsetWraps&>(*cell);
  // The value -1 differs from the edit modes 0, 2 and 3 that the tests below set, so a new
  // executor matches none of them.
  EXPECT_EQ(w.runEditMode, -1);
  EXPECT_EQ(w.records.GetCount(), 0);
  EXPECT_FALSE(w.bounds.IsValid());
  EXPECT_STREQ(w.GetMember(0)->GetName().GetText(), "Tool");
  auto* hnd = KindCast<HndTool<double>>(w.toolTag->GetValue(), HndTool<double>::kClassId);
  ASSERT_NE(hnd, nullptr);
  ASSERT_EQ(hnd->buttons.groups.GetCount(), 1);
  const ButGroup<double>& g = *hnd->buttons.groups[0];
  // Tags are compared by address: the group must hold the shared option's own tag, not another one
  // with an equal value.
  EXPECT_EQ(g.visibility.Get(), StoreTag(Opt::kEditButtons));

  OffsetOpt& opt = Options();
  // Expected layout in cells, in the order of the group. The three rows, y = 2, 1 and 0, are each
  // four cells wide: 2 + 1 + 1, 2 + 2 and 2 + 2. The last column marks the two buttons whose
  // visibility depends on a query.
  const struct Row {
    const char* label;
    std::int32_t x, y, width;
    const Tag* bound;
    bool conditional;
  } rows[] = {
      {"", 0, 2, 2, opt.MemberTag(OffsetOpt::kOffsetVal), false},
      {"Clr", 2, 2, 1, opt.MemberTag(OffsetOpt::kOffsetVal), false},
      {"Flip", 3, 2, 1, opt.MemberTag(OffsetOpt::kOffsetVal), false},
      {"Single", 0, 1, 2, opt.MemberTag(OffsetOpt::kSide), false},
      {"Double", 2, 1, 2, opt.MemberTag(OffsetOpt::kSide), false},
      {"Connect", 0, 0, 2, opt.MemberTag(OffsetOpt::kConnect), true},
      {"Remove", 2, 0, 2, opt.MemberTag(OffsetOpt::kDelete), true},
  };
  // Has to stop the test on a mismatch, because the loop and the casts below index the group up to
  // 6.
  ASSERT_EQ(g.GetCount(), 7);
  for (std::int32_t i = 0; i < 7; ++i) {
    const Row& row = rows[i];
    const But<double>& b = *g[i];
    EXPECT_EQ(std::string(b.label.GetText()), row.label) << i;
    EXPECT_EQ(b.cells.min.x, row.x) << i;
    EXPECT_EQ(b.cells.min.y, row.y) << i;
    EXPECT_EQ(b.cells.max.x - b.cells.min.x, row.width) << i;
    EXPECT_EQ(b.cells.max.y - b.cells.min.y, 1) << i;
    // Class id 0 stands for a button without a visibility query; the conditional ones name the
    // query class and, as the next check shows, the executor as the cell to ask.
    EXPECT_EQ(b.visibleClassId, row.conditional ? Scene_IsSelEditableObjCur::kClassId : 0u) << i;
    if (row.conditional) EXPECT_EQ(b.visibleQuery.Get(), &w) << i;
  }
  using Value = ValueBut<double, double>;
  using Reset = ResetValueBut<double, double>;
  // From here the casts depend on each button's position, so reordering the buttons means changing
  // these indices as well as the table.
  EXPECT_EQ(static_cast<const Value&>(*g[0]).valueLink.Get(), rows[0].bound);
  // The lower bound is the negated maximum, because the type's min() is the smallest positive
  // normal number and would shut out negative distances.
  EXPECT_EQ(static_cast<const Value&>(*g[0]).minimum, -std::numeric_limits<double>::max());
  EXPECT_EQ(static_cast<const Reset&>(*g[1]).option.Get(), rows[1].bound);
  EXPECT_EQ(static_cast<const FlipDistBut<double>&>(*g[2]).option.Get(), rows[2].bound);
  for (std::int32_t i : {3, 4}) {
    // Both buttons are bound to the same side option and differ only in the value they choose:
    // index 3 gives 0 and index 4 gives 1.
    const auto& b = static_cast<const ChoiceBut<double>&>(*g[i]);
    EXPECT_EQ(b.option.Get(), rows[i].bound) << i;
    EXPECT_EQ(b.value, i - 3) << i;
  }
  for (std::int32_t i : {5, 6})
    EXPECT_EQ(static_cast<const BoolBut<double>&>(*g[i]).option.Get(), rows[i].bound) << i;

  // A press through a button marks the executor through its listener link.
  w.ClearChangedRec();
  // The changed flag was cleared just before, so the press is the only step that can have set it.
  static_cast<FlipDistBut<double>&>(*g[2]).Press();
  EXPECT_TRUE(w.IsChanged());
}

TEST(OffsetNTool, DescriptionRowsFollowTheCurveObjectAndTheRunMode) {
  // The rows without a curve object: ids 4006 to 4012 are left out of the full range.
  const std::vector<std::int32_t> plain = {4000, 4001, 4002, 4003, 4004, 4005, 4013, 4014, 4015};
  const std::vector<std::int32_t> full = {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007,
                                          4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015};
  const struct Case {
    const char* what;
    bool curveObject;
    std::int32_t editMode, refine;
    std::vector<std::int32_t> ids;
    const char* connect;
  } cases[] = {
      {"no curve object", false, 0, 1, plain, nullptr},
      {"curve object", true, 0, 1, full, "bool 4007 4000 'Connect Ends'"},
      {"no refine type without refine", true, 2, 0,
       {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4013, 4014, 4015},
       "bool 4007 4000 'Connect Ends'"},
      {"point mode", true, 3, 1, {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4013, 4014, 4015},
       "bool 4007 4000 'Extend Open Ends'"},
  };
  for (const Case& c : cases) {
    Rig r;
    // The geometry is the same in every case; only the last argument decides whether the target
    // counts as a curve object.
    AddSelected(r.scene, TwoHalfArcs(), c.curveObject ? 0 : 1);
    r.scene.editMode = c.editMode;
    // Mode and option are both in place before Activate, so the rows read afterwards belong to
    // this case.
    Options().SetInt(OffsetOpt::kRefine, c.refine);
    r.tool.Activate();
    RecordingControls rc;
    r.tool.AddDescription(rc);
    EXPECT_EQ(rc.Ids(), c.ids) << c.what;
    // The short list has no row 4007, so a null text skips a lookup that would find nothing.
    if (c.connect != nullptr) EXPECT_EQ(*rc.LineOf(4007), c.connect) << c.what;
  }
  Rig r;
  AddSelected(r.scene, TwoHalfArcs());
  r.tool.Activate();
  RecordingControls rc;
  r.tool.AddDescription(rc);
  // The end id is exclusive: the range 4000 to 4006 yields the six rows 4000 to 4005.
  const std::vector<std::string> lines = rc.LinesFrom(4000, 4006);
  const std::vector<std::string> expected = {
      "group 4000 0 'Offset' 1",
      "separator 4001 4000 ''",
      "cycle 4002 4000 'Side Mode' [Single|Double]",
      "group 4003 4000 '' 2",
      "real 4004 4003 'Offset' 666d6574 0 -1.7976931348623157e+308..1.7976931348623157e+308",
      "button 4005 4003 'Flip '",
  };
  EXPECT_EQ(lines, expected);
  // The five labels are numbered 0 to 4, which is the range the fold test below wraps into.
  EXPECT_EQ(*rc.LineOf(4012), "cycle 4012 4000 'Refine Type' [Minimal|Low|Medium|High|Ultra]");
  EXPECT_EQ(*rc.LineOf(4015), "bool 4015 4000 'Show Buttons'");
}

TEST(OffsetNTool, ParametersFoldEnumerationsAndFlipNegatesZero) {
  Rig r;
  AddSelected(r.scene, TwoHalfArcs());
  r.tool.Activate();
  OffsetOpt& opt = Options();
  // Out-of-range choices wrap around by the number of labels. With two sides, -1 becomes 1 and 2
  // becomes 0; with five refine types, -1 becomes 4 and 7 becomes 7 - 5 = 2. The boolean 4007
  // isn't folded when written: 3 is stored as 3.
  const struct Case {
    std::int32_t id, in, member, stored;
  } folds[] = {
      {4002, -1, OffsetOpt::kSide, 1},
      {4002, 2, OffsetOpt::kSide, 0},
      {4012, -1, OffsetOpt::kRefineType, 4},
      {4012, 7, OffsetOpt::kRefineType, 2},
      {4007, 3, OffsetOpt::kConnect, 3},
      {4008, 1, OffsetOpt::kDelete, 1},
  };
  for (const Case& c : folds) {
    // The integer input is the last argument; the real one before it is unused for these ids and
    // stays 0.
    SetParam(r, c.id, 0, c.in);
    EXPECT_EQ(opt.GetInt(c.member), c.stored) << c.id << " " << c.in;
  }
  RecordingControls get;
  ASSERT_TRUE(r.tool.GetParameter(get, 4007));
  // Reading turns the stored 3 into 1, so the panel sees a plain boolean.
  EXPECT_EQ(get.setLongs[4007], 1);
  // The folds left 3 and 1 in these options; both are cleared so that the button commands below
  // run with them off.
  opt.SetInt(OffsetOpt::kConnect, 0);
  opt.SetInt(OffsetOpt::kDelete, 0);

  // Flip: 0 becomes -0, a distance changes its sign.
  ASSERT_TRUE(r.tool.ButtonCommand(4005));
  EXPECT_EQ(opt.GetOffsetVal(), 0.0);
  // The comparison above can't tell -0 from 0, since they are equal, so the sign bit has to be
  // read separately.
  EXPECT_TRUE(std::signbit(opt.GetOffsetVal()));
  opt.SetOffsetVal(0.25);
  ASSERT_TRUE(r.tool.ButtonCommand(4005));
  EXPECT_EQ(opt.GetOffsetVal(), -0.25);

  // Enabling: "Flip " only with one side, "Fix End Tangents" outside point
  // mode; everything without a scene.
  opt.SetInt(OffsetOpt::kSide, 1);
  // Side 1 is "Double", the second label of the side cycle.
  EXPECT_FALSE(r.tool.GetEnabling(4005));
  EXPECT_TRUE(r.tool.GetEnabling(4009));
  r.scene.editMode = 3;
  EXPECT_FALSE(r.tool.GetEnabling(4009));
  OffsetNTool lone;
  EXPECT_TRUE(lone.GetEnabling(4005) && lone.GetEnabling(4009));
  RecordingControls none;
  // Without a scene the tool's own distance is neither read nor written, while id 3010 is still
  // answered.
  EXPECT_FALSE(lone.GetParameter(none, 4004));
  EXPECT_FALSE(lone.SetParameter(none, 4004));
  EXPECT_TRUE(lone.GetParameter(none, 3010));
}

TEST(OffsetNTool, StartsAtZeroAndOffsetsBothHalvesOfAClosedCurve) {
  Rig r;
  // A distance left in the store from before; activation has to replace it with 0.
  Options().SetOffsetVal(2.0);
  CreateTargetWrap& w = AddSelected(r.scene, TwoHalfArcs());
  r.tool.Activate();
  EXPECT_EQ(Options().GetOffsetVal(), 0.0);
  // Nothing to write at 0: the object keeps its model.
  EXPECT_EQ(SetNurbsCalls(w), 0);
  // The target gets its record at activation, even though a zero distance gives it no result.
  ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1);
  EXPECT_FALSE(r.tool.GetExecutor()->records[0]->HasResult());

  SetParam(r, 4004, 0.5);
  ASSERT_EQ(SetNurbsCalls(w), 1);
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  // The source curve and one closed offset curve over both halves, its
  // start 0.5 from the source's (2, 0) in the object's working plane.
  ASSERT_EQ(m->elements.GetCount(), 2);
  EXPECT_EQ(Options().GetInt(OffsetOpt::kAxis), 2);
  int offsets = 0;
  for (const Element* e : m->elements) {
    const auto* c = static_cast<const BaseCurve*>(e);
    Vec3<double> start{};
    c->GetSegments()[0]->GetControlPoint(start, 0);
    // Skips the source curve, known by its unchanged start. The exact comparison is enough,
    // because the offset curve starts 0.5 away, at x = 2.5 or 1.5, and the distance check accepts
    // either side.
    if (start.x == 2 && start.y == 0) continue;
    ++offsets;
    EXPECT_EQ(c->GetSegmentCount(), 2);
    EXPECT_TRUE(c->IsClosed());
    EXPECT_NEAR(std::hypot(start.x - 2, start.y), 0.5, 1e-9);
  }
  EXPECT_EQ(offsets, 1);

  // Not finite, then 0 again: the snapshot comes back as it was.
  const std::vector<unsigned char> snapshot = ModelBytes(*w.GetFocusCache()->model.Get());
  // The order matters: NaN comes right after the 0.5 result and must undo it, then infinity and 0
  // must leave the restored model alone. Comparing bytes would show even a tiny change in a
  // coordinate.
  for (double v : {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(), 0.0}) {
    SetParam(r, 4004, v);
    ASSERT_NE(w.Model(), nullptr) << v;
    EXPECT_EQ(ModelBytes(*w.Model()), snapshot) << v;
    EXPECT_FALSE(r.tool.GetExecutor()->records[0]->HasResult()) << v;
  }
}

// The expected count is two arcs plus one diameter. Taking the diameter once for each face it
// bounds would give 4 edges.
TEST(OffsetNTool, SurfaceObjectsOffsetEveryDistinctBoundaryEdgeOnce) {
  Rig r;
  AddSelected(r.scene, TwoHalfDiscFaces(), 1);
  r.tool.Activate();
  SetParam(r, 4004, 0.25);
  ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1);
  const auto* op = KindCast<OffsetEdgNurbs>(r.tool.GetExecutor()->records[0]->GetResult(),
                                            OffsetEdgNurbs::kClassId);
  ASSERT_NE(op, nullptr);
  // Both arcs and one diameter.
  EXPECT_EQ(op->edges.GetCount(), 3);
}

TEST(OffsetNTool, EdgeModeDropsSelectionEntriesNamingNothing) {
  Rig r;
  CreateTargetWrap& w = AddSelected(r.scene, TwoHalfArcs());
  NurbsCache& cache = *w.GetNurbsCache();
  // Only the first entry names an edge: element 0, edge 1. The others fail on a negative element,
  // edge 9 of a curve with two segments, element 4 in a model with one element, and a negative
  // middle index.
  for (const EdgTopo& e : {EdgTopo{0, 0, 1}, EdgTopo{-1, 0, 0}, EdgTopo{0, 0, 9},
                           EdgTopo{4, 0, 0}, EdgTopo{0, -3, 0}})
    cache.edgeSelection.array.Add(e);
  r.scene.editMode = 2;
  r.tool.Activate();
  SetParam(r, 4004, 0.5);
  ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1);
  const ModifyNurbsWrap& rec = *r.tool.GetExecutor()->records[0];
  const auto* op = KindCast<OffsetCurNurbs>(rec.GetResult(), OffsetCurNurbs::kClassId);
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->edges.GetCount(), 1);
  EXPECT_EQ(op->edges[0].edgI, 1);
  // The new selection is the offset's result edges.
  const auto* sel = KindCast<DArEtpCell>(rec.GetSelection(), DArEtpCell::kClassId);
  ASSERT_NE(sel, nullptr);
  // Compares only the number of edges, not which ones are selected.
  EXPECT_EQ(sel->array.GetCount(), op->resultEdges.GetCount());
}

// In point mode on a curve object the curve is split at the offset along it
// from each selected point: forwards only for a positive value on side 0,
// both ways on side 1. The selection written back lists each new point
// once, as the result numbers it.
TEST(OffsetNTool, PointModeSplitsAtTheOffsetAndSelectsTheNewPoints) {
  const struct {
    std::int32_t side;
    std::vector<Vec3<double>> newPoints;
  } rows[] = {{0, {{4, 1, 0}}}, {1, {{3, 0, 0}, {4, 1, 0}}}};
  for (const auto& row : rows) {
    Rig r;
    // Two lines of length 4 meet at a right angle in point 1, the selected one. A distance of 1
    // therefore ends inside either line: forwards at (4, 1, 0), backwards at (3, 0, 0).
    auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    m->elements.Append(
        curvefix::Curve(*m, {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2)}, false)
            .release());
    CreateTargetWrap& w = AddSelected(r.scene, m.release());
    w.GetNurbsCache()->pointSelection.array.Add(1);
    r.scene.editMode = 3;
    // The side can be set before Activate, since activation keeps it, unlike the distance.
    SetParam(r, OffsetNTool::kSideId, 0, row.side);
    r.tool.Activate();
    SetParam(r, OffsetNTool::kOffsetId, 1.0);
    ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1) << row.side;
    const ModifyNurbsWrap& rec = *r.tool.GetExecutor()->records[0];
    const auto* op = KindCast<OffsetPntNurbs>(rec.GetResult(), OffsetPntNurbs::kClassId);
    ASSERT_NE(op, nullptr) << row.side;
    const auto* sel = KindCast<DArPntICell>(rec.GetSelection(), DArPntICell::kClassId);
    ASSERT_NE(sel, nullptr) << row.side;
    std::vector<Vec3<double>> at;
    // The selection holds point indices of the result, so positions must be looked up there and
    // not in the source model.
    for (std::int32_t p : sel->array) at.push_back(curvefix::PosOf(*op, p));
    // The order of the selection isn't part of the check. Sorting by x, then y, puts (3, 0) before
    // (4, 1), as the table lists them.
    std::sort(at.begin(), at.end(), [](const Vec3<double>& a, const Vec3<double>& b) {
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    // Also catches a point listed twice, and guards the indexing of the expected points below.
    ASSERT_EQ(at.size(), row.newPoints.size()) << row.side;
    for (std::size_t k = 0; k < at.size(); ++k) {
      EXPECT_NEAR(at[k].x, row.newPoints[k].x, 1e-9) << row.side;
      EXPECT_NEAR(at[k].y, row.newPoints[k].y, 1e-9) << row.side;
      EXPECT_NEAR(at[k].z, 0, 1e-9) << row.side;
    }
    // Written into the object: its model is the result's.
    EXPECT_EQ(SetNurbsCalls(w), 1) << row.side;
  }
}
