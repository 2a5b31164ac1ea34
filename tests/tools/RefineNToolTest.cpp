// The refine tool and its executor: identity, the description, parameters
// and enabling, the refinement data each edit mode hands the operation from
// the snapshot, and rebuilds from the snapshot after an angle change.
// Activation and changes run inside an open undo step, as the host plug-in
// drives them.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/TagInt.h"
#include "ops/ModelFixtures.h"
#include "ops/RefineDataCell.h"
#include "ops/RefineNurbs.h"
#include "options/Opt.h"
#include "options/RefineOpt.h"
#include "support/EditToolRigOf.h"
#include "tools/RefineNTool.h"
#include "tools/RefineWraps.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

RefineOpt& Options() {
  return *OptHolder().Get()->MemberValue<RefineOpt>(Opt::kRefine);
}

// Element 0: a circle of four quarter arcs about the origin, arc k from
// point k to point k + 1 (mod 4); element 1: a line from (5, 0) to (6, 0)
// between points 4 and 5.
Nurbs* CurveModel() {
  auto* m = new Nurbs;
  opsfix::Circle(*m, 0, 0, 1);
  opsfix::Polyline(*m, {{5, 0, 0}, {6, 0, 0}}, false);
  return m;
}

using Rig = editrig::ToolRigOf<RefineNTool>;

std::vector<std::string> RecordTexts(const RefineDataCell& data) {
  std::vector<std::string> out;
  for (const SurfEtp& r : data.edgeRecords)
    out.push_back(std::to_string(r.elemI) + "," + std::to_string(r.loopI) + "," +
                  std::to_string(r.edgI));
  return out;
}

// The data the operation computes for the whole model, as a reference.
std::vector<std::string> WholeModelRecords(Nurbs* model) {
  std::unique_ptr<Nurbs> m(model);
  RefineDataCell data;
  data.Compute(*m);
  return RecordTexts(data);
}

// The control points along the edges of the model's first element.
std::int32_t CirclePoints(const Nurbs* m) {
  if (m == nullptr || m->elements.GetCount() == 0) return 0;
  const Element& e = *m->elements[0];
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < e.EdgeCount(0); ++k) n += e.EdgePointCount(EdgTopo{-1, 0, k});
  return n;
}

}  // namespace

TEST(RefineNTool, IdentityMemberAndAnEmptyExecutor) {
  SnapStore store;
  const ClassEntry* tool = ClassRegistry::Find(TestCrc64We("RefineNTool"));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->parentId, TestCrc64We("EditNTool"));
  const ClassEntry* exec = ClassRegistry::Find(TestCrc64We("RefineWraps"));
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(exec->parentId, TestCrc64We("EditWraps"));

  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("RefineNTool")));
  auto* t = dynamic_cast<RefineNTool*>(made.get());
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetDisplayName(), "Refine Nurbs");
  ASSERT_EQ(t->GetMemberCount(), 1);
  EXPECT_STREQ(t->GetMember(0)->GetName().GetText(), "Refine");
  EXPECT_FALSE(t->HasTool());
  EXPECT_EQ(t->GetTool(), nullptr);

  std::unique_ptr<Cell> e(ClassRegistry::Create(TestCrc64We("RefineWraps")));
  auto* w = dynamic_cast<RefineWraps*>(e.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->runEditMode, -1);
  EXPECT_EQ(w->runSelectionCount, 0);
  EXPECT_EQ(w->records.GetCount(), 0);
  EXPECT_FALSE(w->bounds.IsValid());
  EXPECT_EQ(w->GetMemberCount(), 0);
}

TEST(RefineNTool, DescriptionParametersAndEnabling) {
  Rig r;
  r.tool.AddDescription(r.controls);
  const std::vector<std::string> want = {
      "group 4000 0 'Refine' 1",
      "separator 4001 4000 ''",
      "real 4002 4000 'Max Angle' 66646772 0 0.017453292519943295..3.1415926535897931",
      "separator 4003 4000 ''",
      "bool 4004 4000 'Show New Knots'",
      "bool 4005 4000 'Show Knot Values'",
  };
  EXPECT_EQ(r.controls.LinesFrom(4000, -1), want);
  EXPECT_EQ(r.controls.entries.size(), want.size());

  // Angles outside the panel's range are stored as given.
  for (double a : {0.5 * kDeg, 0.0, 200 * kDeg, 5 * kDeg}) {
    r.tool.GetExecutor()->ClearChangedRec();
    r.controls.inReal = a;
    EXPECT_TRUE(r.tool.SetParameter(r.controls, RefineNTool::kAngleId));
    EXPECT_EQ(Options().RealValue(RefineOpt::kAngle), a);
    EXPECT_TRUE(r.tool.GetExecutor()->IsChanged());
    EXPECT_TRUE(r.tool.GetParameter(r.controls, RefineNTool::kAngleId));
    EXPECT_EQ(r.controls.setReals[RefineNTool::kAngleId], a);
  }
  // "Show Knot Values" is greyed out while "Show New Knots" is off.
  EXPECT_TRUE(r.tool.GetEnabling(RefineNTool::kShowKnotsValId));
  r.controls.inLong = 0;
  EXPECT_TRUE(r.tool.SetParameter(r.controls, RefineNTool::kShowKnotsId));
  EXPECT_EQ(Options().IntValue(RefineOpt::kShowKnots), 0);
  EXPECT_FALSE(r.tool.GetEnabling(RefineNTool::kShowKnotsValId));
  EXPECT_TRUE(r.tool.GetEnabling(RefineNTool::kShowKnotsId));
  EXPECT_TRUE(r.tool.GetParameter(r.controls, RefineNTool::kShowKnotsId));
  EXPECT_EQ(r.controls.setLongs[RefineNTool::kShowKnotsId], 0);
  r.controls.inLong = 0;
  EXPECT_TRUE(r.tool.SetParameter(r.controls, RefineNTool::kShowKnotsValId));
  EXPECT_EQ(Options().IntValue(RefineOpt::kShowKnotsVal), 0);
  for (std::int32_t id : {4000, 4001, 4003, 4006}) {
    EXPECT_FALSE(r.tool.GetParameter(r.controls, id)) << id;
    EXPECT_FALSE(r.tool.SetParameter(r.controls, id)) << id;
  }

  // Without a scene: only the base ids, everything enabled.
  RefineNTool loose;
  for (std::int32_t id = 4000; id <= 4005; ++id) {
    EXPECT_FALSE(loose.GetParameter(r.controls, id)) << id;
    EXPECT_FALSE(loose.SetParameter(r.controls, id)) << id;
    EXPECT_TRUE(loose.GetEnabling(id)) << id;
  }
  for (std::int32_t id : {3010, 3020, 100006}) EXPECT_TRUE(loose.GetParameter(r.controls, id));
}

TEST(RefineNTool, EachEditModeHandsTheOperationItsEdges) {
  // "records" are the refinement data's edge records after the rebuild:
  // one group per listed edge, or the whole model's data.
  const std::vector<std::string> whole = WholeModelRecords(CurveModel());
  // The four arcs: the line needs no knots.
  ASSERT_EQ(whole.size(), 4u);
  const struct {
    const char* what;
    bool surfaceOutput;
    std::int32_t mode;
    std::vector<std::int32_t> elements;
    std::vector<EdgTopo> edges;
    std::vector<std::int32_t> points;
    std::vector<std::string> records;  // empty: the whole model's
    bool allSelected;
  } cases[] = {
      {"object mode", false, 0, {1}, {{0, 0, 1}}, {0, 2}, {}, false},
      {"elements", false, 1, {1}, {}, {}, {"1,0,0"}, true},
      {"elements in order",
       false,
       1,
       {1, 0},
       {},
       {},
       {"1,0,0", "0,0,0", "0,0,1", "0,0,2", "0,0,3"},
       true},
      {"no element", false, 1, {}, {{0, 0, 1}}, {0, 2}, {}, false},
      {"stale elements only", false, 1, {-2, 9}, {}, {}, {}, false},
      {"edges, each a group", false, 2, {}, {{0, 0, 3}, {0, 0, 1}}, {}, {"0,0,3", "0,0,1"}, false},
      {"stale edges dropped",
       false,
       2,
       {},
       {{0, 0, 4}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       {},
       {"1,0,0"},
       false},
      {"no edge", false, 2, {0}, {}, {0}, {}, false},
      // Only the arcs whose both ends are selected.
      {"points", false, 3, {}, {}, {0, 1, 3}, {"0,0,0", "0,0,3"}, false},
      {"one end alone", false, 3, {}, {}, {1}, {}, false},
      {"stale points dropped", false, 3, {}, {}, {-1, 4, 99, 5}, {"1,0,0"}, false},
      // No kind mask: a surface-output object's curves are refined too.
      {"surface output, edges", true, 2, {}, {{1, 0, 0}}, {}, {"1,0,0"}, false},
      {"surface output, object mode", true, 0, {}, {}, {}, {}, false},
  };
  for (const auto& c : cases) {
    Rig r;
    r.scene.editMode = c.mode;
    CreateTargetWrap& w = r.AddObject(CurveModel(), c.surfaceOutput);
    NurbsCache& cache = w.nobj->cache;
    for (std::int32_t e : c.elements) cache.elementSelection.array.Add(e);
    for (const EdgTopo& e : c.edges) cache.edgeSelection.array.Add(e);
    for (std::int32_t p : c.points) cache.pointSelection.array.Add(p);
    r.tool.Activate();
    ASSERT_EQ(r.Executor().records.GetCount(), 1) << c.what;
    const RefineNurbs* op = r.Operation<RefineNurbs>();
    ASSERT_NE(op, nullptr) << c.what;
    EXPECT_EQ(RecordTexts(op->data), c.records.empty() ? whole : c.records) << c.what;
    if (!c.records.empty())
      EXPECT_EQ(op->data.groups.GetCount(), static_cast<std::int32_t>(c.records.size())) << c.what;
    // In element mode the whole result stays selected; the other modes
    // hand back no selection.
    const Cell* sel = r.Executor().records[0]->GetSelection();
    ASSERT_EQ(sel != nullptr, c.allSelected) << c.what;
    std::vector<std::int32_t> all;
    for (std::int32_t i = 0; i < op->elements.GetCount(); ++i) all.push_back(i);
    const auto& written = w.nobj->cache.elementSelection.array;
    EXPECT_EQ(std::vector<std::int32_t>(written.begin(), written.end()),
              c.allSelected ? all : std::vector<std::int32_t>{})
        << c.what;
    EXPECT_EQ(w.setNurbsCalls, 1) << c.what;
  }
}

TEST(RefineNTool, AnEmptyModelGetsNoRecordInObjectMode) {
  Rig r;
  CreateTargetWrap& w = r.AddObject(new Nurbs);
  r.tool.Activate();
  EXPECT_EQ(r.Executor().records.GetCount(), 0);
  EXPECT_EQ(w.setNurbsCalls, 0);
}

TEST(RefineNTool, AnAngleChangeRefinesTheSnapshotAgain) {
  Rig r;
  CreateTargetWrap& w = r.AddObject(CurveModel());
  r.tool.Activate();
  ASSERT_NE(r.Operation<RefineNurbs>(), nullptr);
  const std::int32_t tenDegrees = r.Operation<RefineNurbs>()->data.knots.GetCount();
  const std::int32_t points = CirclePoints(w.Model());
  EXPECT_GT(tenDegrees, 0);
  r.scene.UndoBegin("change", "");
  ASSERT_TRUE(r.SetReal(RefineNTool::kAngleId, 5 * kDeg));
  ASSERT_NE(r.Operation<RefineNurbs>(), nullptr);
  EXPECT_GT(r.Operation<RefineNurbs>()->data.knots.GetCount(), tenDegrees);
  EXPECT_GT(CirclePoints(w.Model()), points);
  // Back to 10 degrees: the snapshot's refinement, not a refinement of the
  // 5-degree result.
  r.scene.UndoBegin("change", "");
  ASSERT_TRUE(r.SetReal(RefineNTool::kAngleId, 10 * kDeg));
  EXPECT_EQ(r.Operation<RefineNurbs>()->data.knots.GetCount(), tenDegrees);
  EXPECT_EQ(CirclePoints(w.Model()), points);
  EXPECT_EQ(w.setNurbsCalls, 3);
  EXPECT_EQ(r.scene.fullChanges.size(), 3u);
}
