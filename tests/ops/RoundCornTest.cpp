// Corner rounding: the record check, the grouping and assembly of loops,
// faces, annotations and the snapshot. The tests play the round executor:
// records in element order, corners in segment order, the tolerance 1e-5 as
// a float, and the selection, model and options assigned in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ModelFixtures.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/TestCrc.h"
#include "element/CurSurface.h"
#include "geom/GeomConst.h"
#include "geom/RecordingVpt.h"
#include "model/VaultObj.h"
#include "ops/RoundCornNurbs.h"
#include "ops/RoundLoop.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"

namespace {

using opsfix::V3;

// Element 0 the closed square, 1 the open polyline of three lines, 2 a face
// with a square hole, 3 a bicubic patch.
std::unique_ptr<Nurbs> Mixed() {
  auto m = std::make_unique<Nurbs>();
  opsfix::RoundSquare(*m);
  opsfix::ThreeLines(*m);
  opsfix::Face(*m, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                    {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}}});
  opsfix::AddPatch(*m, opsfix::PointGrid(*m, 4, 4, 20), 3, 3);
  return m;
}

using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

TEST(RoundCornerRecords, KeepOnlyCornersOfTheSourceSortedOnce) {
  auto m = Mixed();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    PtParam record;
    bool kept;
  } rows[] = {
      {"curve corner", {0, 0, 2, 0, 1}, true},
      {"closed curve segment 0", {0, 0, 0, 0, 1}, true},
      {"open curve segment 1", {1, 0, 1, 0, 1}, true},
      {"face hole corner", {2, 1, 3, 0, 1}, true},
      {"open curve segment 0", {1, 0, 0, 0, 1}, false},
      {"element below 0", {-1, 0, 1, 0, 1}, false},
      {"element past the model", {4, 0, 1, 0, 1}, false},
      {"freeform face", {3, 0, 1, 0, 1}, false},
      {"loop past the curve", {0, 1, 1, 0, 1}, false},
      {"loop past the face", {2, 2, 1, 0, 1}, false},
      {"negative loop", {2, -1, 1, 0, 1}, false},
      {"segment past the loop", {0, 0, 4, 0, 1}, false},
      {"negative segment", {0, 0, -1, 0, 1}, false},
      {"inner point", {0, 0, 1, 1, 1}, false},
      {"point past the segment", {0, 0, 1, 7, 1}, false},
      {"NaN value", {0, 0, 1, 0, nan}, false},
      {"infinite value", {0, 0, 1, 0, inf}, false},
  };
  for (const auto& row : rows) {
    DynamicArray<PtParam> in, out;
    in.Add(row.record);
    CheckCornerRecords(out, in, *m);
    EXPECT_EQ(out.GetCount(), row.kept ? 1 : 0) << row.what;
  }

  // Out of order and repeated: sorted by (element, loop, segment), the first
  // record of a corner kept.
  DynamicArray<PtParam> in, out;
  for (const PtParam& r : {PtParam{2, 1, 0, 0, 1}, PtParam{0, 0, 3, 0, 2}, PtParam{2, 0, 2, 0, 3},
                           PtParam{0, 0, 0, 0, 4}, PtParam{0, 0, 3, 0, 5}, PtParam{1, 0, 2, 0, 6},
                           PtParam{2, 0, 2, 0, 7}})
    in.Add(r);
  CheckCornerRecords(out, in, *m);
  std::vector<Key> keys;
  std::vector<double> values;
  for (const PtParam& r : out) {
    keys.emplace_back(r.element, r.loop, r.segment);
    values.push_back(r.value);
  }
  EXPECT_EQ(keys, (std::vector<Key>{{0, 0, 0}, {0, 0, 3}, {1, 0, 2}, {2, 0, 2}, {2, 1, 0}}));
  EXPECT_EQ(values, (std::vector<double>{4, 2, 6, 3, 1}));
}

// The round executor's part: one operation over src with the records, the
// tolerance 1e-5 as a float, and an option block it links to.
struct Rounding {
  Rounding(Nurbs& src, const std::vector<PtParam>& records, std::int32_t mode,
           double blendScale = 1.0, std::int32_t limits = 1) {
    RoundValOpt* rv = opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
    rv->MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(mode);
    rv->MemberValue<DblCell>(RoundValOpt::kBlendScale)->value = blendScale;
    rv->MemberValue<ec_RoundLimit>(RoundValOpt::kLimits)->Set(limits);
    for (const PtParam& r : records) sel.corners.Add(r);
    op.tolerance = kDefaultTolerance;
    op.ProcessObj(&sel);
    op.ProcessObj(&src);
    op.ProcessObj(&opt);
    op.Rebuild();
  }
  RoundOpt opt;
  Pt0ParamSel sel;
  RoundCornNurbs op;
};

V3 Start(const Seg3<double>& s) {
  V3 p;
  s.GetControlPoint(p, 0);
  return p;
}
V3 End(const Seg3<double>& s) {
  V3 p;
  s.GetControlPoint(p, s.GetPointCount() - 1);
  return p;
}
bool Near(const V3& a, const V3& b, double tol = 1e-9) {
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

const Container<Seg3<double>>& Segs(const Element* e) {
  return static_cast<const NurbsCurve*>(e)->GetSegments();
}

// Each segment's ends, in order.
std::vector<std::pair<V3, V3>> EndsOf(const Element* e) {
  std::vector<std::pair<V3, V3>> out;
  for (const Seg3<double>* s : Segs(e)) out.emplace_back(Start(*s), End(*s));
  return out;
}

// Consecutive segments end and start on one result point (closed: also the
// last and the first).
bool SharesJoints(const Container<Seg3<double>>& segs, bool closed) {
  const std::int32_t n = segs.GetCount();
  for (std::int32_t k = 0; k + (closed ? 0 : 1) < n; ++k) {
    const Seg3<double>& a = *segs[k];
    const Seg3<double>& b = *segs[(k + 1) % n];
    const PRef<double>* e = a.GetPoint(a.GetPointCount() - 1);
    const PRef<double>* s = b.GetPoint(0);
    if (e == nullptr || s == nullptr || e->index < 0 || e->index != s->index) return false;
  }
  return true;
}

// Every reference of the result names a result point at its own position.
void ExpectRefsOnTheirPoints(Nurbs& r, const char* what) {
  for (Element* e : r.elements) {
    ForEachPointRef(*e, [&](PRef<double>& ref) {
      ASSERT_GE(ref.index, 0) << what;
      ASSERT_LT(ref.index, r.points.GetCount()) << what;
      const Pnt<double>& p = r.points.points[ref.index];
      EXPECT_TRUE(Near(V3{p.x, p.y, p.z}, ref.Pos(), 1e-12))
          << what << ": point " << ref.index << " at " << p.x << " " << p.y;
    });
  }
}

std::vector<std::int32_t> Consumed(RoundCornNurbs& op) {
  const DynamicArray<std::int32_t>& c = op.GetSourceElements();
  return std::vector<std::int32_t>(c.begin(), c.end());
}

std::vector<Key> Keys(const DynamicArray<EdgTopo>& edges) {
  std::vector<Key> out;
  for (const EdgTopo& e : edges) out.emplace_back(e.elemI, e.loopI, e.edgI);
  return out;
}

TEST(RoundCornNurbs, IdentityAndFactory) {
  EXPECT_EQ(RoundCornNurbs::kClassId, TestCrc64We("RCORNNURBD"));
  EXPECT_EQ(RoundCornNurbs::kParentClassId, TestCrc64We("EDITNURBD"));
  EXPECT_STREQ(ClassRegistry::GetName(RoundCornNurbs::kClassId), "RCORNNURBD");
  std::unique_ptr<Cell> made(ClassRegistry::Create(RoundCornNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), RoundCornNurbs::kClassId);
  EXPECT_EQ(made->SinceVersion(), 2020.0);
}

TEST(RoundCornNurbs, ClosedSquareGivesEightSegmentsInLoopOrder) {
  Nurbs m;
  opsfix::RoundSquare(m);
  Rounding r(m, {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 2, 0, 1}, {0, 0, 3, 0, 1}}, 0);
  ASSERT_EQ(r.op.elements.GetCount(), 1);
  const Element* c = r.op.elements[0];
  ASSERT_EQ(c->GetTypeId(), kTypeNurbsCurve);
  EXPECT_TRUE(c->IsClosed());
  const std::vector<std::pair<V3, V3>> expected = {{{0, 3, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}},
                                                   {{1, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {4, 1, 0}},
                                                   {{4, 1, 0}, {4, 3, 0}}, {{4, 3, 0}, {3, 4, 0}},
                                                   {{3, 4, 0}, {1, 4, 0}}, {{1, 4, 0}, {0, 3, 0}}};
  const auto ends = EndsOf(c);
  ASSERT_EQ(ends.size(), expected.size());
  for (std::size_t k = 0; k < ends.size(); ++k) {
    EXPECT_TRUE(Near(ends[k].first, expected[k].first)) << "segment " << k;
    EXPECT_TRUE(Near(ends[k].second, expected[k].second)) << "segment " << k;
  }
  EXPECT_EQ(Keys(r.op.newEdges), (std::vector<Key>{{0, 0, 1}, {0, 0, 3}, {0, 0, 5}, {0, 0, 7}}));
  for (std::int32_t k : {1, 3, 5, 7}) {
    EXPECT_NE(Segs(c)[k]->tag0 & RoundCornNurbs::kCornerSegFlag, 0) << k;
    EXPECT_EQ(Segs(c)[k]->GetPointCount(), 4) << k;
  }
  EXPECT_TRUE(SharesJoints(Segs(c), true));
  ExpectRefsOnTheirPoints(r.op, "square");
  EXPECT_EQ(Consumed(r.op), std::vector<std::int32_t>{0});
  // Each of the four sides copied once, shared by the corners at its ends.
  EXPECT_EQ(r.op.pool.GetCount(), 4);
}

TEST(RoundCornNurbs, OpenPolylineGivesItsFourPieces) {
  Nurbs m;
  opsfix::ThreeLines(m);
  Rounding r(m, {{0, 0, 1, 0, 1}}, 0);
  ASSERT_EQ(r.op.elements.GetCount(), 1);
  const std::vector<std::pair<V3, V3>> expected = {{{0, 0, 0}, {3, 0, 0}},
                                                   {{3, 0, 0}, {4, 1, 0}},
                                                   {{4, 1, 0}, {4, 4, 0}},
                                                   {{4, 4, 0}, {8, 4, 0}}};
  const auto ends = EndsOf(r.op.elements[0]);
  ASSERT_EQ(ends.size(), expected.size());
  for (std::size_t k = 0; k < ends.size(); ++k) {
    EXPECT_TRUE(Near(ends[k].first, expected[k].first)) << "segment " << k;
    EXPECT_TRUE(Near(ends[k].second, expected[k].second)) << "segment " << k;
  }
  EXPECT_FALSE(r.op.elements[0]->IsClosed());
  EXPECT_TRUE(SharesJoints(Segs(r.op.elements[0]), false));
  EXPECT_EQ(Keys(r.op.newEdges), (std::vector<Key>{{0, 0, 1}}));
}

// With a counter per loop the second curve's new points took the first
// curve's numbers, and so their positions.
TEST(RoundCornNurbs, EveryLoopKeepsItsOwnNewPoints) {
  Nurbs m;
  opsfix::RoundSquare(m);
  opsfix::RoundSquare(m, 10, 0);
  Rounding two(m, {{0, 0, 1, 0, 1}, {1, 0, 3, 0, 1}}, 0);
  ASSERT_EQ(two.op.elements.GetCount(), 2);
  EXPECT_EQ(two.op.loops.GetCount(), 2);
  EXPECT_EQ(Consumed(two.op), (std::vector<std::int32_t>{0, 1}));
  ExpectRefsOnTheirPoints(two.op, "two curves");
  // The second curve: sides 0 and 1, then the cut side 2, the arc, side 3.
  EXPECT_TRUE(Near(Start(*Segs(two.op.elements[1])[3]), V3{11, 4, 0}));
  EXPECT_TRUE(Near(End(*Segs(two.op.elements[1])[3]), V3{10, 3, 0}));

  // Two corners of one element: one loop, consumed once.
  Rounding one(m, {{0, 0, 0, 0, 1}, {0, 0, 2, 0, 1}}, 1);
  EXPECT_EQ(Consumed(one.op), std::vector<std::int32_t>{0});
  EXPECT_EQ(one.op.loops.GetCount(), 1);

  // A face's outer loop and its hole, both rounded.
  Nurbs f;
  opsfix::Face(f, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                   {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}}});
  Rounding face(f, {{0, 0, 1, 0, 1}, {0, 1, 2, 0, 1}}, 0);
  ASSERT_EQ(face.op.elements.GetCount(), 1);
  const Element* e = face.op.elements[0];
  ASSERT_EQ(e->GetTypeId(), kTypeCurSurface);
  EXPECT_EQ(e->LoopCount(), 2);
  EXPECT_EQ(e->EdgeCount(0), 5);
  EXPECT_EQ(e->EdgeCount(1), 5);
  ExpectRefsOnTheirPoints(face.op, "face");
  // Every point once: per loop 3 kept corners and 4 new points (the
  // tangent points and the arc's two inner control points).
  EXPECT_EQ(face.op.points.GetCount(), 14);
  EXPECT_EQ(Consumed(face.op), std::vector<std::int32_t>{0});
}

TEST(RoundCornNurbs, QuadCornerGivesACurvedFaceOrAChamferedIsland) {
  Nurbs m;
  for (const V3& p : {V3{0, 0, 0}, V3{4, 0, 0}, V3{4, 4, 0}, V3{0, 4, 0}}) opsfix::AddPoint(m, p);
  opsfix::AddQuad(m, 0, 1, 2, 3);
  Rounding round(m, {{0, 0, 1, 0, 1}}, 0);
  ASSERT_EQ(round.op.elements.GetCount(), 1);
  EXPECT_EQ(round.op.elements[0]->GetTypeId(), kTypeCurSurface);
  EXPECT_EQ(round.op.elements[0]->EdgeCount(0), 5);
  Rounding chamfer(m, {{0, 0, 1, 0, 1}}, 1);
  ASSERT_EQ(chamfer.op.elements.GetCount(), 1);
  EXPECT_EQ(chamfer.op.elements[0]->GetTypeId(), kTypePolygonIsland);
  EXPECT_EQ(chamfer.op.elements[0]->EdgeCount(0), 5);
  EXPECT_EQ(Consumed(chamfer.op), std::vector<std::int32_t>{0});
}

// An L-shaped island whose loop starts at its reflex corner keeps facing
// its way in every mode, whether the rounded loop then starts at a convex
// corner (corner 0 rounded) or still at the reflex one (corner 2 rounded).
TEST(RoundCornNurbs, FaceStartingAtAReflexCornerKeepsItsSide) {
  const std::vector<V3> ell{{2, 2, 0}, {2, 4, 0}, {0, 4, 0}, {0, 0, 0}, {4, 0, 0}, {4, 2, 0}};
  for (bool clockwise : {false, true}) {
    std::vector<V3> loop = ell;
    if (clockwise) std::reverse(loop.begin() + 1, loop.end());
    Nurbs m;
    opsfix::Face(m, {loop});
    const double area = opsfix::FaceArea(*m.elements[0]);
    ASSERT_NEAR(std::abs(area), 12, 1e-12);
    for (std::int32_t mode : {0, 1, 2}) {
      for (std::int32_t corner : {0, 2}) {
        Rounding r(m, {{0, 0, corner, 0, 0.5}}, mode);
        ASSERT_EQ(r.op.elements.GetCount(), 1);
        const double got = opsfix::FaceArea(*r.op.elements[0]);
        EXPECT_GT(got * area, 0) << clockwise << " mode " << mode << " corner " << corner;
        EXPECT_NEAR(std::abs(got), 12, 0.5) << clockwise << " mode " << mode;
      }
    }
  }
}

TEST(RoundCornNurbs, ValuesBelowTheToleranceRepeatTheSource) {
  Nurbs m;
  opsfix::RoundSquare(m);
  Rounding r(m, {{0, 0, 0, 0, 5e-6}, {0, 0, 2, 0, 5e-6}}, 0);
  ASSERT_EQ(r.op.elements.GetCount(), 1);
  // The same closed curve, starting with the side before the first corner.
  auto ends = EndsOf(m.elements[0]);
  std::rotate(ends.begin(), ends.begin() + 3, ends.end());
  EXPECT_EQ(EndsOf(r.op.elements[0]), ends);
  EXPECT_TRUE(r.op.elements[0]->IsClosed());
  EXPECT_EQ(r.op.newEdges.GetCount(), 0);
  EXPECT_EQ(r.op.points.GetCount(), 4);
}

// The loop of one closed segment: the piece between the tangent points,
// then the corner segment, on one shared pool copy.
TEST(RoundCornNurbs, OneSegmentClosedCurveGivesOnePieceAndItsCorner) {
  auto m = curvefix::Model({{0, 0, 0}, {10, -5, 0}, {10, 5, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 0)}, true).release());
  Rounding r(*m, {{0, 0, 0, 0, 1}}, 2);
  EXPECT_EQ(r.op.pool.GetCount(), 1);
  ASSERT_EQ(r.op.elements.GetCount(), 1);
  const Container<Seg3<double>>& segs = Segs(r.op.elements[0]);
  ASSERT_EQ(segs.GetCount(), 2);
  EXPECT_EQ(segs[0]->tag0 & RoundCornNurbs::kCornerSegFlag, 0);
  EXPECT_NE(segs[1]->tag0 & RoundCornNurbs::kCornerSegFlag, 0);
  EXPECT_TRUE(SharesJoints(segs, true));
  EXPECT_EQ(Keys(r.op.newEdges), (std::vector<Key>{{0, 0, 1}}));
}

// Records from a stream: out of range, out of order, repeated and on a
// freeform face. The bad ones go, the rest round as if the executor had
// made them, and the freeform face is not consumed.
TEST(RoundCornNurbs, BadRecordsAreDroppedAndTheRestSorted) {
  auto m = Mixed();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Rounding messy(*m,
                 {{2, 1, 1, 0, 1},
                  {3, 0, 1, 0, 1},
                  {0, 0, 2, 0, 1},
                  {0, 7, 0, 0, 1},
                  {9, 0, 0, 0, 1},
                  {0, 0, 0, 0, 1},
                  {1, 0, 0, 0, 1},
                  {0, 0, 2, 0, 9},
                  {1, 0, 1, 0, nan},
                  {0, 0, -3, 0, 1},
                  {2, 0, 3, 0, 1}},
                 0);
  Rounding clean(*m, {{0, 0, 0, 0, 1}, {0, 0, 2, 0, 1}, {2, 0, 3, 0, 1}, {2, 1, 1, 0, 1}}, 0);
  EXPECT_EQ(Consumed(messy.op), (std::vector<std::int32_t>{0, 2}));
  ASSERT_EQ(messy.op.elements.GetCount(), clean.op.elements.GetCount());
  for (std::int32_t i = 0; i < clean.op.elements.GetCount(); ++i) {
    EXPECT_EQ(messy.op.elements[i]->GetTypeId(), clean.op.elements[i]->GetTypeId()) << i;
    EXPECT_EQ(messy.op.elements[i]->LoopCount(), clean.op.elements[i]->LoopCount()) << i;
  }
  EXPECT_EQ(EndsOf(messy.op.elements[0]), EndsOf(clean.op.elements[0]));
  ExpectRefsOnTheirPoints(messy.op, "messy");
}

TEST(RoundCornNurbs, RebuildingAgainGivesTheSameResult) {
  Nurbs m;
  opsfix::RoundSquare(m);
  opsfix::ThreeLines(m);
  Rounding r(m, {{0, 0, 1, 0, 1}, {0, 0, 3, 0, 0.5}, {1, 0, 2, 0, 1}}, 0);
  const auto first0 = EndsOf(r.op.elements[0]);
  const auto first1 = EndsOf(r.op.elements[1]);
  const std::int32_t points = r.op.points.GetCount();
  const auto edges = Keys(r.op.newEdges);
  r.op.Rebuild();
  ASSERT_EQ(r.op.elements.GetCount(), 2);
  EXPECT_EQ(EndsOf(r.op.elements[0]), first0);
  EXPECT_EQ(EndsOf(r.op.elements[1]), first1);
  EXPECT_EQ(r.op.points.GetCount(), points);
  EXPECT_EQ(Keys(r.op.newEdges), edges);
  EXPECT_EQ(Consumed(r.op), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(r.op.corners.GetCount(), 3);

  // Without options or source nothing is made or consumed.
  RoundCornNurbs bare;
  bare.ProcessObj(&m);
  bare.Rebuild();
  EXPECT_EQ(bare.elements.GetCount(), 0);
  EXPECT_EQ(bare.GetSourceElements().GetCount(), 0);
}

TEST(RoundCornNurbs, AssignReplacesTheSelectionAndRelinksTheOptions) {
  RoundCornNurbs op;
  Pt0ParamSel a, b;
  a.corners.Add(PtParam{0, 0, 1, 0, 1});
  a.corners.Add(PtParam{0, 0, 2, 0, 1});
  b.corners.Add(PtParam{1, 0, 1, 0, 2});
  op.ProcessObj(&a);
  op.ProcessObj(&b);
  EXPECT_TRUE(op.selection.IsEqual(b));

  RoundOpt first, second;
  op.ProcessObj(&first);
  EXPECT_EQ(op.options.Get(), &first);
  op.ProcessObj(&second);
  EXPECT_EQ(op.options.Get(), &second);
  op.ProcessObj(&second);
  EXPECT_EQ(op.options.Get(), &second);

  // A model binds as the source; a second one does not replace it.
  Nurbs m, other;
  opsfix::RoundSquare(m);
  op.ProcessObj(&m);
  op.ProcessObj(&other);
  EXPECT_EQ(op.GetSource(), &m);
}

TEST(RoundCornNurbs, AnnotationsMarkTheEffectiveTangentPoints) {
  Nurbs m;
  opsfix::ThreeLines(m);
  // Blend legs of 3 on the shared side of length 4 overlap; rule 1 cuts both
  // to its middle (4, 2).
  Rounding r(m, {{0, 0, 1, 0, 3}, {0, 0, 2, 0, 3}}, 2);
  RecordingVpt vpt;
  const CSys<double> frame(V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, V3{10, 20, 0});
  r.op.DrawAnnotations(vpt, &frame);
  RecordingVpt expected;
  expected.DrawPoint3D(V3{11, 20, 0}, 2, 3);
  expected.DrawPoint3D(V3{14, 22, 0}, 3, 3);
  expected.DrawPoint3D(V3{14, 22, 0}, 3, 3);
  expected.DrawPoint3D(V3{17, 24, 0}, 2, 3);
  EXPECT_EQ(vpt.calls, expected.calls);
}

TEST(RoundCornNurbs, SnapshotHoldsOptionsSelectionSourceAndResult) {
  Nurbs m;
  opsfix::RoundSquare(m);
  Rounding r(m, {{0, 0, 1, 0, 1}}, 0);
  std::unique_ptr<VaultObj> v(r.op.NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->operationClass, TestCrc64We("RCORNNURBD"));
  EXPECT_EQ(v->tolerance, kDefaultTolerance);
  EXPECT_EQ(v->optionsClass, RoundOpt::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  EXPECT_NE(v->holders[0].Get(), &r.opt);
  EXPECT_EQ(v->holders[0].Get()->ClassId(), RoundOpt::kClassId);
  EXPECT_EQ(v->selectionClass, Pt0ParamSel::kClassId);
  ASSERT_NE(v->holders[1].Get(), nullptr);
  EXPECT_TRUE(v->holders[1].Get()->IsEqual(r.sel));
  const auto* src = static_cast<const Nurbs*>(v->holders[3].Get());
  const auto* res = static_cast<const Nurbs*>(v->holders[4].Get());
  ASSERT_NE(src, nullptr);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(EndsOf(src->elements[0]), EndsOf(m.elements[0]));
  EXPECT_EQ(EndsOf(res->elements[0]), EndsOf(r.op.elements[0]));

  // Unlinked: no options.
  RoundCornNurbs bare;
  std::unique_ptr<VaultObj> w(bare.NewVaultObj());
  EXPECT_EQ(w->holders[0].Get(), nullptr);
  EXPECT_EQ(w->optionsClass, 0u);
}

// The model with every point moved by the frame, point ids kept.
std::unique_ptr<Nurbs> Moved(const Nurbs& m, const CSys<double>& f) {
  auto out = std::make_unique<Nurbs>();
  for (const Pnt<double>& p : m.points.points) {
    const V3 q = f.ToGlobal(V3{p.x, p.y, p.z});
    out->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  }
  for (const Element* e : m.elements) out->elements.Append(e->NewTransformed(out.get(), f, 1));
  return out;
}

// b is a moved by f: same elements, loops and edges, control points moved.
void ExpectMovedAlike(const Nurbs& a, const Nurbs& b, const CSys<double>& f, double tol,
                      const std::string& what) {
  ASSERT_EQ(a.elements.GetCount(), b.elements.GetCount()) << what;
  for (std::int32_t i = 0; i < a.elements.GetCount(); ++i) {
    const Element& ea = *a.elements[i];
    const Element& eb = *b.elements[i];
    ASSERT_EQ(ea.GetTypeId(), eb.GetTypeId()) << what;
    ASSERT_EQ(ea.LoopCount(), eb.LoopCount()) << what;
    for (std::int32_t l = 0; l < ea.LoopCount(); ++l) {
      ASSERT_EQ(ea.EdgeCount(l), eb.EdgeCount(l)) << what;
      for (std::int32_t k = 0; k < ea.EdgeCount(l); ++k) {
        std::unique_ptr<Seg3<double>> sa(ea.NewEdgeSeg(EdgTopo{i, l, k}));
        std::unique_ptr<Seg3<double>> sb(eb.NewEdgeSeg(EdgTopo{i, l, k}));
        ASSERT_TRUE(sa && sb) << what;
        ASSERT_EQ(sa->GetPointCount(), sb->GetPointCount()) << what;
        for (int j = 0; j < sa->GetPointCount(); ++j) {
          V3 pa, pb;
          sa->GetControlPoint(pa, j);
          sb->GetControlPoint(pb, j);
          EXPECT_TRUE(Near(f.ToGlobal(pa), pb, tol))
              << what << ": element " << i << " loop " << l << " edge " << k << " point " << j;
        }
      }
    }
  }
}

// A random rotation about a random axis, then a shift of up to 100.
CSys<double> RandomMotion(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  V3 axis{u(rng), u(rng), u(rng)};
  axis = axis * (1 / std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z));
  const double a = 3.14159265358979323846 * u(rng), c = std::cos(a), s = std::sin(a);
  auto rotate = [&](const V3& v) {
    const V3 k = axis;
    const double d = k.x * v.x + k.y * v.y + k.z * v.z;
    const V3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return v * c + cross * s + k * (d * (1 - c));
  };
  return CSys<double>(rotate(V3{1, 0, 0}), rotate(V3{0, 1, 0}), rotate(V3{0, 0, 1}),
                      V3{100 * u(rng), 100 * u(rng), 100 * u(rng)});
}

TEST(RoundCornNurbs, CommutesWithRigidMotions) {
  struct Case {
    const char* what;
    std::unique_ptr<Nurbs> model;
    std::vector<PtParam> records;
  };
  std::vector<Case> cases;
  {
    auto m = std::make_unique<Nurbs>();
    opsfix::RoundSquare(*m);
    opsfix::ThreeLines(*m);
    cases.push_back({"curves",
                     std::move(m),
                     {{0, 0, 0, 0, 0.5},
                      {0, 0, 1, 0, 0.5},
                      {0, 0, 2, 0, 3},
                      {0, 0, 3, 0, 0.5},
                      {1, 0, 1, 0, 0.7},
                      {1, 0, 2, 0, 0.7}}});
  }
  {
    auto m = std::make_unique<Nurbs>();
    opsfix::Face(*m, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                      {{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}}});
    cases.push_back({"face", std::move(m), {{0, 0, 1, 0, 0.5}, {0, 1, 2, 0, 0.5}}});
  }
  cases.push_back({"lines and arcs", opsfix::HalfDisc(3), {{0, 0, 0, 0, 0.5}, {0, 0, 2, 0, 0.5}}});

  std::mt19937 rng(20261218);
  for (const Case& c : cases) {
    for (std::int32_t mode : {0, 1, 2}) {
      Rounding still(*c.model, c.records, mode, 0.7);
      for (int trial = 0; trial < 3; ++trial) {
        const CSys<double> f = RandomMotion(rng);
        auto moved = Moved(*c.model, f);
        Rounding r(*moved, c.records, mode, 0.7);
        ExpectMovedAlike(still.op, r.op, f, 1e-9 * 100,
                         std::string(c.what) + " mode " + std::to_string(mode));
      }
    }
  }
}

}  // namespace
