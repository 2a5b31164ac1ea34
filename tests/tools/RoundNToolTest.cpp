/*
 * Drives the round tool on selected faces and curves and checks the options, the operation it
 * builds and the selection it hands back. A test adds a selected object to the rig, activates the
 * tool and then sets the value; activation resets that value to zero, so it has to be set
 * afterwards. Each change of the value makes the executor build from the snapshot again, with
 * RoundEdgNurbs for the half-disc faces and RoundCornNurbs for the curve's corners. The executor's
 * records carry the result, the new selection and the note of a refusal, while the target counts
 * how often a model was written to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/DblCell.h"
#include "cell/TagInt.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "objects/NObj.h"
#include "ops/RoundCornNurbs.h"
#include "ops/RoundEdgNurbs.h"
#include "options/RoundValOpt.h"
#include "scene/ButKinds.h"
#include "support/CreateToolRig.h"
#include "support/EditTargets.h"
#include "support/ModelBytes.h"
#include "support/RecordingControls.h"
#include "support/TestViewport.h"
#include "tools/HndTool.h"
#include "tools/ModifyNurbsWrap.h"
#include "tools/RoundNTool.h"
#include "tools/RoundWraps.h"

namespace {

using edittargets::AddSelected;
using edittargets::SetParam;
using edittargets::SetNurbsCalls;
using edittargets::TwoHalfDiscFaces;
using Rig = createrig::ToolRigOf<RoundNTool>;

// A closed 4 x 4 square.
Nurbs* Square() {
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  Nurbs& n = *m;
  // Segment k runs from point k to point k + 1 (mod 4), so a corner is named by the same number
  // whether seen as a point or as the segment it starts: corner 2 is point 2 at (4, 4).
  n.elements.Append(curvefix::Curve(n,
                                    {curvefix::Line(n, 0, 1), curvefix::Line(n, 1, 2),
                                     curvefix::Line(n, 2, 3), curvefix::Line(n, 3, 0)},
                                    true)
                        .release());
  // The caller receives a raw pointer and with it the ownership; the tests pass it straight to
  // AddSelected.
  return m.release();
}

RoundValOpt& Values() {
  // The options live in the store, so the tests call this only once a SnapStore or a Rig exists.
  return *StoreRoundValOpt();
}

}  // namespace

TEST(RoundNTool, RegisteredWithItsExecutorAndItsButtonGroup) {
  const ClassEntry* tool = ClassRegistry::Find(TestCrc64We("RoundNTool"));
  const ClassEntry* exec = ClassRegistry::Find(TestCrc64We("RoundWraps"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(tool->parentId, TestCrc64We("EditNTool"));
  EXPECT_EQ(exec->parentId, TestCrc64We("EditWraps"));

  SnapStore store;
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("RoundNTool")));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(static_cast<RoundNTool&>(*made).GetDisplayName(), "Round Nurbs");
  EXPECT_STREQ(static_cast<RoundNTool&>(*made).GetMember(0)->GetName().GetText(), "Round");

  std::unique_ptr<Cell> cell(ClassRegistry::Create(TestCrc64We("RoundWraps")));
  ASSERT_NE(cell, nullptr);
  auto& w = static_cast<RoundWraps&>(*cell);
  // A fresh executor has not run in an edit mode yet, which -1 marks, as 0 already stands for
  // object mode.
  EXPECT_EQ(w.runEditMode, -1);
  EXPECT_EQ(w.records.GetCount(), 0);
  EXPECT_FALSE(w.bounds.IsValid());
  EXPECT_STREQ(w.GetMember(0)->GetName().GetText(), "Tool");
  auto* hnd = KindCast<HndTool<double>>(w.toolTag->GetValue(), HndTool<double>::kClassId);
  ASSERT_NE(hnd, nullptr);
  ASSERT_EQ(hnd->buttons.groups.GetCount(), 1);
  const ButGroup<double>& g = *hnd->buttons.groups[0];
  EXPECT_EQ(g.visibility.Get(), StoreTag(Opt::kEditButtons));
  const Tag* val = Values().MemberTag(RoundValOpt::kVal);
  const Tag* mode = Values().MemberTag(RoundValOpt::kMode);
  // Both rows of the grid end at cell 6: the value field covers 2 to 5 and "Clr" 5 to 6 in row 1,
  // the three modes cover 0 to 2, 2 to 4 and 4 to 6 in row 0. The order matters, since the casts
  // below pick the buttons by index.
  const struct Row {
    const char* label;
    std::int32_t x, y, width;
  } rows[] = {{"", 2, 1, 3},      {"Clr", 5, 1, 1},     {"Round", 0, 0, 2},
              {"Chamfer", 2, 0, 2}, {"Blend", 4, 0, 2}};
  ASSERT_EQ(g.GetCount(), 5);
  for (std::int32_t i = 0; i < 5; ++i) {
    const But<double>& b = *g[i];
    EXPECT_EQ(std::string(b.label.GetText()), rows[i].label) << i;
    EXPECT_EQ(b.cells.min.x, rows[i].x) << i;
    EXPECT_EQ(b.cells.min.y, rows[i].y) << i;
    EXPECT_EQ(b.cells.max.x - b.cells.min.x, rows[i].width) << i;
    EXPECT_EQ(b.cells.max.y - b.cells.min.y, 1) << i;
  }
  // The static casts check nothing at run time, so they rely on index 0 being the value field, 1
  // the reset button and 2 to 4 the mode choices. A new button in the group means changing these
  // indices too.
  const auto& value = static_cast<const ValueBut<double, double>&>(*g[0]);
  EXPECT_EQ(value.valueLink.Get(), val);
  EXPECT_EQ(value.minimum, 0.0);
  EXPECT_EQ(value.maximum, std::numeric_limits<double>::max());
  using Reset = ResetValueBut<double, double>;
  // The reset button is tied to the same tag as the value field, so it acts on the value the field
  // shows.
  EXPECT_EQ(static_cast<const Reset&>(*g[1]).option.Get(), val);
  for (std::int32_t i = 2; i < 5; ++i) {
    const auto& b = static_cast<const ChoiceBut<double>&>(*g[i]);
    EXPECT_EQ(b.option.Get(), mode) << i;
    // Buttons 2, 3 and 4 carry the modes 0, 1 and 2, the order of the items in the panel's "Mode"
    // cycle.
    EXPECT_EQ(b.value, i - 2) << i;
  }
  // The flag is cleared first so that only the press can set it. The store starts in Blend, so
  // pressing Round is a real change of the option.
  w.ClearChangedRec();
  static_cast<ChoiceBut<double>&>(*g[2]).Press();
  EXPECT_TRUE(w.IsChanged());
}

TEST(RoundNTool, DescriptionShowsBlendScaleOrTheValueByMode) {
  Rig r;
  AddSelected(r.scene, Square(), 0);
  r.tool.Activate();
  RecordingControls blend;
  r.tool.AddDescription(blend);
  // A fresh store blends.
  const std::vector<std::int32_t> ids = {3000, 3010, 3020, 4000, 4001, 4002,
                                         4003, 4004, 4006, 4007, 4008};
  // 4005 is absent here: 4004 and 4005 take turns in the panel, the blend scale in Blend mode and
  // the radius or distance in Round mode.
  EXPECT_EQ(blend.Ids(), ids);
  EXPECT_EQ(*blend.LineOf(4001),
            "real 4001 4000 'Angle Threshold' 66646772 0 0..3.1415926535897931");
  EXPECT_EQ(*blend.LineOf(4003), "cycle 4003 4000 'Mode' [Round|Chamfer|Blend]");
  EXPECT_EQ(*blend.LineOf(4004), "real 4004 4000 'Blend Scale' 66706374 0 0..100");
  // The third argument carries a real value and the fourth an integer; the mode uses the fourth,
  // so the 0 before it is only a filler.
  SetParam(r, RoundNTool::kModeId, 0, 0);
  RecordingControls round;
  r.tool.AddDescription(round);
  EXPECT_FALSE(round.Has(4004));
  EXPECT_EQ(*round.LineOf(4005),
            "real 4005 4000 'Radius-Distance' 666d6574 0 0..1.7976931348623157e+308");
  // -1 folds to the last item.
  SetParam(r, RoundNTool::kModeId, 0, -1);
  EXPECT_EQ(GetTagInt(*Values().MemberTag(RoundValOpt::kMode)), 2);
  SetParam(r, RoundNTool::kBlendScaleId, 250.0);
  RecordingControls get;
  ASSERT_TRUE(r.tool.GetParameter(get, RoundNTool::kBlendScaleId));
  // The range 0..100 belongs to the panel row; a value of 250 set directly is stored and read back
  // unclamped.
  EXPECT_EQ(get.setReals[RoundNTool::kBlendScaleId], 250.0);
  // A tool without a scene cannot reach the options, so its own ids are refused, while the base
  // class still answers for 3010.
  RoundNTool lone;
  EXPECT_FALSE(lone.GetParameter(get, RoundNTool::kValueId));
  EXPECT_TRUE(lone.GetParameter(get, 3010));
}

TEST(RoundNTool, StartsAtZeroAndFilletsBothRimArcsOfTwoHalfDiscs) {
  Rig r;
  // Set to something other than zero before activation, so that the zero read afterwards proves
  // the reset.
  Values().MemberValue<DblCell>(RoundValOpt::kVal)->value = 0.3;
  CreateTargetWrap& w = AddSelected(r.scene, TwoHalfDiscFaces(), 1);
  r.tool.Activate();
  EXPECT_EQ(Values().MemberValue<DblCell>(RoundValOpt::kVal)->value, 0.0);
  // With the value at zero there is nothing to round, and activation alone writes no model.
  EXPECT_EQ(SetNurbsCalls(w), 0);
  SetParam(r, RoundNTool::kValueId, 0.2);
  ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1);
  const auto* op = KindCast<RoundEdgNurbs>(r.tool.GetExecutor()->records[0]->GetResult(),
                                           RoundEdgNurbs::kClassId);
  ASSERT_NE(op, nullptr);
  // Both arcs and one diameter.
  EXPECT_EQ(op->edges.GetCount(), 3);
}

TEST(RoundNTool, ValueNotFiniteOrBackAtZeroRestoresTheSnapshot) {
  Rig r;
  CreateTargetWrap& w = AddSelected(r.scene, Square(), 0);
  SetParam(r, RoundNTool::kModeId, 0, 0);
  r.tool.Activate();
  // Taken after activation and before the first value, so these bytes are the unrounded model that
  // later values must return to.
  const std::vector<unsigned char> snapshot = ModelBytes(*w.GetFocusCache()->model.Get());
  SetParam(r, RoundNTool::kValueId, 0.5);
  ASSERT_EQ(SetNurbsCalls(w), 1);
  EXPECT_NE(ModelBytes(*w.Model()), snapshot);
  // NaN comes first and has to undo the rounding with 0.5; by the time 0.0 is set the snapshot is
  // back, so that pass shows that zero leaves it there.
  for (double v : {std::numeric_limits<double>::quiet_NaN(), 0.0}) {
    SetParam(r, RoundNTool::kValueId, v);
    EXPECT_EQ(ModelBytes(*w.Model()), snapshot) << v;
  }
}

// On a curve object each run mode rounds the corners its selection names:
// every corner of a selected element, a point where two selected edges
// meet, a selected point's corner. The selection written back is the
// result's elements, its corner edges, or those edges' points.
TEST(RoundNTool, CurveCornersBySelectionInEachRunMode) {
  // Traced on the square: edges 0-1 and 1-2 share point 1, which starts segment 1, so the corner
  // is {1}. Edge 2-3 alone shares no point with another selected edge and gives none. Point 2
  // starts segment 2, and the whole element gives all four.
  const struct {
    const char* what;
    std::int32_t mode;
    std::vector<std::int32_t> elements;
    std::vector<EdgTopo> edges;
    std::vector<std::int32_t> points;
    std::vector<std::int32_t> corners;  // segments each corner starts
  } rows[] = {
      {"element", 1, {0}, {}, {}, {0, 1, 2, 3}},
      {"two edges", 2, {}, {{0, 0, 0}, {0, 0, 1}}, {}, {1}},
      {"one edge", 2, {}, {{0, 0, 2}}, {}, {}},
      {"point", 3, {}, {}, {2}, {2}},
  };
  for (const auto& row : rows) {
    Rig r;
    CreateTargetWrap& w = AddSelected(r.scene, Square(), 0);
    NurbsCache& cache = *w.GetNurbsCache();
    // Selection, edit mode and rounding mode are all in place before Activate, which starts the
    // run that reads them.
    for (std::int32_t e : row.elements) cache.elementSelection.array.Add(e);
    for (const EdgTopo& e : row.edges) cache.edgeSelection.array.Add(e);
    for (std::int32_t p : row.points) cache.pointSelection.array.Add(p);
    r.scene.editMode = row.mode;
    SetParam(r, RoundNTool::kModeId, 0, 0);
    r.tool.Activate();
    SetParam(r, RoundNTool::kValueId, 0.5);
    ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1) << row.what;
    const ModifyNurbsWrap& rec = *r.tool.GetExecutor()->records[0];
    const auto* op = KindCast<RoundCornNurbs>(rec.GetResult(), RoundCornNurbs::kClassId);
    if (row.corners.empty()) {
      // An edge's end that no other selected edge touches is no corner.
      EXPECT_TRUE(op == nullptr || op->selection.corners.GetCount() == 0) << row.what;
      // The operation may be null in this row, so the checks below, which dereference it, are
      // skipped.
      continue;
    }
    ASSERT_NE(op, nullptr) << row.what;
    std::vector<std::int32_t> corners;
    for (const PtParam& c : op->selection.corners) {
      EXPECT_EQ(c.element, 0) << row.what;
      // Every corner takes the one value typed in the panel; there is no separate radius per
      // corner.
      EXPECT_EQ(c.value, 0.5) << row.what;
      corners.push_back(c.segment);
    }
    EXPECT_EQ(corners, row.corners) << row.what;
    // Each rounded corner adds exactly one edge, the arc that replaces it.
    EXPECT_EQ(op->newEdges.GetCount(), static_cast<std::int32_t>(row.corners.size()))
        << row.what;
    const Cell* sel = rec.GetSelection();
    if (row.mode == 1) {
      const auto* all = KindCast<DArElemICell>(sel, DArElemICell::kClassId);
      ASSERT_NE(all, nullptr) << row.what;
      // Compared with the result's element count, not with the one element that was selected: in
      // element mode everything the operation returns ends up selected.
      EXPECT_EQ(all->array.GetCount(), op->elements.GetCount()) << row.what;
    } else if (row.mode == 2) {
      const auto* edges = KindCast<DArEtpCell>(sel, DArEtpCell::kClassId);
      ASSERT_NE(edges, nullptr) << row.what;
      EXPECT_EQ(edges->array.GetCount(), op->newEdges.GetCount()) << row.what;
    } else {
      // The corner arc's control points, running from one tangent point
      // to the other, all inside the corner's square.
      const auto* points = KindCast<DArPntICell>(sel, DArPntICell::kClassId);
      ASSERT_NE(points, nullptr) << row.what;
      // The new edge names the element that holds its arc, and the same edge then gives the number
      // of control points along it.
      const Element* arc = op->elements[op->newEdges[0].elemI];
      ASSERT_NE(arc, nullptr) << row.what;
      const std::int32_t n = arc->EdgePointCount(op->newEdges[0]);
      ASSERT_EQ(points->array.GetCount(), n) << row.what;
      for (std::int32_t k = 0; k < n; ++k) {
        const Vec3<double> v = curvefix::PosOf(*op, points->array[k]);
        // The corner lies at (4, 4) and the radius is 0.5, so the arc and its control points start
        // no lower than 3.5 in x and y.
        EXPECT_GE(v.x, 3.5 - 1e-9) << row.what;
        EXPECT_GE(v.y, 3.5 - 1e-9) << row.what;
      }
      const Vec3<double> first = curvefix::PosOf(*op, points->array[0]);
      const Vec3<double> last = curvefix::PosOf(*op, points->array[n - 1]);
      EXPECT_NEAR(first.x, 4, 1e-9) << row.what;
      // The points follow the direction of the curve: segment 1 comes up the side x = 4 and now
      // stops at (4, 3.5), and segment 2 goes on from (3.5, 4) along y = 4.
      EXPECT_NEAR(first.y, 3.5, 1e-9) << row.what;
      EXPECT_NEAR(last.x, 3.5, 1e-9) << row.what;
      EXPECT_NEAR(last.y, 4, 1e-9) << row.what;
    }
  }
}

// A value the fillet cannot take on the half discs (far wider than they
// are): nothing is written, the object keeps its model, and the tool draws
// the refusal's note; the next value it can build is written and the note
// goes.
TEST(RoundNTool, ARefusedRoundLeavesTheSourceAndShowsItsNote) {
  Rig r;
  CreateTargetWrap& w = AddSelected(r.scene, TwoHalfDiscFaces(), 1);
  r.tool.Activate();
  const std::vector<unsigned char> snapshot = ModelBytes(*w.Model());
  SetParam(r, RoundNTool::kValueId, 50.0);
  // A refusal keeps its record, because the record is what carries the note that Draw shows.
  ASSERT_EQ(r.tool.GetExecutor()->records.GetCount(), 1);
  const ModifyNurbsWrap& rec = *r.tool.GetExecutor()->records[0];
  ASSERT_EQ(rec.GetNote(), EditStatus::kNoAnswer);
  EXPECT_EQ(SetNurbsCalls(w), 0);
  EXPECT_EQ(ModelBytes(*w.Model()), snapshot);
  const std::string note = EditStatusNote(EditStatus::kNoAnswer);
  auto noteLines = [&note](const TestViewport& vpt) {
    return std::count_if(vpt.calls.begin(), vpt.calls.end(), [&note](const std::string& c) {
      // rfind with position 0 matches only at the start of the string, so whatever the recorded
      // call holds after the note text does not matter.
      return c.rfind("Text2D " + note, 0) == 0;
    });
  };
  TestViewport vpt;
  r.tool.Draw(vpt, 1);
  EXPECT_EQ(noteLines(vpt), 1);

  SetParam(r, RoundNTool::kValueId, 0.2);
  // Still the first write: the refused value added nothing to the count.
  EXPECT_EQ(SetNurbsCalls(w), 1);
  EXPECT_NE(ModelBytes(*w.Model()), snapshot);
  // A second viewport, because the first still holds the text call recorded with the refusal and
  // would be counted again.
  TestViewport after;
  r.tool.Draw(after, 1);
  EXPECT_EQ(noteLines(after), 0);
}
