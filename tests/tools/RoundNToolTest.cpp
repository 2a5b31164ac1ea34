#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/TagInt.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "objects/NObj.h"
#include "ops/RoundEdgNurbs.h"
#include "options/RoundValOpt.h"
#include "scene/ButKinds.h"
#include "support/CreateToolRig.h"
#include "support/EditTargets.h"
#include "support/ModelBytes.h"
#include "support/RecordingControls.h"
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
  n.elements.Append(curvefix::Curve(n,
                                    {curvefix::Line(n, 0, 1), curvefix::Line(n, 1, 2),
                                     curvefix::Line(n, 2, 3), curvefix::Line(n, 3, 0)},
                                    true)
                        .release());
  return m.release();
}

RoundValOpt& Values() {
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
  const auto& value = static_cast<const ValueBut<double, double>&>(*g[0]);
  EXPECT_EQ(value.valueLink.Get(), val);
  EXPECT_EQ(value.minimum, 0.0);
  EXPECT_EQ(value.maximum, std::numeric_limits<double>::max());
  using Reset = ResetValueBut<double, double>;
  EXPECT_EQ(static_cast<const Reset&>(*g[1]).option.Get(), val);
  for (std::int32_t i = 2; i < 5; ++i) {
    const auto& b = static_cast<const ChoiceBut<double>&>(*g[i]);
    EXPECT_EQ(b.option.Get(), mode) << i;
    EXPECT_EQ(b.value, i - 2) << i;
  }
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
  EXPECT_EQ(blend.Ids(), ids);
  EXPECT_EQ(*blend.LineOf(4001),
            "real 4001 4000 'Angle Threshold' 66646772 0 0..3.1415926535897931");
  EXPECT_EQ(*blend.LineOf(4003), "cycle 4003 4000 'Mode' [Round|Chamfer|Blend]");
  EXPECT_EQ(*blend.LineOf(4004), "real 4004 4000 'Blend Scale' 66706374 0 0..100");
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
  EXPECT_EQ(get.setReals[RoundNTool::kBlendScaleId], 250.0);
  RoundNTool lone;
  EXPECT_FALSE(lone.GetParameter(get, RoundNTool::kValueId));
  EXPECT_TRUE(lone.GetParameter(get, 3010));
}

TEST(RoundNTool, StartsAtZeroAndFilletsBothRimArcsOfTwoHalfDiscs) {
  Rig r;
  Values().MemberValue<DblCell>(RoundValOpt::kVal)->value = 0.3;
  CreateTargetWrap& w = AddSelected(r.scene, TwoHalfDiscFaces(), 1);
  r.tool.Activate();
  EXPECT_EQ(Values().MemberValue<DblCell>(RoundValOpt::kVal)->value, 0.0);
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
  const std::vector<unsigned char> snapshot = ModelBytes(*w.GetFocusCache()->model.Get());
  SetParam(r, RoundNTool::kValueId, 0.5);
  ASSERT_EQ(SetNurbsCalls(w), 1);
  EXPECT_NE(ModelBytes(*w.Model()), snapshot);
  for (double v : {std::numeric_limits<double>::quiet_NaN(), 0.0}) {
    SetParam(r, RoundNTool::kValueId, v);
    EXPECT_EQ(ModelBytes(*w.Model()), snapshot) << v;
  }
}
