// The join, explode and minimize tools over the creating scene's targets,
// whose focus buffers are real: identity, descriptions, parameters, and
// which operation each executor builds by edit mode, selection and object
// kind, with the selection written back. Every case runs inside an open
// undo step, as the host plug-in drives the tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/IntCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "model/NurbsCache.h"
#include "objects/JoinNurbs.h"
#include "objects/NObj.h"
#include "options/JoinOpt.h"
#include "options/Opt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "support/RegistryRows.h"
#include "tools/EditWraps.h"
#include "tools/JoinNTool.h"
#include "tools/JoinWraps.h"

namespace {

using V3 = Vec3<double>;
using Edges = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;

// The tolerance the tools write: 1e-5 as a float.
constexpr double kSingleTol = 9.999999747378752e-06;

Edges EdgeTuples(const DynamicArray<EdgTopo>& list) {
  Edges out;
  for (const EdgTopo& e : list) out.emplace_back(e.elemI, e.loopI, e.edgI);
  return out;
}

std::vector<std::int32_t> Ints(const DynamicArray<std::int32_t>& list) {
  return std::vector<std::int32_t>(list.begin(), list.end());
}

// Curves A (0,0)-(1,0)-(2,0) (points 0-2) and B (2,0)-(3,0) (point 3) meet
// end to end; element 2 is the quad (5,5)-(6,5)-(6,6)-(5,6) (points 4-7).
Nurbs* CurvesAndQuad() {
  auto* m = new Nurbs;
  for (const V3& p : std::initializer_list<V3>{
           {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {5, 6, 0}})
    m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  using curvefix::Line;
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 2, 3)}, false).release());
  m->elements.Append(quadfix::MakeQuad(*m, 4, 5, 6, 7).release());
  return m;
}

// The selections an object's cache holds before the tool starts.
struct Selections {
  std::vector<std::int32_t> elements;
  Edges edges;
  std::vector<std::int32_t> points;
};

// The creating scene inside an open step, with a default store.
struct EditRig {
  EditRig() { scene.UndoBegin("test", ""); }

  // A selected plain NURBS object holding model, its output geometry
  // "CurSur" as given.
  CreateTargetWrap& Object(Nurbs* model, std::int32_t curSur, const Selections& sel = {}) {
    CreateTargetWrap& w = scene.AddNurbsTarget();
    NObj::SetSourceNurbs(w.nobj->cache, model, nullptr, nullptr, nullptr);
    EditTagInt(*w.nobj->GetMember(NObj::kCurSur), curSur);
    NurbsCache& c = w.nobj->cache;
    for (std::int32_t i : sel.elements) c.elementSelection.array.Add(i);
    for (const auto& [e, l, k] : sel.edges) c.edgeSelection.array.Add(EdgTopo{e, l, k});
    for (std::int32_t i : sel.points) c.pointSelection.array.Add(i);
    scene.selected.push_back(&w);
    return w;
  }
  void Start(EditNTool& tool) {
    tool.AttachScene(SceneLink(*scene.GetMaster()));
    tool.Activate();
  }
  Opt& Store() { return *OptHolder().Get(); }

  SnapStore store;
  CreateScene scene;
};

const NurbsCache& CacheOf(CreateTargetWrap& w) {
  return w.nobj->cache;
}

TEST(EditJoinTool, IdentityAndEmptyExecutor) {
  ExpectRegistryRows({{"JoinNTool", TestCrc64We("JoinNTool"), TestCrc64We("EditNTool")},
                      {"JoinWraps", TestCrc64We("JoinWraps"), TestCrc64We("EditWraps")}});
  std::unique_ptr<Cell> made(ClassRegistry::Create(JoinWraps::kClassId));
  auto* executor = static_cast<EditWraps*>(made.get());
  EXPECT_EQ(executor->runEditMode, -1);
  EXPECT_EQ(executor->runSelectionCount, 0);
  EXPECT_EQ(executor->records.GetCount(), 0);
  EXPECT_FALSE(executor->bounds.IsValid());

  JoinNTool tool;
  EXPECT_STREQ(tool.GetDisplayName(), "Join Nurbs");
  ASSERT_EQ(tool.GetMemberCount(), 1);
  EXPECT_STREQ(tool.GetMember(0)->GetName().GetText(), "Join");
  ASSERT_NE(tool.GetExecutor(), nullptr);
  EXPECT_EQ(tool.GetExecutor()->ClassId(), JoinWraps::kClassId);
  // A second build adds nothing.
  tool.BuildMembers();
  EXPECT_EQ(tool.GetMemberCount(), 1);
}

// The "Join" group: the curve switches while a curve object is active,
// "Merge Surfaces" otherwise.
TEST(EditJoinTool, Description) {
  EditRig r;
  JoinNTool tool;
  tool.AttachScene(SceneLink(*r.scene.GetMaster()));
  const std::vector<std::string> head = {
      "group 4000 0 'Join' 1",
      "separator 4001 4000 ''",
      "bool 4002 4000 'Merge Points '",
      "cycle 4003 4000 'Threshold' [Default|Custom]",
      "real 4004 4000 'Value' 666d6574 0 0..1.7976931348623157e+308",
      "separator 4005 4000 ''",
  };
  for (const bool curves : {true, false}) {
    if (curves)
      r.scene.answers.insert(Scene_IsSelEditableObjCur::kClassId);
    else
      r.scene.answers.clear();
    RecordingControls c;
    tool.AddDescription(c);
    std::vector<std::string> want = head;
    if (curves) {
      want.push_back("bool 4006 4000 'Merge Segments '");
      want.push_back("bool 4008 4000 'Intersect Curves '");
    } else {
      want.push_back("bool 4007 4000 'Merge Surfaces'");
    }
    std::vector<std::string> got;
    for (const auto& e : c.entries) got.push_back(e.line);
    EXPECT_EQ(got, want) << curves;
  }
}

// Values read back, the threshold in use, the wrapped "Threshold", the
// executor marked changed; without a scene only the base's ids answer.
TEST(EditJoinTool, Parameters) {
  EditRig r;
  JoinNTool tool;
  JoinOpt& opt = *r.Store().MemberValue<JoinOpt>(Opt::kJoin);
  RecordingControls c;
  // No scene yet.
  for (std::int32_t id : {4002, 4003, 4004, 4006, 4007, 4008}) {
    EXPECT_FALSE(tool.GetParameter(c, id)) << id;
    EXPECT_FALSE(tool.SetParameter(c, id)) << id;
  }
  EXPECT_TRUE(tool.GetParameter(c, EditNTool::kNurbsDetailId));
  tool.AttachScene(SceneLink(*r.scene.GetMaster()));

  struct Case {
    std::int32_t type;
    double val;
    double shown;
  };
  for (const Case& k : {Case{0, 0.25, kSingleTol}, Case{1, 0.0, kSingleTol},
                        Case{1, -2.0, kSingleTol}, Case{1, 0.25, 0.25}}) {
    *opt.MemberValue<ec_MergeThresh>(JoinOpt::kThreshType)->ValuePtr() = k.type;
    opt.MemberValue<DblCell>(JoinOpt::kThreshVal)->Set(k.val);
    ASSERT_TRUE(tool.GetParameter(c, JoinNTool::kValueId));
    EXPECT_EQ(c.setReals[JoinNTool::kValueId], k.shown) << k.type << " " << k.val;
  }

  struct Set {
    std::int32_t id;
    std::int32_t in;
    std::int32_t member;
    std::int32_t stored;
  };
  for (const Set& s : {Set{4002, 0, JoinOpt::kMergePnt, 0}, Set{4003, -1, JoinOpt::kThreshType, 1},
                       Set{4003, 2, JoinOpt::kThreshType, 0}, Set{4006, 0, JoinOpt::kMergeCurSeg, 0},
                       Set{4007, 0, JoinOpt::kMergeSur, 0}, Set{4008, 0, JoinOpt::kIntCur, 0}}) {
    tool.GetExecutor()->ClearChangedRec();
    ASSERT_FALSE(tool.GetExecutor()->IsChanged());
    c.inLong = s.in;
    ASSERT_TRUE(tool.SetParameter(c, s.id)) << s.id;
    EXPECT_EQ(opt.IntValue(s.member), s.stored) << s.id;
    EXPECT_TRUE(tool.GetExecutor()->IsChanged()) << s.id;
    ASSERT_TRUE(tool.GetParameter(c, s.id));
    EXPECT_EQ(c.setLongs[s.id], s.stored) << s.id;
  }
  // The value as given, whatever the panel's range.
  c.inReal = -3.5;
  ASSERT_TRUE(tool.SetParameter(c, JoinNTool::kValueId));
  EXPECT_EQ(opt.RealValue(JoinOpt::kThreshVal), -3.5);
  EXPECT_FALSE(tool.SetParameter(c, 4005));
  EXPECT_FALSE(tool.GetParameter(c, 4005));
}

struct Choice5 {
  const char* name;
  std::int32_t mode;
  std::int32_t curSur;
  Selections sel;
  // The edges the join's first stage was handed.
  Edges staged;
  // What the object's cache holds afterwards: its element count and the
  // selections written back.
  std::int32_t elements;
  std::vector<std::int32_t> elementSel;
  std::int32_t edgeSel;  // count
  std::vector<V3> pointSel;
};

// The join executor's choices: by edit mode, with and without a selection,
// on a curve object and a surface object; stored entries naming nothing
// are dropped before the join sees them.
TEST(EditJoinTool, ExecutorChoices) {
  const Edges allCurves = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const Edges quad = {{2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}};
  const Choice5 cases[] = {
      {"object mode joins every curve", 0, 0, {{1}, {{1, 0, 0}}, {3}}, allCurves, 2, {}, 0, {}},
      {"element mode", 1, 0, {{1, 2, 99}, {}, {}}, {{1, 0, 0}}, 3, {0}, 0, {}},
      {"element mode, nothing selected", 1, 0, {{}, {{1, 0, 0}}, {}}, allCurves, 2, {}, 0, {}},
      {"element mode, only entries naming nothing", 1, 0, {{-1, 7}, {}, {}}, allCurves, 2, {}, 0,
       {}},
      {"edge mode", 2, 0, {{}, {{1, 0, 0}, {0, 0, 1}, {0, 4, 0}, {2, 0, 1}}, {}},
       {{1, 0, 0}, {0, 0, 1}}, 2, {}, 2, {}},
      {"point mode", 3, 0, {{}, {}, {3, 42}}, {{1, 0, 0}}, 3, {}, 0, {{3, 0, 0}}},
      {"surface object: the quad's edges", 0, 1, {}, quad, 3, {}, 0, {}},
      {"surface object: selected curve edges are masked", 2, 1, {{}, {{1, 0, 0}}, {}}, {}, 3, {},
       0, {}},
  };
  for (const Choice5& k : cases) {
    SCOPED_TRACE(k.name);
    EditRig r;
    r.scene.editMode = k.mode;
    CreateTargetWrap& w = r.Object(CurvesAndQuad(), k.curSur, k.sel);
    JoinNTool tool;
    r.Start(tool);
    const EditWraps& ex = *tool.GetExecutor();
    EXPECT_EQ(ex.runEditMode, k.mode);
    ASSERT_EQ(ex.records.GetCount(), 1);
    const EditNurbs* op = ex.records[0]->GetResult();
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->ClassId(), JoinNurbs::kClassId);
    const auto* join = static_cast<const JoinNurbs*>(op);
    ASSERT_NE(join->FirstStage(), nullptr);
    EXPECT_EQ(EdgeTuples(join->FirstStage()->edges), k.staged);
    EXPECT_EQ(join->tolerance, kSingleTol);
    // "JoinCur" and "JoinSur" by the object's kind.
    const JoinOpt& opt = *r.Store().MemberValue<JoinOpt>(Opt::kJoin);
    EXPECT_EQ(opt.IntValue(JoinOpt::kJoinCur), k.curSur == 0 ? 1 : 0);
    EXPECT_EQ(opt.IntValue(JoinOpt::kJoinSur), k.curSur == 0 ? 0 : 1);

    const NurbsCache& cache = CacheOf(w);
    ASSERT_NE(cache.model.Get(), nullptr);
    EXPECT_EQ(cache.model.Get()->elements.GetCount(), k.elements);
    EXPECT_EQ(Ints(cache.elementSelection.array), k.elementSel);
    EXPECT_EQ(cache.edgeSelection.array.GetCount(), k.edgeSel);
    ASSERT_EQ(cache.pointSelection.array.GetCount(), static_cast<std::int32_t>(k.pointSel.size()));
    for (std::size_t i = 0; i < k.pointSel.size(); ++i) {
      const std::int32_t p = cache.pointSelection.array[static_cast<std::int32_t>(i)];
      ASSERT_TRUE(p >= 0 && p < cache.model.Get()->points.GetCount());
      const Pnt<double>& got = cache.model.Get()->points.points[p];
      EXPECT_EQ(V3(got.x, got.y, got.z), k.pointSel[i]);
    }
    EXPECT_EQ(w.setNurbsCalls, 1);
    tool.Deactivate();
  }
}

// The store keeps the switches of the last collected wrap: a curve object
// then a surface object leave "JoinCur" 0 and "JoinSur" 1.
TEST(EditJoinTool, LastWrapLeavesItsSwitches) {
  EditRig r;
  r.Object(CurvesAndQuad(), 0);
  r.Object(CurvesAndQuad(), 1);
  JoinNTool tool;
  r.Start(tool);
  EXPECT_EQ(tool.GetExecutor()->records.GetCount(), 2);
  const JoinOpt& opt = *r.Store().MemberValue<JoinOpt>(Opt::kJoin);
  EXPECT_EQ(opt.IntValue(JoinOpt::kJoinCur), 0);
  EXPECT_EQ(opt.IntValue(JoinOpt::kJoinSur), 1);
  tool.Deactivate();
}

}  // namespace
