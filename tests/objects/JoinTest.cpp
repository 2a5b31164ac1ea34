// The join operation: which stages run, how curves are chained, the
// tolerance rule, the cuts of the intersection stage, the assigned rebuild
// and the undo record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/IntCell.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "geom/Vpt.h"
#include "model/CloneWrapNurbs.h"
#include "model/NurbsCache.h"
#include "model/VaultObj.h"
#include "objects/JoinNurbs.h"
#include "ops/ModelFixtures.h"
#include "options/OptionEnums.h"

namespace {

using V3 = curvefix::V3;
using Seg = Seg3<double>;
using Poly = std::vector<V3>;

// The tolerance as the option block stores it: 1e-5 as a float.
constexpr double kSingleTol = 9.999999747378752e-06;

// Curves through model points shared by exact position, so that pieces
// drawn end to end meet in one point; closed ones end on their start.
struct Plan {
  std::vector<Poly> curves;
  std::vector<bool> closed;
};

std::unique_ptr<Nurbs> Build(const Plan& plan) {
  auto m = std::make_unique<Nurbs>();
  std::map<std::tuple<double, double, double>, std::int32_t> ids;
  auto id = [&](const V3& p) {
    auto key = std::make_tuple(p.x, p.y, p.z);
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    const std::int32_t i = opsfix::AddPoint(*m, p);
    ids[key] = i;
    return i;
  };
  for (std::size_t c = 0; c < plan.curves.size(); ++c) {
    const Poly& pts = plan.curves[c];
    const bool closed = c < plan.closed.size() && plan.closed[c];
    Container<Seg> segs;
    const std::size_t n = closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < n; ++i)
      segs.Append(curvefix::Line(*m, id(pts[i]), id(pts[(i + 1) % pts.size()])));
    m->elements.Append(new NurbsCurve(m.get(), segs, closed));
  }
  return m;
}

// A curve's corner positions in order (for a closed one without the repeat
// of its start).
Poly Corners(const Element& e) {
  Poly out;
  const auto& segs = static_cast<const BaseCurve&>(e).GetSegments();
  for (const Seg* s : segs) {
    V3 p{0, 0, 0};
    s->GetControlPoint(p, 0);
    out.push_back(p);
  }
  if (!e.IsClosed() && segs.GetCount() > 0) {
    V3 p{0, 0, 0};
    segs[segs.GetCount() - 1]->GetControlPoint(p, segs[segs.GetCount() - 1]->GetPointCount() - 1);
    out.push_back(p);
  }
  return out;
}

std::string Text(const Poly& p) {
  std::string s;
  for (const V3& v : p) s += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
  return s;
}

// The stage switches "IntCur", "MergePnt" and "JoinCur".
struct Stages {
  int intCur, mergePnt, joinCur;
};

void SetStages(JoinOpt& opt, Stages s) {
  opt.MemberValue<IntCell>(JoinOpt::kIntCur)->Set(s.intCur);
  opt.MemberValue<IntCell>(JoinOpt::kMergePnt)->Set(s.mergePnt);
  opt.MemberValue<IntCell>(JoinOpt::kJoinCur)->Set(s.joinCur);
}

// The test main registers every class.
using JoinOperation = ::testing::Test;

// Stages, and the curves of the result (corner positions, closed flag) in
// result order.
TEST_F(JoinOperation, ChainsAsTheRulesSay) {
  struct Case {
    const char* name;
    Plan plan;
    Stages stages;
    std::int32_t kindMask;
    bool intStage, mergeStage, joinStage;
    std::vector<Poly> curves;
    std::vector<bool> closed;
  };
  const V3 o{0, 0, 0}, x1{1, 0, 0}, x2{2, 0, 0}, y1{0, 1, 0}, d1{-1, -1, 0};
  const Case cases[] = {
      {"both stages off: nothing built", {{{o, x1}, {x1, x2}}, {}}, {0, 0, 1}, -1, false,
       false, false, {}, {}},
      {"no curve edge: no join stage", {{{o, x1}, {x1, x2}}, {}}, {0, 1, 1},
       1 << kTypeQuad, false, true, false, {}, {}},
      {"three ends at one point: no chain through it",
       {{{x1, o}, {o, y1}, {o, d1}}, {}}, {0, 1, 1}, -1, false, true, true,
       {{x1, o}, {o, y1}, {o, d1}}, {false, false, false}},
      {"a closed curve stays alone (its seam is two ends)",
       {{{o, d1}, {o, x1, {1, 1, 0}, y1}}, {false, true}}, {0, 1, 1}, -1, false, true,
       true, {{o, d1}, {o, x1, {1, 1, 0}, y1}}, {false, true}},
      {"A's end on B's end: B forward, then A reversed", {{{o, x1}, {x2, x1}}, {}},
       {0, 1, 1}, -1, false, true, true, {{x2, x1, o}}, {false}},
      {"head to tail keeps both forward", {{{o, x1}, {x1, x2}}, {}}, {0, 1, 1}, -1, false,
       true, true, {{o, x1, x2}}, {false}},
      {"an all-reversed chain is turned", {{{x1, x2}, {o, x1}}, {}}, {0, 1, 1}, -1, false,
       true, true, {{o, x1, x2}}, {false}},
      {"pieces closing a loop give a closed curve",
       {{{o, x1}, {x1, {1, 1, 0}}, {{1, 1, 0}, y1, o}}, {}}, {0, 1, 1}, -1, false, true,
       true, {{o, x1, {1, 1, 0}, y1}}, {true}},
      {"a curve of several segments crossing itself is cut",
       {{{o, x2, {2, 1, 0}, {1, 1, 0}, {1, -1, 0}}}, {}}, {1, 1, 1}, -1, true, true, true,
       {{o, x1}, {x1, x2, {2, 1, 0}, {1, 1, 0}}, {x1, {1, -1, 0}}}, {false, true, false}},
      {"crossing curves are cut, four ends at the crossing; a curve nothing reaches is kept",
       {{{{-1, 0, 0}, x1}, {{0, -1, 0}, y1}, {{5, 5, 0}, {6, 5, 0}}}, {}}, {1, 0, 1}, -1, true,
       false, true, {{{-1, 0, 0}, o}, {o, x1}, {{0, -1, 0}, o}, {o, y1}, {{5, 5, 0}, {6, 5, 0}}},
       {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto src = Build(c.plan);
    // One quad off the curves, for the element-kind case.
    if (c.kindMask != -1) {
      const std::int32_t a = opsfix::AddPoint(*src, {5, 5, 0}), b = opsfix::AddPoint(*src, {6, 5, 0});
      const std::int32_t q = opsfix::AddPoint(*src, {6, 6, 0}), d = opsfix::AddPoint(*src, {5, 6, 0});
      opsfix::AddQuad(*src, a, b, q, d);
    }
    const std::int32_t mask = c.kindMask;
    JoinOpt opt;
    SetStages(opt, c.stages);
    JoinNurbs op(*src, &mask, opt);
    EXPECT_EQ(op.intStage.Get() != nullptr, c.intStage);
    EXPECT_EQ(op.mergeStage.Get() != nullptr, c.mergeStage);
    EXPECT_EQ(op.joinStage.Get() != nullptr, c.joinStage);
    EXPECT_TRUE(op.edges.GetCount() == 0);
    Nurbs* result = op.GetResultStage();
    ASSERT_NE(result, nullptr);
    if (!c.intStage && !c.mergeStage) {
      EXPECT_EQ(result, &op);
      EXPECT_EQ(op.elements.GetCount(), 0);
      EXPECT_EQ(op.GetOwnedResult(), nullptr);
      // Written back, the object keeps its whole model.
      ASSERT_TRUE(op.HasSource());
      EXPECT_EQ(op.GetSource(), src.get());
      std::unique_ptr<Nurbs> written(CloneWrapNurbs(op));
      EXPECT_EQ(written->elements.GetCount(), src->elements.GetCount());
      continue;
    }
    EXPECT_TRUE(op.HasSource());
    EXPECT_EQ(op.GetSource(), src.get());
    std::vector<Poly> got;
    std::vector<bool> closed;
    std::int32_t segments = 0;
    for (const Element* e : result->elements) {
      if (e->GetTypeId() != kTypeNurbsCurve) continue;
      got.push_back(Corners(*e));
      closed.push_back(e->IsClosed());
      segments += static_cast<const BaseCurve*>(e)->GetSegmentCount();
    }
    if (c.kindMask != -1) {
      // Only the quad was listed: the merge keeps it alone.
      EXPECT_EQ(got.size(), 0u);
      EXPECT_EQ(result->elements.GetCount(), 1);
      continue;
    }
    ASSERT_EQ(got.size(), c.curves.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(Text(got[i]), Text(c.curves[i])) << i;
      EXPECT_EQ(closed[i], c.closed[i]) << i;
    }
    // Every segment came from a listed one and is listed again.
    const auto* last = static_cast<const EtpNurbs*>(result);
    EXPECT_EQ(last->resultEdges.GetCount(), segments);
    if (const JoinEtpNurbs* join = op.joinStage.Get()) {
      EXPECT_EQ(join->joinedCurves.GetCount(), static_cast<std::int32_t>(c.curves.size()));
    }
  }
}

// The joined curve runs on one set of points: neighbours share their model
// point, and the result's points are the source's corners.
TEST_F(JoinOperation, JoinedSegmentsShareTheirJoints) {
  auto src = Build({{{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 1, 0}}}, {}});
  JoinOpt opt;
    SetStages(opt, {0, 1, 1});
  JoinNurbs op(*src, nullptr, opt);
  Nurbs* r = op.GetResultStage();
  ASSERT_EQ(r->elements.GetCount(), 1);
  const auto& segs = static_cast<const BaseCurve*>(r->elements[0])->GetSegments();
  ASSERT_EQ(segs.GetCount(), 3);
  for (std::int32_t k = 0; k + 1 < 3; ++k)
    EXPECT_EQ(segs[k]->GetPoint(1)->index, segs[k + 1]->GetPoint(0)->index) << k;
  EXPECT_EQ(r->points.GetCount(), 4);
  // Two marks per joint.
  EXPECT_EQ(op.joinStage.Get()->jointMarks.GetCount(), 4);
}

// The joined curve takes the material of the chain's first piece, which is
// not the curve the chain was started from when the chain was turned. (The
// cut and merge stages write their curves without a material, so the stage
// is run alone here.)
TEST_F(JoinOperation, MaterialOfTheFirstPiece) {
  auto src = Build({{{{1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}, {}});
  src->elements[0]->matI = 4;
  src->elements[1]->matI = 7;
  DynamicArray<EdgTopo> all;
  src->CollectEdgTopo(all, nullptr);
  JoinEtpNurbs stage(*src, all);
  stage.Join(*src);
  ASSERT_EQ(stage.elements.GetCount(), 1);
  EXPECT_EQ(Text(Corners(*stage.elements[0])), Text({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(stage.elements[0]->matI, 7);
}

// "ThreshType" 0 and 1 with "ThreshVal" 0 give the float 1e-5; 1 with a
// positive value gives that value, which the merge then uses.
TEST_F(JoinOperation, ToleranceRule) {
  struct Case {
    int type;
    double val;
    double tol;
    double gap;
    std::int32_t curves;
  };
  const Case cases[] = {
      {0, 1e-3, kSingleTol, 5e-6, 1},
      {1, 0.0, kSingleTol, 5e-6, 1},
      {1, 0.0, kSingleTol, 5e-4, 2},
      {1, -1.0, kSingleTol, 5e-6, 1},
      {1, 1e-3, 1e-3, 5e-4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.val) + " " +
                 std::to_string(c.gap));
    auto src = Build({{{{0, 0, 0}, {1, 0, 0}}, {{1 + c.gap, 0, 0}, {2, 0, 0}}}, {}});
    JoinOpt opt;
    SetStages(opt, {1, 1, 1});
    *opt.MemberValue<ec_MergeThresh>(JoinOpt::kThreshType)->ValuePtr() = c.type;
    opt.MemberValue<DblCell>(JoinOpt::kThreshVal)->Set(c.val);
    JoinNurbs op(*src, nullptr, opt);
    std::uint64_t want = 0, got = 0;
    std::memcpy(&want, &c.tol, sizeof want);
    std::memcpy(&got, &op.tolerance, sizeof got);
    EXPECT_EQ(got, want);
    ASSERT_NE(op.intStage.Get(), nullptr);
    EXPECT_EQ(op.intStage.Get()->tolerance, c.tol);
    EXPECT_EQ(op.GetResultStage()->elements.GetCount(), c.curves);
  }
}

// The intersection stage's cuts against the plain double visit: every
// ordered pair of curves (a curve with itself included), every pair of
// segments whose boxes meet, each segment also with itself.
TEST_F(JoinOperation, SingleVisitCutsEqualTheDoubleVisit) {
  std::vector<Poly> curves = {
      {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, -1, 0}},  // crosses itself
      {{-1, 1, 0}, {5, 1, 0}},
      {{1, -2, 0}, {1, 3, 0}, {3, 3, 0}, {3, -2, 0}},
      {{-1, -1, 0}, {5, 3, 0}},
      {{0, 0.5, 0}, {4, 0.5, 0}},
  };
  auto src = Build({curves, {}});
  opsfix::Circle(*src, 2, 1, 1.5);
  const double tol = kSingleTol;
  DynamicArray<EdgTopo> all;
  src->CollectEdgTopo(all, nullptr);
  IntEtpNurbs stage(*src, all, tol);
  stage.Intersect();

  // The reference: fresh records over the same curves.
  const std::int32_t n = src->elements.GetCount();
  Container<CutCurve> recs;
  for (std::int32_t e = 0; e < n; ++e) {
    auto* r = new CutCurve;
    r->curve = static_cast<BaseCurve*>(src->elements[e]);
    const std::int32_t s = r->curve->GetSegmentCount();
    for (std::int32_t k = 0; k < s; ++k)
      r->edges.Append(new SegCutEdg<double>(r->curve->EditSegments()[k]));
    recs.Append(r);
  }
  NewPntCnt counter;
  auto meet = [tol](const Box3<double>& a, const Box3<double>& b) {
    for (int k = 0; k < 3; ++k)
      if (a.min[k] - tol > b.max[k] || b.min[k] - tol > a.max[k]) return false;
    return true;
  };
  for (std::int32_t a = 0; a < n; ++a)
    for (std::int32_t b = 0; b < n; ++b) {
      if (!meet(recs[a]->curve->box, recs[b]->curve->box)) continue;
      for (SegCutEdg<double>* sa : recs[a]->edges) {
        if (!meet(sa->seg->box, recs[b]->curve->box)) continue;
        for (SegCutEdg<double>* sb : recs[b]->edges)
          if (meet(sb->seg->box, sa->seg->box)) sa->Intersect(counter, *sb, tol);
      }
    }
  std::int32_t total = 0;
  for (std::int32_t e = 0; e < n; ++e) {
    const CutCurve* mine = stage.cutCurves[e];
    ASSERT_NE(mine, nullptr) << e;
    for (std::int32_t k = 0; k < recs[e]->edges.GetCount(); ++k) {
      const auto& want = recs[e]->edges[k]->cuts;
      const SegCutEdg<double>* edge = k < mine->edges.GetCount() ? mine->edges[k] : nullptr;
      const std::int32_t have = edge != nullptr ? edge->cuts.GetCount() : 0;
      ASSERT_EQ(have, want.GetCount()) << e << " " << k;
      for (std::int32_t i = 0; i < have; ++i) {
        EXPECT_EQ(edge->cuts[i].param, want[i].param) << e << " " << k << " " << i;
        EXPECT_EQ(edge->cuts[i].point.x, want[i].point.x);
        EXPECT_EQ(edge->cuts[i].point.y, want[i].point.y);
      }
      total += have;
    }
  }
  // The crossings the plan was drawn with are there: the self crossing at
  // (2, 0), and more.
  EXPECT_GT(total, 20);
  EXPECT_LE(stage.newPoints.count, counter.count);
}

using Edges = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;

Edges EdgeTuples(const DynamicArray<EdgTopo>& list) {
  Edges out;
  for (const EdgTopo& e : list) out.emplace_back(e.elemI, e.loopI, e.edgI);
  return out;
}

// Curves A (0,0)-(1,0)-(2,0) (points 0-2) and B (2,0)-(3,0) (point 3) meet
// end to end; C (10,0)-(11,0) (points 4, 5) lies apart; element 3 is a quad
// (points 6-9); element 4 a cubic (points 10-13, inner control points 11 and
// 12). Numbered as loaded: every point is its own origin.
std::unique_ptr<Nurbs> SelectionModel() {
  auto m = std::make_unique<Nurbs>();
  for (const V3& p : std::initializer_list<V3>{{0, 0, 0},
                                               {1, 0, 0},
                                               {2, 0, 0},
                                               {3, 0, 0},
                                               {10, 0, 0},
                                               {11, 0, 0},
                                               {5, 5, 0},
                                               {6, 5, 0},
                                               {6, 6, 0},
                                               {5, 6, 0},
                                               {20, 0, 0},
                                               {21, 1, 0},
                                               {22, 1, 0},
                                               {23, 0, 0}})
    opsfix::AddPoint(*m, p);
  using curvefix::Line;
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 2, 3)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 4, 5)}, false).release());
  opsfix::AddQuad(*m, 6, 7, 8, 9);
  m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 10, 11, 12, 13)}, false).release());
  NurbsCache::NumberAsLoaded(*m);
  return m;
}

// The three selection constructors: the edges handed to the first stage,
// and the selection left for the object.
TEST_F(JoinOperation, SelectionConstructors) {
  enum From { kElems, kPnts, kEdges };
  struct Case {
    const char* name;
    From from;
    std::vector<std::int32_t> indices;
    Edges edges;
    std::int32_t mask;  // -1: no mask
    Edges staged;
    // Elements: the result element count; points: the selected positions in
    // result order; edges: the number of result edges.
    std::int32_t resultCount;
    std::vector<V3> points;
  };
  const Case cases[] = {
      {"elements in list order, the quad masked out", kElems, {1, 3, 0}, {}, 3,
       {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, 1, {}},
      {"elements naming nothing are passed over", kElems, {-1, 2, 99}, {}, 3, {{2, 0, 0}}, 1, {}},
      {"points: every edge through a listed point, model order", kPnts, {3, 1, -4, 1000, 1}, {}, 3,
       {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0, {{1, 0, 0}, {3, 0, 0}}},
      {"points: an inner control point takes its edge", kPnts, {11}, {}, 3, {{4, 0, 0}}, 0,
       {{21, 1, 0}}},
      {"points: only on a masked element", kPnts, {6}, {}, 3, {}, 0, {}},
      {"edges in list order, bad and masked ones passed over", kEdges, {},
       {{1, 0, 0}, {0, 0, 1}, {9, 0, 0}, {0, 5, 0}, {0, 0, 7}, {-1, 0, 0}, {3, 0, 0}}, 3,
       {{1, 0, 0}, {0, 0, 1}}, 2, {}},
      {"edges without a mask take a surface edge", kEdges, {}, {{3, 0, 2}}, -1, {{3, 0, 2}}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto src = SelectionModel();
    JoinOpt opt;
    DynamicArray<std::int32_t> indices;
    for (std::int32_t i : c.indices) indices.Add(i);
    DynamicArray<EdgTopo> edges;
    for (const auto& [e, l, k] : c.edges) edges.Add(EdgTopo{e, l, k});
    const std::int32_t* mask = c.mask == -1 ? nullptr : &c.mask;
    std::unique_ptr<JoinNurbs> op;
    if (c.from == kEdges)
      op = std::make_unique<JoinNurbs>(*src, mask, edges, opt);
    else
      op = std::make_unique<JoinNurbs>(
          *src, mask, c.from == kElems ? JoinNurbs::IndexKind::kElements : JoinNurbs::IndexKind::kPoints,
          indices, opt);
    ASSERT_NE(op->FirstStage(), nullptr);
    EXPECT_EQ(EdgeTuples(op->FirstStage()->edges), c.staged);
    EXPECT_EQ(op->tolerance, kSingleTol);
    EXPECT_TRUE(op->edges.GetCount() == 0);
    const Nurbs& result = *op->GetResultStage();
    Cell* sel = op->GetOwnedResult();
    ASSERT_NE(sel, nullptr);
    if (c.from == kElems) {
      ASSERT_EQ(sel->ClassId(), DArElemICell::kClassId);
      const auto& got = static_cast<DArElemICell*>(sel)->array;
      EXPECT_EQ(result.elements.GetCount(), c.resultCount);
      ASSERT_EQ(got.GetCount(), result.elements.GetCount());
      for (std::int32_t i = 0; i < got.GetCount(); ++i) EXPECT_EQ(got[i], i);
    } else if (c.from == kEdges) {
      ASSERT_EQ(sel->ClassId(), DArEtpCell::kClassId);
      const auto& got = static_cast<DArEtpCell*>(sel)->array;
      EXPECT_EQ(got.GetCount(), c.resultCount);
      EXPECT_EQ(EdgeTuples(got), EdgeTuples(op->LastStage()->resultEdges));
    } else {
      ASSERT_EQ(sel->ClassId(), DArPntICell::kClassId);
      const auto& got = static_cast<DArPntICell*>(sel)->array;
      ASSERT_EQ(got.GetCount(), static_cast<std::int32_t>(c.points.size()));
      for (std::int32_t k = 0; k < got.GetCount(); ++k) {
        if (k > 0) {
          EXPECT_LT(got[k - 1], got[k]);
        }
        ASSERT_TRUE(got[k] >= 0 && got[k] < result.points.GetCount());
        const Pnt<double>& p = result.points.points[got[k]];
        EXPECT_EQ(Text({{p.x, p.y, p.z}}), Text({c.points[k]})) << k;
      }
    }
  }
}

// Without any stage the object is handed its whole model back, and the
// selection names the same elements and edges of it.
TEST_F(JoinOperation, SelectionConstructorsWithoutStages) {
  auto src = SelectionModel();
  JoinOpt opt;
  SetStages(opt, {0, 0, 1});
  const std::int32_t curves = 3;
  DynamicArray<std::int32_t> list;
  list.Add(0);
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{1, 0, 0});
  edges.Add(EdgTopo{7, 0, 0});
  JoinNurbs byElements(*src, &curves, JoinNurbs::IndexKind::kElements, list, opt);
  JoinNurbs byPoints(*src, &curves, JoinNurbs::IndexKind::kPoints, list, opt);
  JoinNurbs byEdges(*src, &curves, edges, opt);
  for (JoinNurbs* op : {&byElements, &byPoints, &byEdges}) {
    EXPECT_EQ(op->LastStage(), nullptr);
    ASSERT_TRUE(op->HasSource());
    EXPECT_EQ(op->GetSource(), src.get());
    std::unique_ptr<Nurbs> written(CloneWrapNurbs(*op));
    EXPECT_EQ(written->elements.GetCount(), src->elements.GetCount());
    EXPECT_EQ(written->points.GetCount(), src->points.GetCount());
  }
  auto* elems = static_cast<DArElemICell*>(byElements.GetOwnedResult());
  ASSERT_NE(elems, nullptr);
  EXPECT_EQ(std::vector<std::int32_t>(elems->array.begin(), elems->array.end()),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  auto* kept = static_cast<DArEtpCell*>(byEdges.GetOwnedResult());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(EdgeTuples(kept->array), (Edges{{1, 0, 0}}));
  EXPECT_EQ(byPoints.GetOwnedResult(), nullptr);
}

// Assigned inputs and a rebuild give what the constructor gives; a second
// rebuild replaces the stages.
TEST_F(JoinOperation, AssignAndRebuild) {
  auto src = Build({{{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {1, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}}, {}});
  JoinOpt opt;
    SetStages(opt, {1, 1, 1});
  JoinNurbs made(*src, nullptr, opt);
  // Built by the constructor: a rebuild has no assigned source and keeps it.
  made.Rebuild();
  ASSERT_NE(made.LastStage(), nullptr);
  EXPECT_EQ(made.GetResultStage()->elements.GetCount(), 2);
  EXPECT_EQ(made.Status(), EditStatus::kBuilt);

  JoinNurbs op;
  op.Rebuild();
  EXPECT_EQ(op.GetResultStage(), &op);
  EXPECT_EQ(op.Status(), EditStatus::kNoSource);
  DArEtpCell list;
  src->CollectEdgTopo(list.array, nullptr);
  op.ProcessObj(src.get());
  // A second model does not replace the first.
  auto other = Build({{{{7, 7, 0}, {8, 8, 0}}}, {}});
  op.ProcessObj(other.get());
  op.ProcessObj(&list);
  op.ProcessObj(&opt);
  EXPECT_EQ(op.edges.GetCount(), 3);
  op.tolerance = opt.Tolerance();
  op.Rebuild();
  ASSERT_NE(op.LastStage(), nullptr);
  EXPECT_EQ(op.LastStage(), op.joinStage.Get());
  EXPECT_EQ(op.FirstStage(), op.intStage.Get());
  const JoinEtpNurbs* before = op.joinStage.Get();
  ASSERT_EQ(op.GetResultStage()->elements.GetCount(), made.GetResultStage()->elements.GetCount());
  for (std::int32_t i = 0; i < op.GetResultStage()->elements.GetCount(); ++i)
    EXPECT_EQ(Text(Corners(*op.GetResultStage()->elements[i])),
              Text(Corners(*made.GetResultStage()->elements[i])));
  // Records naming nothing the source holds are passed over.
  list.array.Add(EdgTopo{99, 0, 0});
  list.array.Add(EdgTopo{0, 3, 0});
  list.array.Add(EdgTopo{1, 0, 7});
  list.array.Add(EdgTopo{-1, -1, -1});
  op.ProcessObj(&list);
  op.Rebuild();
  EXPECT_EQ(op.GetResultStage()->elements.GetCount(), made.GetResultStage()->elements.GetCount());
  // Only the first edge listed: the other curves stay out of the cut stage.
  list.array.SetCount(1);
  op.ProcessObj(&list);
  op.Rebuild();
  EXPECT_NE(op.joinStage.Get(), nullptr);
  EXPECT_EQ(op.intStage.Get()->elements.GetCount(), 1);
  (void)before;
}

// The undo record: with stages the first stage's edges, source and the
// last result; without, an empty edge list and no models.
TEST_F(JoinOperation, UndoRecord) {
  auto src = Build({{{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}}, {}});
  for (int merge : {1, 0}) {
    SCOPED_TRACE(merge);
    JoinOpt opt;
    SetStages(opt, {0, merge, 1});
    JoinNurbs op(*src, nullptr, opt);
    std::unique_ptr<VaultObj> v(op.NewVaultObj());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tolerance, kSingleTol);
    EXPECT_EQ(v->operationClass, JoinNurbs::kClassId);
    EXPECT_EQ(v->optionsClass, JoinOpt::kClassId);
    ASSERT_NE(v->holders[0].Get(), nullptr);
    EXPECT_EQ(v->selectionClass, DArEtpCell::kClassId);
    const auto* list = static_cast<const DArEtpCell*>(v->holders[1].Get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->array.GetCount(), merge ? 2 : 0);
    EXPECT_EQ(v->holders[3].Get() != nullptr, merge == 1);
    const auto* result = static_cast<const Nurbs*>(v->holders[4].Get());
    EXPECT_EQ(result != nullptr, merge == 1);
    if (result != nullptr) {
      EXPECT_EQ(result->elements.GetCount(), 1);
    }
    if (merge == 0) {
      EXPECT_EQ(op.GetSourceElements().GetCount(), 0);
      EXPECT_EQ(op.GetSourcePoints().GetCount(), 0);
    }
  }
}

// The marks: a cross at every cut point, a line along each joint mark, and
// the unlisted segments of the join stage's listed curves; a frame places
// them.
TEST_F(JoinOperation, Annotations) {
  {
    auto src = Build({{{{-1, 0, 0}, {1, 0, 0}}, {{0, -1, 0}, {0, 1, 0}}}, {}});
    DynamicArray<EdgTopo> all;
    src->CollectEdgTopo(all, nullptr);
    IntEtpNurbs stage(*src, all, kSingleTol);
    stage.Intersect();
    RecordingVpt vpt;
    const CSys<double> moved({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});
    stage.DrawAnnotations(vpt, &moved);
    // One cut on each segment, three lines of 6 pixels (0.1) either side.
    const std::vector<std::string> cross = {"Line3D 9.4 0 0 10.6 0 0 | 3",
                                            "Line3D 10 -0.6 0 10 0.6 0 | 3",
                                            "Line3D 10 0 -0.6 10 0 0.6 | 3"};
    std::vector<std::string> want = cross;
    want.insert(want.end(), cross.begin(), cross.end());
    EXPECT_EQ(vpt.calls, want);
  }
  {
    // Curve 0 of two segments with only the first listed; curve 1 runs on.
    auto src = Build({{{{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, {{0, 0, 0}, {-2, 0, 0}}}, {}});
    DynamicArray<EdgTopo> list;
    list.Add(EdgTopo{0, 0, 0});
    list.Add(EdgTopo{1, 0, 0});
    JoinEtpNurbs stage(*src, list);
    stage.Join(*src);
    ASSERT_EQ(stage.jointMarks.GetCount(), 2);
    RecordingVpt vpt;
    stage.DrawAnnotations(vpt, nullptr);
    RecordingVpt unlisted;
    static_cast<const BaseCurve*>(src->elements[0])->GetSegments()[1]->DrawStyled(unlisted, 40, 1, 3,
                                                                                 nullptr, nullptr);
    ASSERT_FALSE(unlisted.calls.empty());
    // The chain end (curve 0's start, reversed) and curve 1's start, each
    // 10 pixels (1.0) along its curve away from the joint.
    std::vector<std::string> want = {"Line3D 0 0 0 1 0 0 | 3", "Line3D 0 0 0 -1 0 0 | 3"};
    want.insert(want.end(), unlisted.calls.begin(), unlisted.calls.end());
    EXPECT_EQ(vpt.calls, want);
    // Listed: curve 1's segment and the first of curve 0.
    EXPECT_EQ(stage.resultEdges.GetCount(), 2);
  }
}

TEST_F(JoinOperation, RegisteredUnderItsTag) {
  const ClassEntry* e = ClassRegistry::Find(ClassIdOf("JOINNURBD"));
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name(), "JOINNURBD");
  EXPECT_EQ(e->parentId, ClassIdOf("EDITNURBD"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(JoinNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), JoinNurbs::kClassId);
  EXPECT_EQ(static_cast<JoinNurbs*>(made.get())->SinceVersion(), 2020.0);
  // The stages report their base's class.
  IntEtpNurbs i;
  JoinEtpNurbs j;
  EXPECT_EQ(i.ClassId(), ClassIdOf("ETPNURBD"));
  EXPECT_EQ(j.ClassId(), ClassIdOf("ETPNURBD"));
}

}  // namespace
