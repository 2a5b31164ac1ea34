// The edge fillet's vertex stages: rings around the vertices, rail ends
// merged across unrounded edges, face corner curves, corner patches, linked
// fillets and end caps, and the boundary references and patch builders
// under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/BSeg3.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "model/EtpParamSel.h"
#include "ops/CornerPatch.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/ModelFixtures.h"
#include "ops/REdg.h"
#include "ops/RPnt.h"
#include "ops/RoundEdgNurbs.h"
#include "ops/RoundRun.h"
#include "ops/SegRef.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "surface/BezierSurface.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Rail = EdgRail<double>;

using roundfix::Coincide;
using roundfix::Collapsed;
using roundfix::ControlPoint;
using roundfix::kClose;
using roundfix::OpenEdges;

using roundfix::EdgeBetween;

// The edges between the point pairs, each with one value at all its
// control points.
std::unique_ptr<EtpParamSel> PairSelection(const Nurbs& m,
                                           const std::vector<std::pair<int, int>>& pairs,
                                           const std::vector<double>& values) {
  std::vector<EdgTopo> edges;
  std::vector<std::vector<double>> runs;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const EdgTopo t = EdgeBetween(m, pairs[i].first, pairs[i].second);
    edges.push_back(t);
    const std::int32_t n = t.elemI >= 0 ? m.elements[t.elemI]->EdgeUniquePointCount(t) : 0;
    runs.push_back(std::vector<double>(n, values[i]));
  }
  auto sel = std::make_unique<EtpParamSel>();
  opsfix::FillEdgeRuns(*sel, edges, runs);
  return sel;
}

// A rebuilt rounding of the edges between the point pairs, and the views
// of its records the corner checks take.
struct RoundRun : roundfix::RoundRun {
  RoundRun(std::unique_ptr<Nurbs> m, const std::vector<std::pair<int, int>>& pairs,
           const std::vector<double>& values, std::int32_t mode = 0)
      : RoundRun(PairSelection(*m, pairs, values), std::move(m), mode) {}

  const REdg& Record(std::int32_t i) const { return *static_cast<const REdg*>(op->edgeRecords[i]); }
  // The record whose curve runs between source points p and q.
  const REdg* RecordBetween(std::int32_t p, std::int32_t q) const {
    for (const ShaEdg<double>* s : op->edgeRecords) {
      const auto* e = static_cast<const REdg*>(s);
      const Seg* c = e != nullptr ? e->curve.Get() : nullptr;
      if (c == nullptr) continue;
      const std::int32_t a = c->GetPoint(0)->index, b = c->GetPoint(c->GetPointCount() - 1)->index;
      if ((a == p && b == q) || (a == q && b == p)) return e;
    }
    return nullptr;
  }
  // The end edge of record e's fillet at end k (1 the curve's end), as the
  // result holds it.
  const Seg* FilletEnd(const REdg& e, std::int32_t k) const {
    if (e.fillets.count <= 0) return nullptr;
    const std::int32_t i = k == 1 ? e.fillets.first + e.fillets.count - 1 : e.fillets.first;
    if (i < 0 || i >= op->elements.GetCount()) return nullptr;
    return op->elements[i]->GetEdgeSeg(EdgTopo{i, 0, k == 1 ? 1 : 3});
  }
  const Element* Patch(const RPnt& v) const {
    return v.patch >= 0 && v.patch < op->elements.GetCount() ? op->elements[v.patch] : nullptr;
  }

 private:
  // The model is taken only after the selection was made from it.
  RoundRun(std::unique_ptr<EtpParamSel> sel, std::unique_ptr<Nurbs>&& m, std::int32_t mode)
      : roundfix::RoundRun(std::move(m), std::move(sel), mode) {
    op->Rebuild();
  }
};

// The Bezier segment of free control points.
Seg* Bezier(const std::vector<V3>& points) {
  auto* s = new BSeg3<double>();
  const int n = static_cast<int>(points.size());
  s->SetPointCount(n);
  for (int i = 0; i < n; ++i) s->GetPointRef(i)->SetFree(points[i]);
  s->GetKnotsRef()->SetBezier(n - 1, 0, 1);
  s->UpdateBounds();
  return s;
}

// The collapsed edges of a surface, and its edges that coincide with seg.
std::vector<std::int32_t> CollapsedEdges(const Element& e) {
  std::vector<std::int32_t> out;
  for (std::int32_t j = 0; j < e.EdgeCount(0); ++j) {
    const Seg* s = e.GetEdgeSeg(EdgTopo{-1, 0, j});
    if (s != nullptr && Collapsed(*s)) out.push_back(j);
  }
  return out;
}
std::int32_t EdgeOn(const Element& e, const Seg& seg) {
  for (std::int32_t j = 0; j < e.EdgeCount(0); ++j) {
    const Seg* s = e.GetEdgeSeg(EdgTopo{-1, 0, j});
    if (s != nullptr && !Collapsed(*s) && Coincide(*s, seg, kClose)) return j;
  }
  return -1;
}

// The 10-unit box: corner c has x = 10 when c & 1, y = 10 when c & 2 and
// z = 10 when c & 4; corner 0
// is the origin, corner 4 the top corner above it.
std::unique_ptr<Nurbs> TenBox() {
  return opsfix::Box({0, 0, 0}, {10, 10, 10});
}

// --- the corner table ------------------------------------------------------

TEST(FilletCorners, EveryKindOfVertexClosesOrLeavesItsHole) {
  struct Case {
    const char* what;
    std::unique_ptr<Nurbs> (*model)();
    std::vector<std::pair<int, int>> edges;
    std::vector<double> values;
    std::int32_t vertex;
    // Sides of the vertex's patch (0: none) and whether a corner curve is
    // made there.
    int patchSides;
    bool cornerCurve;
    // Open edges of the whole result: fillet ends left at the vertex.
    std::size_t open;
  };
  const Case cases[] = {
      {"three equal values at a box corner",
       TenBox,
       {{0, 1}, {0, 2}, {0, 4}},
       {1, 1, 1},
       0,
       3,
       false,
       0},
      {"a larger vertical value", TenBox, {{4, 5}, {4, 6}, {0, 4}}, {1, 1, 2}, 4, 4, true, 0},
      {"two of three edges", TenBox, {{4, 5}, {4, 6}}, {1, 1}, 4, 0, false, 0},
      {"one edge", TenBox, {{4, 5}}, {1}, 4, 0, false, 0},
      {"a pyramid apex",
       opsfix::SquarePyramid,
       {{0, 4}, {1, 4}, {2, 4}, {3, 4}},
       {1, 1, 1, 1},
       4,
       4,
       false,
       0},
      {"five edges",
       [] { return opsfix::Pyramid(5); },
       {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}},
       {1, 1, 1, 1, 1},
       5,
       0,
       false,
       5},
  };
  for (const Case& c : cases) {
    RoundRun r(c.model(), c.edges, c.values);
    const RPnt* v = r.op->vertices[c.vertex];
    ASSERT_NE(v, nullptr) << c.what;
    EXPECT_EQ(v->HasCornerCurve(), c.cornerCurve) << c.what;
    const Element* patch = r.Patch(*v);
    if (c.patchSides == 0) {
      EXPECT_EQ(patch, nullptr) << c.what;
    } else {
      ASSERT_NE(patch, nullptr) << c.what;
      EXPECT_GE(patch->GetTypeId(), kTypeBezierSurface) << c.what;
      EXPECT_EQ(CollapsedEdges(*patch).size(), static_cast<std::size_t>(4 - c.patchSides))
          << c.what;
      // The cross curves between the rails stay for drawing.
      EXPECT_GT(v->patchCurves.GetCount(), 0) << c.what;
    }
    const std::vector<EdgTopo> open = OpenEdges(*r.op);
    EXPECT_EQ(open.size(), c.open) << c.what;
    // What stays open are the fillet ends at the vertex.
    for (const EdgTopo& t : open) {
      const Seg* s = r.op->elements[t.elemI]->GetEdgeSeg(t);
      bool atVertex = false;
      for (const FwdEdgI& f : v->ring) {
        const Seg* end = r.FilletEnd(r.Record(f.edgeI), f.reversed);
        atVertex = atVertex || (end != nullptr && Coincide(*s, *end, kClose));
      }
      EXPECT_TRUE(atVertex) << c.what;
    }
  }
}

TEST(FilletCorners, ABoxRoundedOnEveryEdgeComesBackClosed) {
  for (std::int32_t mode : {kCornerRound, kCornerChamfer, kCornerBlend}) {
    auto m = TenBox();
    const std::vector<EdgTopo> edges = roundfix::UniqueEdges(*m);
    roundfix::RoundRun r(std::move(m), edges, std::vector<std::vector<double>>(12, {1, 1}), mode);
    r.op->Rebuild();
    int quads = 0, surfaces = 0;
    for (const Element* e : r.op->elements) {
      quads += e->GetTypeId() == kTypeQuad ? 1 : 0;
      surfaces += e->GetTypeId() >= kTypeBezierSurface ? 1 : 0;
    }
    EXPECT_EQ(quads, 6) << mode;
    EXPECT_EQ(surfaces, 12 + 8) << mode;
    for (const ShaEdg<double>* s : r.op->edgeRecords)
      EXPECT_EQ(static_cast<const REdg*>(s)->fillets.count, 1) << mode;
    ASSERT_EQ(r.op->vertices.GetFilledCount(), 8);
    for (const RPnt* v : r.op->vertices) {
      ASSERT_GE(v->patch, 0) << mode << " " << v->point;
      EXPECT_EQ(CollapsedEdges(*r.op->elements[v->patch]).size(), 1u) << mode;
    }
    EXPECT_TRUE(OpenEdges(*r.op).empty()) << mode;
    EXPECT_EQ(roundfix::ResultFaults(*r.op), "") << mode;
  }
}

TEST(FilletCorners, ThreeEqualValuesMeetInOneThreeSidedPatch) {
  RoundRun r(TenBox(), {{0, 1}, {0, 2}, {0, 4}}, {1, 1, 1});
  const RPnt& v = *r.op->vertices[0];
  ASSERT_EQ(v.ring.GetCount(), 3);
  // The rails of all three edges end together at the corner.
  for (const FwdEdgI& f : v.ring) {
    const REdg& e = r.Record(f.edgeI);
    ASSERT_EQ(e.bRailRange.count, 1);
    ASSERT_EQ(e.aRailRange.count, 1);
    const Rail& b = e.bRails[e.bRailRange.first];
    const Rail& a = e.aRails[e.aRailRange.first];
    EXPECT_EQ(f.reversed == 1 ? b.endClass : b.startClass, 3);
    EXPECT_EQ(f.reversed == 1 ? a.endClass : a.startClass, 3);
  }
  // All three junctions are right angles: the first one, where ring entry
  // 0's end section meets entry 1's, is the collapsed side.
  const Seg* s0 = r.FilletEnd(r.Record(v.ring[0].edgeI), v.ring[0].reversed);
  const Seg* s1 = r.FilletEnd(r.Record(v.ring[1].edgeI), v.ring[1].reversed);
  ASSERT_NE(s0, nullptr);
  ASSERT_NE(s1, nullptr);
  V3 junction{kUnset, 0, 0};
  for (int i : {0, s0->GetPointCount() - 1})
    for (int j : {0, s1->GetPointCount() - 1})
      if (Length(ControlPoint(*s0, i) - ControlPoint(*s1, j)) < kClose)
        junction = ControlPoint(*s0, i);
  ASSERT_NE(junction.x, kUnset);
  const Element* patch = r.Patch(v);
  ASSERT_NE(patch, nullptr);
  const std::vector<std::int32_t> collapsed = CollapsedEdges(*patch);
  ASSERT_EQ(collapsed.size(), 1u);
  const Seg* side = patch->GetEdgeSeg(EdgTopo{v.patch, 0, collapsed[0]});
  EXPECT_LT(Length(ControlPoint(*side, 0) - junction), kClose);
  // The other three sides are the fillets' end sections.
  for (const FwdEdgI& f : v.ring) {
    const Seg* end = r.FilletEnd(r.Record(f.edgeI), f.reversed);
    ASSERT_NE(end, nullptr);
    EXPECT_GE(EdgeOn(*patch, *end), 0);
  }
}

TEST(FilletCorners, ALargerVerticalValueRoundsTheTopFaceCorner) {
  // Corner 4 at (0, 0, 10): the top edges toward corners 5 and 6 at 1, the
  // vertical edge at 2. In the top face both top rails reach past the
  // side faces' rails and meet at (1, 1, 10).
  RoundRun r(TenBox(), {{4, 5}, {4, 6}, {0, 4}}, {1, 1, 2});
  const RPnt& v = *r.op->vertices[4];
  for (std::int32_t far : {5, 6}) {
    const REdg* e = r.RecordBetween(4, far);
    ASSERT_NE(e, nullptr);
    const std::int32_t k = e->curve.Get()->GetPoint(0)->index == 4 ? 0 : 1;
    for (int side = 0; side < 2; ++side) {
      const DynamicArray<Rail>& rails = side == 0 ? e->bRails : e->aRails;
      const Interval range = side == 0 ? e->bRailRange : e->aRailRange;
      ASSERT_EQ(range.count, 1);
      const Rail& rail = rails[range.first];
      const Seg& s = *e->railSegs[rail.segment];
      const bool top = std::abs(ControlPoint(s, 0).z - 10) < kClose;
      EXPECT_EQ(k == 1 ? rail.endClass : rail.startClass, top ? 0 : 1) << far << side;
      // The top rails now end at their cross feet, where the curve starts.
      if (top) {
        EXPECT_EQ(k == 1 ? rail.endCorner : rail.startCorner, 1) << far;
      }
    }
  }
  ASSERT_TRUE(v.HasCornerCurve());
  const Seg& curve = *v.cornerCurve.Get();
  const std::vector<V3> ends = {ControlPoint(curve, 0),
                                ControlPoint(curve, curve.GetPointCount() - 1)};
  for (const V3& p : ends) {
    EXPECT_NEAR(p.z, 10, kClose);
    EXPECT_NEAR(std::min(p.x, p.y), 1, kClose);
    EXPECT_NEAR(std::max(p.x, p.y), 2, kClose);
  }
  // A quarter circle of radius 1 about (2, 2, 10).
  V3 mid{0, 0, 0};
  curve.PointAt(mid, curve.MidParam());
  EXPECT_NEAR(Length(mid - V3{2, 2, 10}), 1, 1e-3);
  // The top face's loop carries it.
  bool inserted = false;
  for (std::int32_t i = 0; i < r.op->elements.GetCount(); ++i) {
    const Element& e = *r.op->elements[i];
    if (e.GetTypeId() > kTypeCurSurface) continue;
    for (std::int32_t l = 0; l < e.LoopCount(); ++l)
      for (std::int32_t j = 0; j < e.EdgeCount(l); ++j) {
        const Seg* s = e.GetEdgeSeg(EdgTopo{i, l, j});
        inserted = inserted || (s != nullptr && !s->IsLine() && Coincide(*s, curve, kClose));
      }
  }
  EXPECT_TRUE(inserted);
  const Element* patch = r.Patch(v);
  ASSERT_NE(patch, nullptr);
  EXPECT_TRUE(CollapsedEdges(*patch).empty());
  EXPECT_GE(EdgeOn(*patch, curve), 0);
}

TEST(FilletCorners, ACornerCurveAndAMergedRailEndInOneFace) {
  // The top face's corner at corner 7 is rounded (its vertical edge has
  // the larger value), and at corner 6 the top rail of 6-7 merges with
  // the rail of the vertical 2-6 across the unrounded top edge 4-6: the
  // curve goes into the top face's loop before the merge's edge removal
  // is applied, and the removal still takes the edge it named.
  for (std::int32_t mode : {kCornerRound, kCornerChamfer, kCornerBlend}) {
    RoundRun r(TenBox(), {{6, 7}, {5, 7}, {3, 7}, {2, 6}}, {1, 1, 1.5, 2}, mode);
    const RPnt& v = *r.op->vertices[7];
    ASSERT_TRUE(v.HasCornerCurve()) << mode;
    ASSERT_NE(r.Patch(v), nullptr) << mode;
    EXPECT_EQ(r.Patch(*r.op->vertices[6]), nullptr) << mode;
    EXPECT_TRUE(OpenEdges(*r.op).empty()) << mode << roundfix::Describe(*r.op);
    EXPECT_EQ(roundfix::ResultFaults(*r.op), "") << mode;
  }
}

TEST(FilletCorners, FourFilletsTakeTheOppositePairWithTheLongestEndAsRails) {
  // The apex edge toward base corner i gets values[i]; a larger radius
  // gives a longer end section. Rails are the patch's edges along V (1
  // and 3), cross curves its edges along U.
  for (const std::vector<double>& values :
       {std::vector<double>{1, 2, 1, 1}, std::vector<double>{2, 1, 1, 1},
        std::vector<double>{1, 1, 2, 1}}) {
    RoundRun r(opsfix::SquarePyramid(), {{0, 4}, {1, 4}, {2, 4}, {3, 4}}, values);
    const RPnt& v = *r.op->vertices[4];
    ASSERT_EQ(v.ring.GetCount(), 4);
    const Element* patch = r.Patch(v);
    ASSERT_NE(patch, nullptr) << values[0] << values[1];
    std::int32_t longest = -1;
    double most = 0;
    std::int32_t onEdge[4];
    for (std::int32_t i = 0; i < 4; ++i) {
      const Seg* end = r.FilletEnd(r.Record(v.ring[i].edgeI), v.ring[i].reversed);
      ASSERT_NE(end, nullptr);
      if (end->Length() > most) most = end->Length(), longest = i;
      onEdge[i] = EdgeOn(*patch, *end);
      EXPECT_GE(onEdge[i], 0) << i;
    }
    EXPECT_EQ(onEdge[longest] % 2, 1) << values[0] << values[1] << values[2];
    EXPECT_EQ(onEdge[(longest + 2) % 4] % 2, 1);
    EXPECT_EQ(onEdge[(longest + 1) % 4] % 2, 0);
    EXPECT_TRUE(OpenEdges(*r.op).empty());
  }
}

TEST(FilletCorners, TwoFilletsBesideAnUnroundedEdgeAreLinked) {
  RoundRun r(TenBox(), {{4, 5}, {4, 6}}, {1, 1});
  const RPnt& v = *r.op->vertices[4];
  EXPECT_EQ(r.Patch(v), nullptr);
  const REdg* a = r.RecordBetween(4, 5);
  const REdg* b = r.RecordBetween(4, 6);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto endAt4 = [&](const REdg& e) {
    return r.FilletEnd(e, e.curve.Get()->GetPoint(0)->index == 4 ? 0 : 1);
  };
  const Seg* sa = endAt4(*a);
  const Seg* sb = endAt4(*b);
  ASSERT_NE(sa, nullptr);
  ASSERT_NE(sb, nullptr);
  ASSERT_EQ(sa->GetPointCount(), sb->GetPointCount());
  // The same points, walked against each other.
  const int n = sa->GetPointCount();
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(sa->GetPoint(i)->index, 0);
    EXPECT_EQ(sa->GetPoint(i)->index, sb->GetPoint(n - 1 - i)->index) << i;
  }
  // Their rails met on the vertical edge: the sections end there.
  bool onVertical = false;
  for (int i : {0, n - 1}) {
    const V3 p = ControlPoint(*sa, i);
    onVertical = onVertical || (std::abs(p.x) < kClose && std::abs(p.y) < kClose);
  }
  EXPECT_TRUE(onVertical);
}

// Beside the unrounded edge the two fillets end in one mitre section,
// which must lie on both fillets' cylinders: each fillet of radius 1 stays
// 1 from its axis (the line 1 inside both its faces) over its whole
// surface, the mitre end included. A cubic section bends from the true arc
// by about 3e-4 of the radius.
TEST(FilletCorners, LinkedFilletsStayOnTheirCylinders) {
  RoundRun r(TenBox(), {{4, 5}, {4, 6}}, {1, 1});
  struct Axis {
    int p, q;
    V3 at, along;
  };
  for (const Axis& axis : {Axis{4, 5, {0, 1, 9}, {1, 0, 0}}, Axis{4, 6, {1, 0, 9}, {0, 1, 0}}}) {
    const REdg* e = r.RecordBetween(axis.p, axis.q);
    ASSERT_NE(e, nullptr);
    ASSERT_GT(e->fillets.count, 0) << axis.q;
    double worst = 0;
    for (std::int32_t i = e->fillets.first; i < e->fillets.first + e->fillets.count; ++i) {
      const auto& g = static_cast<const GSur&>(*r.op->elements[i]);
      double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
      GSur::ParamRange(g.knotU, u0, u1);
      GSur::ParamRange(g.knotV, v0, v1);
      for (int a = 0; a <= 8; ++a)
        for (int b = 0; b <= 8; ++b) {
          V3 p{0, 0, 0}, n{0, 0, 0};
          ASSERT_TRUE(g.NormalAt(p, n, u0 + (u1 - u0) * a / 8, v0 + (v1 - v0) * b / 8));
          const V3 w = p - axis.at;
          worst = std::max(worst, std::abs(Length(w - axis.along * Dot(w, axis.along)) - 1));
        }
    }
    EXPECT_LT(worst, 1e-3) << "fillet " << axis.p << "-" << axis.q;
  }
}

// Vertices the rounding leaves open are reported as gaps, the result
// standing: the apex of a pentagonal pyramid (five rounded edges), and the
// end of a single fillet at a freeform face, whose cap lies over the face
// without cutting it. A box corner of three rounded edges closes.
TEST(FilletCorners, VerticesLeftOpenAreReportedAsGaps) {
  {
    auto m = opsfix::Pyramid(5);
    std::vector<std::pair<int, int>> sides;
    for (int i = 0; i < 5; ++i) sides.push_back({i, 5});
    RoundRun r(std::move(m), sides, std::vector<double>(5, 1));
    EXPECT_EQ(r.op->Status(), EditStatus::kGap);
    EXPECT_GT(r.op->elements.GetCount(), 0);
    EXPECT_TRUE(r.op->vertices[5] != nullptr && r.op->vertices[5]->leftOpen);
  }
  {
    RoundRun r(opsfix::PatchCorner(), {{0, 3}}, {1});
    EXPECT_EQ(r.op->Status(), EditStatus::kGap);
    EXPECT_GT(r.op->elements.GetCount(), 0);
  }
  {
    RoundRun r(TenBox(), {{0, 1}, {0, 2}, {0, 4}}, {1, 1, 1});
    EXPECT_EQ(r.op->Status(), EditStatus::kBuilt);
    EXPECT_TRUE(OpenEdges(*r.op).empty());
  }
}

TEST(FilletCorners, ASingleFilletIsCappedInTheFacesBeyondItsEnds) {
  // The top front edge from corner 4 to corner 5: its ends lie in the faces
  // x = 0 and x = 10, which take its end sections into their loops.
  RoundRun r(TenBox(), {{4, 5}}, {1});
  const REdg* e = r.RecordBetween(4, 5);
  ASSERT_NE(e, nullptr);
  for (std::int32_t k = 0; k < 2; ++k) {
    const Seg* end = r.FilletEnd(*e, k);
    ASSERT_NE(end, nullptr);
    const double x = ControlPoint(*end, 0).x;
    int faces = 0;
    for (std::int32_t i = 0; i < r.op->elements.GetCount(); ++i) {
      const Element& f = *r.op->elements[i];
      if (f.GetTypeId() > kTypeCurSurface) continue;
      for (std::int32_t j = 0; j < f.EdgeCount(0); ++j) {
        const Seg* s = f.GetEdgeSeg(EdgTopo{i, 0, j});
        if (s != nullptr && !s->IsLine() && Coincide(*s, *end, kClose)) {
          ++faces;
          EXPECT_NEAR(ControlPoint(*s, 0).x, x, kClose);
        }
      }
    }
    EXPECT_EQ(faces, 1) << k;
  }
  for (const RPnt* v : r.op->vertices) EXPECT_EQ(v->patch, -1);
  EXPECT_TRUE(OpenEdges(*r.op).empty());
}

// --- rings -----------------------------------------------------------------

// The face of record e at end k that the ring's next entry shares.
const SrcShaElem<double>* TowardNext(const REdg& e, std::int32_t k) {
  return k == 1 ? e.backSur : e.frontSur;
}
bool HoldsFace(const REdg& e, const SrcShaElem<double>* f) {
  return f != nullptr && (f == e.frontSur || f == e.backSur);
}
// Each entry's end names the vertex on its record's curve, and entry i's
// face toward the next entry is a face of entry i + 1 (round to the first
// when closed).
void ExpectFanOrder(const RoundRun& r, std::int32_t vertex, bool closed, const char* what) {
  const RPnt& v = *r.op->vertices[vertex];
  const std::int32_t n = v.ring.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const REdg& e = r.Record(v.ring[i].edgeI);
    const Seg& c = *e.curve.Get();
    EXPECT_EQ(c.GetPoint(v.ring[i].reversed == 1 ? c.GetPointCount() - 1 : 0)->index, vertex)
        << what << i;
    if (i + 1 == n && !closed) break;
    const REdg& next = r.Record(v.ring[(i + 1) % n].edgeI);
    EXPECT_TRUE(HoldsFace(next, TowardNext(e, v.ring[i].reversed))) << what << i;
  }
}

TEST(FilletCorners, RingsRunRoundEachVertexInFanOrder) {
  {
    // Every face of the box takes part: three edges around each corner,
    // one closed fan. The source's extra point gets no record.
    auto m = TenBox();
    opsfix::AddPoint(*m, V3{20, 20, 20});
    RoundRun r(std::move(m), {{0, 1}}, {1});
    ASSERT_EQ(r.op->vertices.GetCount(), 9);
    EXPECT_EQ(r.op->vertices[8], nullptr);
    for (std::int32_t p = 0; p < 8; ++p) {
      ASSERT_NE(r.op->vertices[p], nullptr) << p;
      EXPECT_EQ(r.op->vertices[p]->point, p);
      EXPECT_EQ(r.op->vertices[p]->ring.GetCount(), 3) << p;
      ExpectFanOrder(r, p, true, "box corner");
    }
  }
  {
    // The folded sheet's corner on the fold: an open fan from one leaf's
    // free edge over the fold to the other's.
    RoundRun r(opsfix::FoldedSheet(std::acos(0.0)), {{0, 1}}, {1});
    const RPnt& v = *r.op->vertices[0];
    ASSERT_EQ(v.ring.GetCount(), 3);
    EXPECT_EQ(&r.Record(v.ring[1].edgeI), r.RecordBetween(0, 1));
    for (std::int32_t i : {0, 2}) {
      const REdg& e = r.Record(v.ring[i].edgeI);
      EXPECT_TRUE(e.frontSur == nullptr || e.backSur == nullptr) << i;
    }
    ExpectFanOrder(r, 0, false, "sheet");
  }
  {
    // A hexagonal prism rounded on the vertical edge at bottom corner 0:
    // the side faces 2 and 3 (from bottom corners 2 to 4) have no work
    // face, so the vertical edge at corner 3 has no record and stays out.
    RoundRun r(opsfix::Prism(6), {{0, 6}}, {1});
    const RPnt* v = r.op->vertices[3];
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->ring.GetCount(), 2);
    std::vector<const REdg*> got = {&r.Record(v->ring[0].edgeI), &r.Record(v->ring[1].edgeI)};
    EXPECT_EQ(r.RecordBetween(3, 9), nullptr);
    EXPECT_NE(std::find(got.begin(), got.end(), r.RecordBetween(2, 3)), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), r.RecordBetween(3, 4)), got.end());
    ExpectFanOrder(r, 3, false, "prism");
  }
}

// --- hand-made faces and records -------------------------------------------

PntPos<double> Ref(const V3& p, std::int32_t kind, std::int32_t index) {
  PntPos<double> r(p.x, p.y, p.z);
  r.kind = kind;
  r.index = index;
  return r;
}

struct Corner {
  V3 p;
  std::int32_t kind;
  std::int32_t index;
};

Seg* Line(const Corner& a, const Corner& b) {
  auto* s = new LSeg3<double>;
  s->InitLine(Ref(a.p, a.kind, a.index), Ref(b.p, b.kind, b.index));
  s->UpdateBounds();
  return s;
}

// A face of loops of lines through the corners (each loop closed).
CurSurface* LoopFace(Nurbs* owner, const std::vector<std::vector<Corner>>& loops,
                     std::int32_t winding) {
  auto* f = new CurSurface;
  f->nurbs = owner;
  f->winding = winding;
  for (const std::vector<Corner>& corners : loops) {
    Container<Seg> segs;
    for (std::size_t i = 0; i < corners.size(); ++i)
      segs.Append(Line(corners[i], corners[(i + 1) % corners.size()]));
    f->loops.Append(new NurbsCurve(owner, segs, true));
  }
  f->Update();
  return f;
}

TEST(FilletCorners, FindEdgeByEndPointsWalksLoopsInOrder) {
  Nurbs m;
  const Corner a{{0, 0, 0}, 3, 1}, b{{4, 0, 0}, 3, 2}, c{{4, 4, 0}, 0, 3}, d{{0, 4, 0}, 3, 4};
  const Corner e{{1, 1, 0}, 3, 5}, f{{1, 3, 0}, 3, 6}, g{{3, 3, 0}, 3, 2};
  SObject<CurSurface> face(LoopFace(&m, {{a, b, c, d}, {e, f, g}}, 0));
  struct Case {
    const char* what;
    PntPos<double> p, q;
    bool found;
    std::int32_t loop, edge, direction;
  };
  const Case cases[] = {
      {"along the outer loop", Ref(b.p, 3, 2), Ref(c.p, 0, 3), true, 0, 1, 0},
      {"against it", Ref(c.p, 0, 3), Ref(b.p, 3, 2), true, 0, 1, 1},
      {"the closing edge", Ref(d.p, 3, 4), Ref(a.p, 3, 1), true, 0, 3, 0},
      {"in the hole", Ref(f.p, 3, 6), Ref(e.p, 3, 5), true, 1, 0, 1},
      {"the kind counts", Ref(b.p, 3, 2), Ref(c.p, 3, 3), false, -1, -1, 0},
      {"no such edge", Ref(a.p, 3, 1), Ref(c.p, 0, 3), false, -1, -1, 0},
      {"free points match nothing", Ref(a.p, -1, -1), Ref(b.p, -1, -1), false, -1, -1, 0},
  };
  for (const Case& k : cases) {
    EdgTopo at{5, 7, 7};
    std::int32_t dir = -1;
    EXPECT_EQ(FindEdgeByEndPoints(*face.Get(), k.p, k.q, at, dir), k.found) << k.what;
    EXPECT_EQ(at.loopI, k.loop) << k.what;
    EXPECT_EQ(at.edgI, k.edge) << k.what;
    if (k.found) {
      EXPECT_EQ(dir, k.direction) << k.what;
    }
  }
}

// Three edge records around one vertex: rounded records whose rails end at
// the vertex, made by hand.
struct HandRecords {
  DynamicArray<double> distances;
  Container<RCorn<double>> corners;
  RoundEdgNurbs::Edges records;

  REdg& Add() {
    auto* e = new REdg(&distances, &corners);
    records.Append(e);
    return *e;
  }
  const REdg& Record(std::int32_t i) const { return *static_cast<const REdg*>(records[i]); }
  // A rail of e on element elem along seg (taken over), in the B list or
  // the A list.
  static Rail& AddRail(REdg& e, bool b, Seg* seg, std::int32_t elem) {
    e.railSegs.Append(seg);
    Rail rail;
    rail.segment = e.railSegs.GetCount() - 1;
    rail.element = elem;
    rail.loop = 0;
    rail.edge = 0;
    rail.type = kTypeCurSurface;
    rail.flat = 1;
    DynamicArray<Rail>& list = b ? e.bRails : e.aRails;
    list.Add(rail);
    (b ? e.bRailRange : e.aRailRange) = Interval{0, list.GetCount()};
    e.cornerRange = Interval{0, 1};
    return list[list.GetCount() - 1];
  }
};

TEST(FilletCorners, MergeRailEndsJoinsTheRailsBesideAnUnroundedEdge) {
  // prev (record 0) ends here with its B rail ending at p1, next (record
  // 2) ends here with its A rail ending at p2; the middle record 1 is not
  // rounded. Element 0 is the face of the first rail, element 1 that of
  // the second.
  const Corner p1{{1, 0, 0}, 3, 10}, p2{{0, 1, 0}, 3, 11}, q{{5, 5, 0}, 3, 12};
  const Corner x{{7, 0, 0}, 3, 20}, y{{8, 0, 0}, 3, 21}, z{{8, 1, 0}, 3, 22};
  struct Case {
    const char* what;
    std::vector<Corner> face0, face1;
    Corner end2;
    bool middleRounded;
    // The expected removal (element, loop, edge, mode; none when element
    // is -1) and which rail end moves (0 none, 1 the first, 2 the second).
    EdgSide removal;
    int moved;
  };
  const Case cases[] = {
      {"an edge from p1 to p2 in the first face",
       {p1, p2, q},
       {x, y, z},
       p2,
       false,
       {{0, 0, 0}, 2},
       1},
      {"an edge from p2 to p1 there", {q, p2, p1}, {x, y, z}, p2, false, {{0, 0, 1}, 1}, 1},
      {"only the second face, p1 to p2", {x, y, z}, {q, p1, p2}, p2, false, {{1, 0, 1}, 1}, 2},
      {"only the second face, p2 to p1", {x, y, z}, {p2, p1, q}, p2, false, {{1, 0, 0}, 2}, 2},
      {"no such edge", {x, y, z}, {x, z, y}, p2, false, {{-1, 0, 0}, 0}, 0},
      {"the rails end at one point", {p1, p2, q}, {x, y, z}, p1, false, {{-1, 0, 0}, 0}, 0},
      {"the middle edge is rounded", {p1, p2, q}, {x, y, z}, p2, true, {{-1, 0, 0}, 0}, 0},
  };
  for (const Case& c : cases) {
    Nurbs m;
    Container<Element> elements;
    elements.Append(LoopFace(&m, {c.face0}, 0));
    elements.Append(LoopFace(&m, {c.face1}, 0));
    HandRecords h;
    REdg& prev = h.Add();
    REdg& mid = h.Add();
    REdg& next = h.Add();
    HandRecords::AddRail(prev, true, Line({{5, 0, 0}, 3, 30}, p1), 0);
    if (c.middleRounded) HandRecords::AddRail(mid, true, Line(x, y), 0);
    HandRecords::AddRail(next, false, Line({{0, 5, 0}, 3, 31}, c.end2), 1);
    RoundEdgNurbs::Vertices vertices;
    vertices.SetCount(1);
    auto* v = new RPnt;
    v->ring.Add(FwdEdgI{0, 1});
    v->ring.Add(FwdEdgI{1, 0});
    v->ring.Add(FwdEdgI{2, 1});
    vertices.Set(0, v);
    DynamicArray<EdgSide> removals;
    RoundEdgNurbs::MergeRailEnds(removals, h.records, elements, vertices);
    if (c.removal.elemI < 0) {
      EXPECT_EQ(removals.GetCount(), 0) << c.what;
    } else {
      ASSERT_EQ(removals.GetCount(), 1) << c.what;
      EXPECT_EQ(removals[0].elemI, c.removal.elemI) << c.what;
      EXPECT_EQ(removals[0].loopI, c.removal.loopI) << c.what;
      EXPECT_EQ(removals[0].edgI, c.removal.edgI) << c.what;
      EXPECT_EQ(removals[0].side, c.removal.side) << c.what;
    }
    const PRef<double>& end1 = *prev.railSegs[0]->GetPoint(1);
    const PRef<double>& end2 = *next.railSegs[0]->GetPoint(1);
    EXPECT_EQ(end1.index, c.moved == 1 ? p2.index : p1.index) << c.what;
    EXPECT_EQ(end2.index, c.moved == 2 ? p1.index : c.end2.index) << c.what;
    if (c.moved != 0) {
      EXPECT_EQ(end1.Pos(), end2.Pos()) << c.what;
    }
  }
}

// A vertex whose first two ring entries are rounded records with rails in
// one flat face (elem 3), running toward the vertex and away from it, that
// end at the rail points r1End and r2Start; the third entry is not
// rounded. Both rails reach past the other faces' rails: class 0 with
// their cross feet at (1, 2) and (2, 1).
RPnt* FaceCornerVertex(HandRecords& h, const SrcShaElem<double>* face, std::int32_t r1End,
                       std::int32_t r2Start) {
  const std::int32_t base = h.records.GetCount();
  REdg& e1 = h.Add();
  REdg& e2 = h.Add();
  h.Add();
  e1.backSur = const_cast<SrcShaElem<double>*>(face);
  e2.backSur = e1.backSur;
  Rail& r1 = HandRecords::AddRail(e1, true, Line({{1, 5, 0}, 3, 40}, {{1, 1, 0}, 3, r1End}), 3);
  r1.endClass = 0;
  r1.endCrossFoot = V3{1, 2, 0};
  Rail& r2 = HandRecords::AddRail(e2, true, Line({{1, 1, 0}, 3, r2Start}, {{5, 1, 0}, 3, 41}), 3);
  r2.startClass = 0;
  r2.startCrossFoot = V3{2, 1, 0};
  HandRecords::AddRail(e1, false, Line({{0, 0, 1}, 3, 42}, {{0, 0, 2}, 3, 43}), 4);
  HandRecords::AddRail(e2, false, Line({{0, 0, 1}, 3, 44}, {{0, 0, 2}, 3, 45}), 4);
  auto* v = new RPnt;
  v->ring.Add(FwdEdgI{base, 1});
  v->ring.Add(FwdEdgI{base + 1, 0});
  v->ring.Add(FwdEdgI{base + 2, 0});
  return v;
}

TEST(FilletCorners, RailsThatDoNotMeetEndTheFaceCornerStage) {
  Nurbs m;
  auto quad = quadfix::FreeQuad(&m, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0});
  Container<ShaEdg<double>> none;
  FOSur face(*quad, &none);
  RoundOpt opt;
  RoundValOpt& rval = *opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  rval.MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(kCornerRound);
  for (const bool firstMeets : {true, false}) {
    HandRecords h;
    RoundEdgNurbs::Vertices vertices;
    vertices.SetCount(2);
    vertices.Set(0, FaceCornerVertex(h, &face, 7, firstMeets ? 7 : 8));
    vertices.Set(1, FaceCornerVertex(h, &face, 9, 9));
    GrpNewPntCnt counter;
    counter.count = 100;
    RoundEdgNurbs::RoundFaceCorners(counter, h.records, vertices, rval);
    EXPECT_EQ(vertices[0]->HasCornerCurve(), firstMeets);
    EXPECT_EQ(vertices[1]->HasCornerCurve(), firstMeets);
    if (!firstMeets) {
      EXPECT_EQ(counter.count, 100);
      continue;
    }
    const RPnt& v = *vertices[0];
    EXPECT_EQ(v.cornerPair, 1);
    EXPECT_EQ(v.face[0], 3);
    EXPECT_EQ(v.face[1], 0);
    EXPECT_EQ(v.cornerPoint, 7);
    EXPECT_NEAR(std::abs(v.normal.z), 1, 1e-12);
    // The rails are cut back to two new points at their cross feet, where
    // the quarter circle between them starts and ends.
    const REdg& e1 = h.Record(0);
    const REdg& e2 = h.Record(1);
    const PRef<double>& n0 = *e1.railSegs[0]->GetPoint(1);
    const PRef<double>& n1 = *e2.railSegs[0]->GetPoint(0);
    EXPECT_EQ(n0.kind, 3);
    EXPECT_EQ(n0.index, 100);
    EXPECT_EQ(n1.index, 101);
    EXPECT_EQ(n0.Pos(), (V3{1, 2, 0}));
    EXPECT_EQ(n1.Pos(), (V3{2, 1, 0}));
    EXPECT_EQ(e1.bRails[0].endCorner, 1);
    EXPECT_EQ(e2.bRails[0].startCorner, 1);
    const Seg& c = *v.cornerCurve.Get();
    EXPECT_EQ(c.GetPoint(0)->index, 100);
    EXPECT_EQ(c.GetPoint(c.GetPointCount() - 1)->index, 101);
    for (int i = 1; i + 1 < c.GetPointCount(); ++i) {
      EXPECT_EQ(c.GetPoint(i)->kind, 3);
      EXPECT_GE(c.GetPoint(i)->index, 102);
    }
    V3 mid{0, 0, 0};
    c.PointAt(mid, c.MidParam());
    EXPECT_NEAR(Length(mid - V3{2, 2, 0}), 1, 1e-3);
  }
}

TEST(FilletCorners, ACurvedRailIsCutBackAtItsCrossParameter) {
  Nurbs m;
  auto quad = quadfix::FreeQuad(&m, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0});
  Container<ShaEdg<double>> none;
  FOSur face(*quad, &none);
  RoundOpt opt;
  RoundValOpt& rval = *opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  rval.MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(kCornerChamfer);
  HandRecords h;
  RoundEdgNurbs::Vertices vertices;
  vertices.SetCount(1);
  vertices.Set(0, FaceCornerVertex(h, &face, 7, 7));
  // The first rail as a straight cubic from (1, 5) to (1, 1): its cross
  // foot (1, 2) lies at parameter 0.75.
  REdg& e1 = *static_cast<REdg*>(h.records[0]);
  Seg* cubic = Bezier({{1, 5, 0}, {1, 11.0 / 3, 0}, {1, 7.0 / 3, 0}, {1, 1, 0}});
  cubic->GetPointRef(0)->CopyFrom(Ref({1, 5, 0}, 3, 40));
  cubic->GetPointRef(3)->CopyFrom(Ref({1, 1, 0}, 3, 7));
  delete e1.railSegs[0];
  e1.railSegs[0] = cubic;
  e1.bRails[0].endCrossParam = 0.75;
  GrpNewPntCnt counter;
  counter.count = 50;
  RoundEdgNurbs::RoundFaceCorners(counter, h.records, vertices, rval);
  ASSERT_TRUE(vertices[0]->HasCornerCurve());
  const Seg& cut = *e1.railSegs[0];
  EXPECT_NE(&cut, cubic);
  ASSERT_EQ(cut.GetPointCount(), 4);
  EXPECT_EQ(cut.GetPoint(0)->index, 40);
  EXPECT_EQ(cut.GetPoint(3)->index, 50);
  EXPECT_EQ(cut.GetPoint(3)->kind, 3);
  EXPECT_LT(Length(ControlPoint(cut, 3) - V3{1, 2, 0}), 1e-12);
  V3 mid{0, 0, 0};
  cut.PointAt(mid, cut.MidParam());
  EXPECT_LT(Length(mid - V3{1, 3.5, 0}), 1e-9);
  // A chamfer: the line between the two new points.
  const Seg& c = *vertices[0]->cornerCurve.Get();
  EXPECT_EQ(c.GetPointCount(), 2);
  EXPECT_EQ(c.GetPoint(0)->index, 50);
  EXPECT_EQ(c.GetPoint(1)->index, 51);
}

// --- patches ---------------------------------------------------------------

TEST(FilletCorners, ClosestApproachNeedsDirectionsThatAreNotParallel) {
  struct Case {
    const char* what;
    V3 p1, d1, p2, d2;
    bool found;
    V3 mid;
  };
  const Case cases[] = {
      {"crossing lines", {0, 0, 0}, {1, 0, 0}, {2, 3, 0}, {0, -1, 0}, true, {2, 0, 0}},
      {"skew lines", {0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 0}, true, {0, 0, 1}},
      {"unequal lengths", {0, 0, 0}, {5, 0, 0}, {3, 1, 4}, {0, 0.5, 0}, true, {3, 0, 2}},
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, false, {}},
      {"opposite", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, false, {}},
      {"a zero direction", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, false, {}},
      {"both zero", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, false, {}},
      // sin^2 of 1e-6 rad is 1e-12, below the parallel slack on sin^2.
      {"nearly parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1e-6, 0}, false, {}},
      {"a small angle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1e-3, 0}, true, {-1000, 0, 0}},
  };
  for (const Case& c : cases) {
    V3 m{7, 7, 7};
    EXPECT_EQ(ClosestApproachMidpoint(m, c.p1, c.d1, c.p2, c.d2), c.found) << c.what;
    if (!c.found) {
      EXPECT_EQ(m, (V3{7, 7, 7})) << c.what;
      continue;
    }
    EXPECT_LT(Length(m - c.mid), 1e-9 * (1 + Length(c.mid))) << c.what;
  }
}

// The unit tangent of s at its start (end false) or end.
V3 TangentAtEnd(const Seg& s, bool end) {
  PntVec<double> pt{};
  s.PointTangentAt(pt, end ? s.EndParam() : s.StartParam());
  return Unit(pt.v);
}

TEST(FilletCorners, ACrossCurveLeavesAndArrivesAlongItsDirections) {
  RoundOpt opt;
  RoundValOpt& rval = *opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  const V3 p1{0, 0, 0}, d1{0, 0, 1}, p2{3, 0, 4}, d2{-1, 0, 0};
  for (std::int32_t mode : {kCornerRound, kCornerBlend}) {
    rval.MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(mode);
    SObject<Seg> c(BuildTangentCrossCurve(rval, p1, d1, p2, d2, 1));
    ASSERT_NE(c.Get(), nullptr) << mode;
    EXPECT_EQ(c.Get()->GetKind(), 1);
    const Seg& s = *c.Get();
    EXPECT_LT(Length(ControlPoint(s, 0) - p1), 1e-12) << mode;
    EXPECT_LT(Length(ControlPoint(s, s.GetPointCount() - 1) - p2), 1e-12) << mode;
    EXPECT_LT(Length(Cross(TangentAtEnd(s, false), d1)), 1e-9) << mode;
    EXPECT_LT(Length(Cross(TangentAtEnd(s, true), d2)), 1e-9) << mode;
  }
  rval.MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(kCornerRound);
  EXPECT_EQ(BuildTangentCrossCurve(rval, p1, d1, p2, d1, 1), nullptr);
  EXPECT_EQ(BuildTangentCrossCurve(rval, p1, V3{0, 0, 0}, p2, d2, 1), nullptr);
}

TEST(FilletCorners, ABoundaryPatchNeedsEveryInnerCrossCurve) {
  // Two parallel rails in the plane z = 0, each with one inner control
  // point: with the plane's normal their cross directions are parallel,
  // so the inner cross curve cannot be made; with normals tilted toward
  // each other they meet at z = 2 above the middle, and the patch is
  // built with the arcs of the first and last cross curves.
  RoundOpt opt;
  RoundValOpt& rval = *opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  rval.MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(kCornerRound);
  Nurbs owner;
  SObject<Seg> railA(Bezier({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
  SObject<Seg> railB(Bezier({{0, 4, 0}, {5, 4, 0}, {10, 4, 0}}));
  const double q = 2 * (4.0 / 3.0) * std::tan(3.14159265358979323846 / 8);
  SObject<Seg> first(Bezier({{0, 0, 0},
                             {0, q / std::sqrt(2.0), q / std::sqrt(2.0)},
                             {0, 4 - q / std::sqrt(2.0), q / std::sqrt(2.0)},
                             {0, 4, 0}}));
  SObject<Seg> last(Bezier({{10, 0, 0},
                            {10, q / std::sqrt(2.0), q / std::sqrt(2.0)},
                            {10, 4 - q / std::sqrt(2.0), q / std::sqrt(2.0)},
                            {10, 4, 0}}));
  ASSERT_NE(railA.Get(), nullptr);
  ASSERT_EQ(railA.Get()->GetUniquePointCount(), 3);
  const SegRef side0(first.Get(), 0), side1(last.Get(), 0);
  Container<Seg> cross;
  {
    const FlatSurEdgRef a(railA.Get(), 0, V3{0, 0, 1}, 1), b(railB.Get(), 0, V3{0, 0, 1}, 0);
    cross.Append(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
    EXPECT_EQ(BuildBoundaryPatch(cross, &owner, rval, side0, side1, a, b), nullptr);
    EXPECT_EQ(cross.GetCount(), 0);
  }
  {
    // A zero normal gives no cross direction at all.
    const FlatSurEdgRef a(railA.Get(), 0, V3{0, 0, 0}, 1), b(railB.Get(), 0, V3{0, 1, 1}, 0);
    EXPECT_EQ(BuildBoundaryPatch(cross, &owner, rval, side0, side1, a, b), nullptr);
  }
  {
    const V3 na = Unit(V3{0, -1, 1}), nb = Unit(V3{0, 1, 1});
    const FlatSurEdgRef a(railA.Get(), 0, na, 1), b(railB.Get(), 0, nb, 0);
    SObject<GSur> patch(BuildBoundaryPatch(cross, &owner, rval, side0, side1, a, b));
    ASSERT_NE(patch.Get(), nullptr);
    EXPECT_EQ(cross.GetCount(), 3);
    EXPECT_EQ(patch.Get()->nurbs, &owner);
    EXPECT_GE(EdgeOn(*patch.Get(), *railA.Get()), 0);
    EXPECT_GE(EdgeOn(*patch.Get(), *railB.Get()), 0);
    EXPECT_GE(EdgeOn(*patch.Get(), *first.Get()), 0);
    EXPECT_GE(EdgeOn(*patch.Get(), *last.Get()), 0);
  }
}

TEST(FilletCorners, AThreeSidedPatchCollapsesItsSharpestJunction) {
  // Triangles of lines r0 = A -> B, r1 = B -> C, r2 = C -> A: the junction
  // of r0 and r1 is at B, of r1 and r2 at C, of r2 and r0 at A.
  struct Case {
    const char* what;
    V3 a, b, c;
    char at;
  };
  const double h = std::sqrt(3.0) * 5;
  const Case cases[] = {
      {"equal angles take the first junction", {0, 0, 0}, {10, 0, 0}, {5, h, 0}, 'B'},
      {"sharpest at A", {0, 0, 0}, {10, 0, 0}, {10, 3, 0}, 'A'},
      {"sharpest at B", {0, 0, 0}, {10, 0, 0}, {0, 3, 0}, 'B'},
      {"sharpest at C", {0, 0, 0}, {10, 0, 0}, {5, 20, 0}, 'C'},
      {"A ties with B, sharper than C", {0, 0, 0}, {10, 0, 0}, {5, 1, 0}, 'B'},
      {"B ties with C, sharper than A", {0, 0, 0}, {10, 0, 0}, {10 - 1e3, 20, 0}, 'C'},
  };
  RoundOpt opt;
  const RoundValOpt& rval = *opt.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  Nurbs owner;
  for (const Case& c : cases) {
    SObject<Seg> s0(new LSeg3<double>(c.a, c.b)), s1(new LSeg3<double>(c.b, c.c)),
        s2(new LSeg3<double>(c.c, c.a));
    const SegRef r0(s0.Get(), 0), r1(s1.Get(), 0), r2(s2.Get(), 0);
    Container<Seg> cross;
    SObject<GSur> patch(BuildThreeSidedPatch(cross, &owner, rval, r0, r1, r2));
    ASSERT_NE(patch.Get(), nullptr) << c.what;
    const std::vector<std::int32_t> collapsed = CollapsedEdges(*patch.Get());
    ASSERT_EQ(collapsed.size(), 1u) << c.what;
    const V3 p = ControlPoint(*patch.Get()->GetEdgeSeg(EdgTopo{-1, 0, collapsed[0]}), 0);
    const V3 want = c.at == 'A' ? c.a : (c.at == 'B' ? c.b : c.c);
    EXPECT_LT(Length(p - want), 1e-12) << c.what;
    for (const Seg* side : {s0.Get(), s1.Get(), s2.Get()})
      EXPECT_GE(EdgeOn(*patch.Get(), *side), 0) << c.what;
  }
}

// --- boundary references -------------------------------------------------

TEST(FilletCorners, BoundaryReferencesCrossTheirSides) {
  SObject<Seg> line(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}));
  {
    const SegRef bare(line.Get(), 0);
    V3 p{1, 1, 1}, d{1, 1, 1};
    EXPECT_FALSE(bare.HasCrossDirection());
    EXPECT_FALSE(bare.CrossDirection(p, d, 0));
    EXPECT_EQ(p, (V3{0, 0, 0}));
    EXPECT_EQ(d, (V3{0, 0, 0}));
    SObject<SegRef> same(bare.Clone()), turned(bare.CloneReversed());
    EXPECT_EQ(same.Get()->seg, line.Get());
    EXPECT_EQ(same.Get()->reversed, 0);
    EXPECT_EQ(turned.Get()->reversed, 1);
    EXPECT_FALSE(turned.Get()->HasCrossDirection());
  }
  {
    // In the plane z = 0: tangent x normal is -y, normal x tangent +y; the
    // reversed side counts from the segment's end and runs the other way.
    struct Case {
      std::int32_t reversed, side, i;
      V3 point, dir;
    };
    const Case cases[] = {{0, 0, 0, {0, 0, 0}, {0, -1, 0}},
                          {0, 1, 0, {0, 0, 0}, {0, 1, 0}},
                          {0, 0, 1, {10, 0, 0}, {0, -1, 0}},
                          {1, 0, 0, {10, 0, 0}, {0, 1, 0}},
                          {1, 1, 1, {0, 0, 0}, {0, -1, 0}}};
    for (const Case& c : cases) {
      const FlatSurEdgRef f(line.Get(), c.reversed, V3{0, 0, 1}, c.side);
      EXPECT_TRUE(f.HasCrossDirection());
      V3 p{0, 0, 0}, d{0, 0, 0};
      ASSERT_TRUE(f.CrossDirection(p, d, c.i)) << c.reversed << c.side << c.i;
      EXPECT_LT(Length(p - c.point), 1e-12) << c.reversed << c.side << c.i;
      EXPECT_LT(Length(d - c.dir), 1e-12) << c.reversed << c.side << c.i;
      SObject<SegRef> turned(f.CloneReversed());
      V3 q{0, 0, 0}, e{0, 0, 0};
      ASSERT_TRUE(turned.Get()->CrossDirection(q, e, 1 - c.i));
      EXPECT_LT(Length(q - c.point), 1e-12);
      EXPECT_LT(Length(e + c.dir), 1e-12);
    }
    const FlatSurEdgRef along(line.Get(), 0, V3{1, 0, 0}, 0);
    V3 p{0, 0, 0}, d{0, 0, 0};
    EXPECT_FALSE(along.CrossDirection(p, d, 0));
  }
  {
    // A flat bicubic patch over [0, 10]^2 in z = 0; its edge 0 runs along x
    // at y = 0, and the patch lies toward +y.
    auto m = std::make_unique<Nurbs>();
    std::vector<std::vector<std::int32_t>> ids(4, std::vector<std::int32_t>(4));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        ids[i][j] = opsfix::AddPoint(*m, V3{10.0 * i / 3, 10.0 * j / 3, 0});
    const std::int32_t e = opsfix::AddPatch(*m, ids, 3, 3);
    m->elements[e]->BuildKnotIso(1);
    const Element& patch = *m->elements[e];
    const EdgTopo at{e, 0, 0};
    const ElemEdgRef own(patch, at, patch.GetWinding());
    EXPECT_EQ(own.seg, patch.GetEdgeSeg(at));
    EXPECT_EQ(own.reversed, 0);
    SObject<SegRef> turned(own.CloneReversed()), same(own.Clone());
    EXPECT_EQ(turned.Get()->reversed, 1);
    EXPECT_EQ(same.Get()->reversed, 0);
    EXPECT_EQ(static_cast<ElemEdgRef*>(turned.Get())->orientation, patch.GetWinding() == 1 ? 0 : 1);
    for (std::int32_t i = 0; i < 4; ++i) {
      V3 p{0, 0, 0}, d{0, 0, 0}, q{0, 0, 0}, f{0, 0, 0};
      ASSERT_TRUE(own.CrossDirection(p, d, i));
      ASSERT_TRUE(turned.Get()->CrossDirection(q, f, i));
      EXPECT_LT(Length(p - V3{10.0 * i / 3, 0, 0}), 1e-12) << i;
      EXPECT_LT(Length(q - V3{10.0 * (3 - i) / 3, 0, 0}), 1e-12) << i;
      EXPECT_LT(Length(d - V3{0, 1, 0}), 1e-9) << i;
      EXPECT_LT(Length(f - V3{0, 1, 0}), 1e-9) << i;
    }
  }
}

TEST(FilletCorners, EndDirectionsLeaveTheSideInward) {
  SObject<Seg> line(new LSeg3<double>(V3{0, 0, 0}, V3{0, 5, 0}));
  const SegRef along(line.Get(), 0), against(line.Get(), 1);
  EXPECT_EQ(RefStartDirection(along), (V3{0, 1, 0}));
  EXPECT_EQ(RefEndDirection(along), (V3{0, -1, 0}));
  EXPECT_EQ(RefStartDirection(against), (V3{0, -1, 0}));
  EXPECT_EQ(RefEndDirection(against), (V3{0, 1, 0}));
  SObject<Seg> point(new LSeg3<double>(V3{1, 1, 1}, V3{1, 1, 1}));
  EXPECT_EQ(RefStartDirection(SegRef(point.Get(), 0)), (V3{0, 0, 0}));
  EXPECT_EQ(RefEndDirection(SegRef(nullptr, 0)), (V3{0, 0, 0}));
}

// --- caps and corner curves ---------------------------------------------

TEST(FilletCorners, AFreeformCornerPieceBecomesAFlatFaceOfTheSection) {
  // A bilinear piece whose corner 0 is source point 5 at the origin;
  // corners 1 (10), 2 (11) and 3 (12) run round (1, 0), (1, 1), (0, 1).
  Nurbs m;
  for (const V3& p : {V3{0, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0}, V3{1, 1, 0}}) opsfix::AddPoint(m, p);
  SObject<BezierSurface> piece(new BezierSurface(&m));
  {
    BezierSurface& g = *piece.Get();
    g.knotU.degree = g.knotV.degree = 1;
    for (BKnot<double>* k : {&g.knotU, &g.knotV})
      for (double t : {0.0, 0.0, 1.0, 1.0}) k->Add(t, 0);
    g.grid.SetSize(2, 2);
    g.grid(0, 0) = Ref({0, 0, 0}, 0, 5);
    g.grid(1, 0) = Ref({1, 0, 0}, 3, 10);
    g.grid(1, 1) = Ref({1, 1, 0}, 3, 11);
    g.grid(0, 1) = Ref({0, 1, 0}, 3, 12);
    g.UpdateBox();
  }
  const Corner c1{{1, 0, 0}, 3, 10}, c2{{1, 1, 0}, 3, 11}, c3{{0, 1, 0}, 3, 12};
  struct Case {
    const char* what;
    Corner from, to;
    std::int32_t v;
    bool made;
  };
  const Case cases[] = {
      {"the section from corner 3 to corner 1", c3, c1, 5, true},
      {"the section from corner 1 to corner 3", c1, c3, 5, true},
      {"the section ends elsewhere", c1, c2, 5, false},
      {"no corner at the vertex", c3, c1, 6, false},
  };
  for (const Case& c : cases) {
    SObject<Seg> section(Line(c.from, c.to));
    SObject<Element> flat(CornerPieceToFlatFace(*piece.Get(), *section.Get(), c.v));
    ASSERT_EQ(flat.Get() != nullptr, c.made) << c.what;
    if (!c.made) continue;
    const auto& face = static_cast<const CurSurface&>(*flat.Get());
    EXPECT_EQ(face.GetTypeId(), kTypeCurSurface);
    EXPECT_EQ(face.nurbs, &m);
    ASSERT_EQ(face.LoopCount(), 1);
    const Container<Seg>& segs = face.loops[0]->segments;
    ASSERT_EQ(segs.GetCount(), 3) << c.what;
    // A closed loop: the section from corner 3 to corner 1, then the two
    // far sides of the piece.
    for (int j = 0; j < 3; ++j) {
      const Seg& a = *segs[j];
      const Seg& b = *segs[(j + 1) % 3];
      EXPECT_EQ(a.GetPoint(a.GetPointCount() - 1)->index, b.GetPoint(0)->index) << c.what << j;
    }
    EXPECT_EQ(segs[0]->GetPoint(0)->index, 12) << c.what;
    EXPECT_EQ(segs[1]->GetPoint(0)->index, 10) << c.what;
    EXPECT_EQ(segs[2]->GetPoint(0)->index, 11) << c.what;
  }
}

TEST(FilletCorners, ACapWithoutAFaceAtTheVertexIsTheSectionAndTheVertex) {
  Nurbs m;
  auto quad = quadfix::FreeQuad(&m, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0});
  Container<ShaEdg<double>> none;
  FOSur x(*quad, &none), y(*quad, &none);
  const Corner a{{0, 1, 0}, 3, 30}, b{{1, 0, 0}, 3, 31};
  SObject<Seg> section(Line(a, b));
  DynamicArray<EdgSide> removals;
  Container<Element> elements;
  // Two work faces: nothing.
  EXPECT_FALSE(CapFilletEnd(removals, elements, &m, &x, &y, *section.Get(), 4, V3{0, 0, 0}));
  EXPECT_EQ(elements.GetCount(), 0);
  // One face that made no piece ending at the vertex: a face of the
  // section and the two lines to and from the vertex (source point 4).
  ASSERT_TRUE(CapFilletEnd(removals, elements, &m, &x, &x, *section.Get(), 4, V3{0, 0, 0}));
  ASSERT_EQ(elements.GetCount(), 1);
  EXPECT_EQ(removals.GetCount(), 0);
  const auto& face = static_cast<const CurSurface&>(*elements[0]);
  ASSERT_EQ(face.GetTypeId(), kTypeCurSurface);
  const Container<Seg>& segs = face.loops[0]->segments;
  ASSERT_EQ(segs.GetCount(), 3);
  EXPECT_EQ(segs[0]->GetPoint(0)->index, 30);
  EXPECT_EQ(segs[1]->GetPoint(0)->index, 31);
  const PRef<double>& v = *segs[2]->GetPoint(0);
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(v.index, 4);
  EXPECT_EQ(v.Pos(), (V3{0, 0, 0}));
  EXPECT_EQ(segs[2]->GetPoint(1)->index, 30);
  // A piece of the face with the two edges at the vertex: the first is
  // replaced by the section, the second handed to the removal list.
  x.facesMade.Add(EIH{1, 0});
  const Corner v4{{0, 0, 0}, 0, 4}, far{{10, 10, 0}, 3, 32};
  elements.Append(LoopFace(&m, {{a, v4, b, far}}, 0));
  ASSERT_TRUE(CapFilletEnd(removals, elements, &m, &x, &x, *section.Get(), 4, V3{0, 0, 0}));
  ASSERT_EQ(elements.GetCount(), 2);
  ASSERT_EQ(removals.GetCount(), 1);
  EXPECT_EQ(removals[0].elemI, 1);
  EXPECT_EQ(removals[0].loopI, 0);
  EXPECT_EQ(removals[0].edgI, 1);
  EXPECT_EQ(removals[0].side, 0);
  const Seg& replaced = *static_cast<const CurSurface&>(*elements[1]).loops[0]->segments[0];
  EXPECT_EQ(replaced.GetPoint(0)->index, 30);
  EXPECT_EQ(replaced.GetPoint(1)->index, 31);
}

TEST(FilletCorners, TheCornerCurveGoesBetweenTheEdgesAtTheFormerCorner) {
  // A loop from A over the corner P (point 7) to B and C; the corner curve
  // runs from N (20, on the first edge) to N + 1 (21, on the second).
  const Corner A{{0, 5, 0}, 3, 1}, P{{0, 0, 0}, 3, 7}, B{{5, 0, 0}, 3, 2}, C{{5, 5, 0}, 3, 3};
  const Corner N{{0, 1, 0}, 3, 20}, N1{{1, 0, 0}, 3, 21};
  struct Case {
    const char* what;
    Corner end0, start1;
    std::int32_t winding;
    bool inserted;
  };
  const Case cases[] = {
      {"at the former corner, wound 0", P, P, 0, true},
      {"at the former corner, wound 1", P, P, 1, true},
      {"at the curve's ends, wound 0", N, N1, 0, true},
      {"at the curve's ends turned, wound 1", N1, N, 1, true},
      {"at the curve's ends, wound 1", N, N1, 1, false},
      {"nowhere", B, B, 0, false},
  };
  for (const Case& c : cases) {
    Nurbs m;
    Container<Element> elements;
    elements.Append(new CurSurface);
    auto* f = static_cast<CurSurface*>(elements[0]);
    f->nurbs = &m;
    f->winding = c.winding;
    Container<Seg> segs;
    segs.Append(Line(A, c.end0));
    segs.Append(Line(c.start1, B));
    segs.Append(Line(B, C));
    segs.Append(Line(C, A));
    f->loops.Append(new NurbsCurve(&m, segs, true));
    RPnt v;
    v.cornerCurve.Set(Bezier({N.p, {0, 0.45, 0}, {0.45, 0, 0}, N1.p}));
    v.cornerCurve.Get()->GetPointRef(0)->CopyFrom(Ref(N.p, 3, 20));
    v.cornerCurve.Get()->GetPointRef(3)->CopyFrom(Ref(N1.p, 3, 21));
    v.cornerPair = 1;
    v.face[0] = 0;
    v.face[1] = 0;
    v.cornerPoint = 7;
    ASSERT_TRUE(v.HasCornerCurve());
    // Pending removals: of the loop's edges after the curve (they move on
    // by one), of the edge before it, of another loop and another face.
    DynamicArray<EdgSide> removals;
    for (const EdgSide& pending :
         {EdgSide{{0, 0, 2}, 1}, EdgSide{{0, 0, 0}, 2}, EdgSide{{0, 0, 3}, 0},
          EdgSide{{0, 1, 2}, 1}, EdgSide{{1, 0, 3}, 1}})
      removals.Add(pending);
    EXPECT_EQ(v.InsertCornerCurve(elements, removals), c.inserted) << c.what;
    const std::vector<std::int32_t> moved = {c.inserted ? 3 : 2, 0, c.inserted ? 4 : 3, 2, 3};
    for (std::int32_t i = 0; i < removals.GetCount(); ++i)
      EXPECT_EQ(removals[i].edgI, moved[i]) << c.what << i;
    const Container<Seg>& loop = f->loops[0]->segments;
    ASSERT_EQ(loop.GetCount(), c.inserted ? 5 : 4) << c.what;
    if (!c.inserted) continue;
    // Wound 0 the curve runs N to N + 1 after the first edge; wound 1 it
    // is turned.
    const std::int32_t first = c.winding == 0 ? 20 : 21, last = c.winding == 0 ? 21 : 20;
    const Seg& curve = *loop[1];
    ASSERT_EQ(curve.GetPointCount(), 4) << c.what;
    EXPECT_EQ(curve.GetPoint(0)->index, first) << c.what;
    EXPECT_EQ(curve.GetPoint(3)->index, last) << c.what;
    EXPECT_EQ(loop[0]->GetPoint(1)->index, first) << c.what;
    EXPECT_EQ(loop[2]->GetPoint(0)->index, last) << c.what;
    EXPECT_EQ(loop[0]->GetPoint(1)->Pos(), curve.GetPoint(0)->Pos()) << c.what;
  }
  // Only a face bounded by curves takes it.
  Nurbs m;
  Container<Element> elements;
  elements.Append(quadfix::FreeQuad(&m, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}).release());
  RPnt v;
  v.cornerCurve.Set(Line(N, N1));
  v.cornerPair = 1;
  v.face[0] = v.face[1] = 0;
  v.cornerPoint = 7;
  DynamicArray<EdgSide> removals;
  EXPECT_FALSE(v.InsertCornerCurve(elements, removals));
}

// --- the freeform corner and drawing ----------------------------------------

TEST(FilletCorners, AFreeformCornerClosesAgainstItsFillets) {
  // Faces of winding 1 see their fan the other way round; the ring still
  // runs in the order the corner stages read, so the patch's sides are the
  // three fillets' end sections.
  RoundRun r(opsfix::PatchCorner(), {{0, 3}, {0, 12}, {0, 24}}, {1, 1, 1});
  const RPnt& v = *r.op->vertices[0];
  ASSERT_EQ(v.ring.GetCount(), 3);
  ExpectFanOrder(r, 0, true, "patch corner");
  // The strips gave way and their slots were dropped: the patch and the
  // fillets are still found where the records say.
  const Element* patch = r.Patch(v);
  ASSERT_NE(patch, nullptr);
  EXPECT_GE(patch->GetTypeId(), kTypeBezierSurface);
  EXPECT_EQ(CollapsedEdges(*patch).size(), 1u);
  for (const FwdEdgI& f : v.ring) {
    const REdg& e = r.Record(f.edgeI);
    ASSERT_EQ(e.fillets.count, 1);
    const Seg* end = r.FilletEnd(e, f.reversed);
    ASSERT_NE(end, nullptr);
    EXPECT_GE(EdgeOn(*patch, *end), 0) << f.edgeI;
    // The rails lay on strip pieces, which gave way.
    for (const DynamicArray<Rail>* rails : {&e.bRails, &e.aRails})
      for (const Rail& rail : *rails) EXPECT_EQ(rail.element, -1) << f.edgeI;
  }
  EXPECT_EQ(roundfix::ResultFaults(*r.op), "");
  // Every side of the patch that is not collapsed lies on another surface
  // of the result: the fillet whose end it is.
  const std::vector<EdgTopo> open = OpenEdges(*r.op);
  for (const EdgTopo& t : open) EXPECT_NE(r.op->elements[t.elemI], patch) << t.edgI;
  // What stays open is the outside of the three faces and the fillets'
  // far ends.
  EXPECT_EQ(open.size(), 9u);
}

TEST(FilletCorners, PatchCurvesAreDrawnVertexByVertexBeforeTheSections) {
  RoundRun r(TenBox(), {{0, 1}, {0, 2}, {0, 4}}, {1, 1, 1});
  r.opt->MemberValue<IntCell>(RoundOpt::kShowIso)->value = 1;
  RecordingVpt got, want;
  r.op->DrawAnnotations(got);
  std::int32_t curves = 0;
  for (const RPnt* v : r.op->vertices)
    for (const Seg* c : v->patchCurves) {
      c->Draw(want, 3, nullptr, nullptr);
      ++curves;
    }
  EXPECT_EQ(curves, 2);
  for (const ShaEdg<double>* e : r.op->edgeRecords)
    static_cast<const REdg*>(e)->Draw(want, nullptr);
  EXPECT_EQ(got.calls, want.calls);
  r.opt->MemberValue<IntCell>(RoundOpt::kShowIso)->value = 0;
  RecordingVpt quiet;
  r.op->DrawAnnotations(quiet);
  EXPECT_TRUE(quiet.calls.empty());
}

}  // namespace
