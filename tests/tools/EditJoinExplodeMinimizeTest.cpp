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
#include "ops/ExplodeNurbs.h"
#include "ops/ExplodePntNurbs.h"
#include "ops/MinimizeNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/MinimizeOpt.h"
#include "tools/EditWraps.h"
#include "tools/ExplodeNTool.h"
#include "tools/ExplodeWraps.h"
#include "tools/JoinNTool.h"
#include "tools/JoinWraps.h"
#include "tools/MinimizeNTool.h"
#include "tools/MinimizeWraps.h"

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
// With the cubic, element 3 is the curve (10,0)-(11,1)-(12,1)-(13,0) of one
// cubic segment (points 8-11, inner control points 9 and 10).
Nurbs* CurvesAndQuad(bool withCubic = false) {
  auto* m = new Nurbs;
  for (const V3& p : std::initializer_list<V3>{{0, 0, 0},
                                               {1, 0, 0},
                                               {2, 0, 0},
                                               {3, 0, 0},
                                               {5, 5, 0},
                                               {6, 5, 0},
                                               {6, 6, 0},
                                               {5, 6, 0},
                                               {10, 0, 0},
                                               {11, 1, 0},
                                               {12, 1, 0},
                                               {13, 0, 0}})
    m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  using curvefix::Line;
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 2, 3)}, false).release());
  m->elements.Append(quadfix::MakeQuad(*m, 4, 5, 6, 7).release());
  if (withCubic)
    m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 8, 9, 10, 11)}, false).release());
  else
    m->points.points.SetCount(8);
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

// Class ids and parents typed by hand, the executors made by id empty, the
// tools' display names and executor members.
TEST(EditJoinExplodeMinimize, IdentityAndEmptyExecutors) {
  const std::uint64_t tool = TestCrc64We("EditNTool"), wraps = TestCrc64We("EditWraps");
  ExpectRegistryRows({{"JoinNTool", TestCrc64We("JoinNTool"), tool},
                      {"JoinWraps", TestCrc64We("JoinWraps"), wraps},
                      {"ExplodeNTool", TestCrc64We("ExplodeNTool"), tool},
                      {"ExplodeWraps", TestCrc64We("ExplodeWraps"), wraps},
                      {"MinimizeNTool", TestCrc64We("MinimizeNTool"), tool},
                      {"MinimizeWraps", TestCrc64We("MinimizeWraps"), wraps}});
  const struct {
    std::uint64_t toolId;
    std::uint64_t executorId;
    const char* member;
    const char* display;
  } cases[] = {
      {JoinNTool::kClassId, JoinWraps::kClassId, "Join", "Join Nurbs"},
      {ExplodeNTool::kClassId, ExplodeWraps::kClassId, "Expl", "Explode Nurbs"},
      {MinimizeNTool::kClassId, MinimizeWraps::kClassId, "Min", "Reduce Nurbs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.executorId));
    auto* executor = static_cast<EditWraps*>(made.get());
    EXPECT_EQ(executor->runEditMode, -1);
    EXPECT_EQ(executor->runSelectionCount, 0);
    EXPECT_EQ(executor->records.GetCount(), 0);
    EXPECT_FALSE(executor->bounds.IsValid());

    std::unique_ptr<Cell> cell(ClassRegistry::Create(c.toolId));
    auto* t = static_cast<EditNTool*>(cell.get());
    EXPECT_STREQ(t->GetDisplayName(), c.display);
    ASSERT_EQ(t->GetMemberCount(), 1);
    EXPECT_STREQ(t->GetMember(0)->GetName().GetText(), c.member);
    ASSERT_NE(t->GetExecutor(), nullptr);
    EXPECT_EQ(t->GetExecutor()->ClassId(), c.executorId);
    // A second build adds nothing.
    t->BuildMembers();
    EXPECT_EQ(t->GetMemberCount(), 1);
  }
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

std::vector<std::string> Lines(const RecordingControls& c) {
  std::vector<std::string> out;
  for (const auto& e : c.entries) out.push_back(e.line);
  return out;
}

TEST(EditJoinExplodeMinimize, ExplodeAndMinimizeDescriptions) {
  RecordingControls explode;
  ExplodeNTool().AddDescription(explode);
  EXPECT_EQ(Lines(explode), (std::vector<std::string>{
                                "group 4000 0 'Explode' 1",
                                "cycle 4001 4000 'Explode To:' [Objects|Elements|Edges]",
                            }));
  RecordingControls minimize;
  MinimizeNTool().AddDescription(minimize);
  EXPECT_EQ(Lines(minimize),
            (std::vector<std::string>{
                "group 4000 0 'Minimize' 1",
                "separator 4001 4000 ''",
                "bool 4002 4000 'Points'",
                "real 4003 4000 'Angle' 66646772 0 0.017453292519943295..0.26179938779914941",
                "separator 4004 4000 ''",
                "bool 4005 4000 'Knots '",
                "real 4006 4000 'Threshold' 666d6574 0 "
                "9.9999997473787516e-06..1.7976931348623157e+308",
                "separator 4007 4000 ''",
                "bool 4008 4000 'Show Removed Points '",
                "bool 4009 4000 'Show Removed Knots '",
            }));
}

// "Explode To:": wrapped into its three items, editable only in object mode;
// the executor marked changed; without a scene only the base's ids.
TEST(EditJoinExplodeMinimize, ExplodeParameters) {
  EditRig r;
  ExplodeNTool tool;
  RecordingControls c;
  EXPECT_FALSE(tool.SetParameter(c, ExplodeNTool::kExplodeToId));
  EXPECT_FALSE(tool.GetParameter(c, ExplodeNTool::kExplodeToId));
  EXPECT_TRUE(tool.GetEnabling(ExplodeNTool::kExplodeToId));
  tool.AttachScene(SceneLink(*r.scene.GetMaster()));
  const ExplodeOpt& opt = *r.Store().MemberValue<ExplodeOpt>(Opt::kExplode);
  for (const auto& [in, stored] : std::vector<std::pair<int, int>>{{-1, 2}, {4, 1}, {1, 1}, {0, 0}}) {
    tool.GetExecutor()->ClearChangedRec();
    c.inLong = in;
    ASSERT_TRUE(tool.SetParameter(c, ExplodeNTool::kExplodeToId));
    EXPECT_EQ(opt.IntValue(ExplodeOpt::kExplFrom), stored) << in;
    EXPECT_TRUE(tool.GetExecutor()->IsChanged());
    ASSERT_TRUE(tool.GetParameter(c, ExplodeNTool::kExplodeToId));
    EXPECT_EQ(c.setLongs[ExplodeNTool::kExplodeToId], stored);
  }
  EXPECT_FALSE(tool.GetParameter(c, 4002));
  for (const std::int32_t mode : {0, 1, 2, 3}) {
    r.scene.editMode = mode;
    EXPECT_EQ(tool.GetEnabling(ExplodeNTool::kExplodeToId), mode == 0) << mode;
    EXPECT_TRUE(tool.GetEnabling(4000)) << mode;
  }
}

// Values as given ("Angle" 0.5 degrees stays), the enabling by the two
// switches, every id enabled without a scene.
TEST(EditJoinExplodeMinimize, MinimizeParameters) {
  EditRig r;
  MinimizeNTool tool;
  RecordingControls c;
  MinimizeOpt& opt = *r.Store().MemberValue<MinimizeOpt>(Opt::kReduceEdg);
  opt.MemberValue<IntCell>(MinimizeOpt::kCorn)->Set(0);
  for (std::int32_t id : {4002, 4003, 4006, 4008}) {
    EXPECT_TRUE(tool.GetEnabling(id)) << id;
    EXPECT_FALSE(tool.GetParameter(c, id)) << id;
  }
  tool.AttachScene(SceneLink(*r.scene.GetMaster()));
  const double halfDegree = 0.5 * 0.017453292519943295;
  c.inReal = halfDegree;
  ASSERT_TRUE(tool.SetParameter(c, MinimizeNTool::kAngleId));
  EXPECT_EQ(opt.RealValue(MinimizeOpt::kCornAngle), halfDegree);
  EXPECT_TRUE(tool.GetExecutor()->IsChanged());
  c.inReal = 2.0;
  ASSERT_TRUE(tool.SetParameter(c, MinimizeNTool::kThresholdId));
  ASSERT_TRUE(tool.GetParameter(c, MinimizeNTool::kThresholdId));
  EXPECT_EQ(c.setReals[MinimizeNTool::kThresholdId], 2.0);
  for (const std::int32_t id : {4002, 4005, 4008, 4009}) {
    c.inLong = 0;
    ASSERT_TRUE(tool.SetParameter(c, id)) << id;
    ASSERT_TRUE(tool.GetParameter(c, id)) << id;
    EXPECT_EQ(c.setLongs[id], 0) << id;
  }
  const struct {
    int corn, knot;
    std::vector<std::int32_t> enabled, disabled;
  } cases[] = {
      {0, 0, {4002, 4005, 4000}, {4003, 4008, 4006, 4009}},
      {1, 0, {4003, 4008}, {4006, 4009}},
      {0, 1, {4006, 4009}, {4003, 4008}},
      {1, 1, {4003, 4006, 4008, 4009}, {}},
  };
  for (const auto& k : cases) {
    opt.MemberValue<IntCell>(MinimizeOpt::kCorn)->Set(k.corn);
    opt.MemberValue<IntCell>(MinimizeOpt::kKnot)->Set(k.knot);
    for (std::int32_t id : k.enabled) EXPECT_TRUE(tool.GetEnabling(id)) << id;
    for (std::int32_t id : k.disabled) EXPECT_FALSE(tool.GetEnabling(id)) << id;
  }
  EXPECT_FALSE(tool.SetParameter(c, 4007));
}

// What the object holds after the tool's first write.
struct Written {
  bool record;
  std::int32_t elements;
  std::vector<std::int32_t> elementSel;
  std::int32_t edgeSel;
  std::vector<V3> pointSel;
};

void ExpectWritten(CreateTargetWrap& w, const EditWraps& ex, const Written& k) {
  ASSERT_EQ(ex.records.GetCount(), k.record ? 1 : 0);
  EXPECT_EQ(w.setNurbsCalls, k.record ? 1 : 0);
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
    EXPECT_EQ(V3(got.x, got.y, got.z), k.pointSel[i]) << i;
  }
}

// The explode executor: the operation, its list and the selection written
// back, by edit mode and selection, on a curve and a surface object.
TEST(EditJoinExplodeMinimize, ExplodeChoices) {
  enum Op { kNone, kEdges, kPoints };
  const struct {
    const char* name;
    std::int32_t mode;
    std::int32_t curSur;
    Selections sel;
    Op op;
    Edges listed;                   // the ExplodeNurbs edge list
    std::vector<std::int32_t> cut;  // the ExplodePntNurbs point list
    Written written;
  } cases[] = {
      {"object mode builds nothing", 0, 0, {{0}, {}, {}}, kNone, {}, {}, {false, 3, {0}, 0, {}}},
      {"elements", 1, 0, {{0, 9}, {}, {}}, kEdges, {{0, 0, 0}, {0, 0, 1}}, {},
       {true, 4, {0, 1}, 0, {}}},
      {"element mode, nothing selected", 1, 0, {}, kEdges, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {},
       {true, 4, {}, 0, {}}},
      {"edges", 2, 0, {{}, {{0, 0, 1}, {0, 9, 0}}, {}}, kEdges, {{0, 0, 1}}, {},
       {true, 4, {}, 1, {}}},
      {"points: the kept point, then the cut's new one", 3, 0, {{}, {}, {1, -3}}, kPoints, {}, {1},
       {true, 4, {}, 0, {{1, 0, 0}, {1, 0, 0}}}},
      // A lone quad has nothing to separate: no result edge is left.
      {"surface object: only the quad's edge", 2, 1, {{}, {{2, 0, 1}, {0, 0, 0}}, {}}, kEdges,
       {{2, 0, 1}}, {}, {true, 3, {}, 0, {}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EditRig r;
    r.scene.editMode = k.mode;
    CreateTargetWrap& w = r.Object(CurvesAndQuad(), k.curSur, k.sel);
    if (k.op == kNone) {
      // The object's own selection stays as it was.
      w.nobj->cache.elementSelection.array.Clear();
      w.nobj->cache.elementSelection.array.Add(0);
    }
    ExplodeNTool tool;
    r.Start(tool);
    const EditWraps& ex = *tool.GetExecutor();
    EXPECT_EQ(ex.runEditMode, k.mode);
    ExpectWritten(w, ex, k.written);
    if (k.op == kNone) continue;
    const EditNurbs* op = ex.records[0]->GetResult();
    ASSERT_NE(op, nullptr);
    if (k.op == kEdges) {
      ASSERT_EQ(op->ClassId(), ExplodeNurbs::kClassId);
      EXPECT_EQ(EdgeTuples(static_cast<const ExplodeNurbs*>(op)->edges), k.listed);
    } else {
      ASSERT_EQ(op->ClassId(), ExplodePntNurbs::kClassId);
      EXPECT_EQ(Ints(static_cast<const ExplodePntNurbs*>(op)->listedPoints), k.cut);
    }
    EXPECT_EQ(op->tolerance, kSingleTol);
    tool.Deactivate();
  }
}

// The minimize executor: the operation's edge list and the selection left,
// by edit mode and selection, on a curve and a surface object.
TEST(EditJoinExplodeMinimize, MinimizeChoices) {
  const Edges curves = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {3, 0, 0}};
  const Edges quad = {{2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}};
  const struct {
    const char* name;
    std::int32_t mode;
    std::int32_t curSur;
    Selections sel;
    Edges listed;
    std::vector<std::int32_t> elementSel;
  } cases[] = {
      {"object mode: every curve edge", 0, 0, {{2}, {}, {}}, curves, {}},
      {"object mode on a surface object", 0, 1, {}, quad, {}},
      {"elements", 1, 1, {{2, 0, 11}, {}, {}}, quad, {0}},
      {"element mode, nothing selected", 1, 0, {}, curves, {}},
      {"edges of a curve object", 2, 0, {{}, {{1, 0, 0}, {0, 0, 1}, {5, 0, 0}}, {}},
       {{1, 0, 0}, {0, 0, 1}}, {}},
      {"edges of a surface object: their elements", 2, 1, {{}, {{2, 0, 3}, {2, 0, 1}}, {}}, quad,
       {0}},
      {"points: the edges they end", 3, 0, {{}, {}, {1, 3}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {}},
      {"points: an inner control point alone", 3, 0, {{}, {}, {9}}, curves, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EditRig r;
    r.scene.editMode = k.mode;
    CreateTargetWrap& w = r.Object(CurvesAndQuad(true), k.curSur, k.sel);
    MinimizeNTool tool;
    r.Start(tool);
    const EditWraps& ex = *tool.GetExecutor();
    ASSERT_EQ(ex.records.GetCount(), 1);
    EXPECT_EQ(w.setNurbsCalls, 1);
    const EditNurbs* op = ex.records[0]->GetResult();
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->ClassId(), MinimizeNurbs::kClassId);
    EXPECT_EQ(EdgeTuples(static_cast<const MinimizeNurbs*>(op)->edges), k.listed);
    EXPECT_EQ(op->tolerance, kSingleTol);
    EXPECT_EQ(Ints(CacheOf(w).elementSelection.array), k.elementSel);
    tool.Deactivate();
  }
  // An empty model in object mode gets no record.
  EditRig r;
  CreateTargetWrap& w = r.Object(new Nurbs, 0);
  MinimizeNTool tool;
  r.Start(tool);
  EXPECT_EQ(tool.GetExecutor()->records.GetCount(), 0);
  EXPECT_EQ(w.setNurbsCalls, 0);
  tool.Deactivate();
}

TEST(EditJoinExplodeMinimize, EndPointEdges) {
  std::unique_ptr<Nurbs> m(CurvesAndQuad(true));
  const std::int32_t curves = EditWraps::kCurveMask;
  const struct {
    const char* what;
    std::vector<std::int32_t> points;
    const std::int32_t* mask;
    Edges edges;
  } cases[] = {
      {"a joint ends two segments", {1}, nullptr, {{0, 0, 0}, {0, 0, 1}}},
      {"each edge once, model order", {3, 2, 2}, nullptr, {{0, 0, 1}, {1, 0, 0}}},
      {"quad corners", {5}, nullptr, {{2, 0, 0}, {2, 0, 1}}},
      {"the mask leaves the quad out", {5, 0}, &curves, {{0, 0, 0}}},
      {"inner control points end nothing", {9, 10}, nullptr, {}},
      {"indices naming no point", {-1, 12, 400}, nullptr, {}},
      {"cubic ends", {11}, nullptr, {{3, 0, 0}}},
  };
  for (const auto& c : cases) {
    DynamicArray<std::int32_t> points;
    for (std::int32_t p : c.points) points.Add(p);
    DynamicArray<EdgTopo> out;
    out.Add(EdgTopo{7, 7, 7});
    MinimizeWraps::CollectEndPointEdges(*m, points, c.mask, out);
    EXPECT_EQ(EdgeTuples(out), c.edges) << c.what;
  }
}

}  // namespace
