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
#include "ops/SegRef.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "surface/BezierSurface.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Rail = EdgRail<double>;

// Closeness of coincident geometry: 1e-9 of the fixtures' size of 10.
constexpr double kClose = 1e-8;

// The first edge of any element of m between model points p and q.
EdgTopo EdgeBetween(const Nurbs& m, std::int32_t p, std::int32_t q) {
  for (std::int32_t f = 0; f < m.elements.GetCount(); ++f)
    for (const EdgTopo& t : opsfix::ElementEdges(m, f)) {
      const Element& e = *m.elements[f];
      PntTopo at;
      at.loopI = t.loopI;
      at.edgI = t.edgI;
      at.pntI = 0;
      const std::int32_t a = e.GetPointIndex(at);
      at.pntI = e.EdgePointCount(t) - 1;
      const std::int32_t b = e.GetPointIndex(at);
      if ((a == p && b == q) || (a == q && b == p)) return t;
    }
  return EdgTopo{-1, -1, -1};
}

// The round tool's executor, played: the edges between the point pairs,
// each with one value at all its control points, then the model, then the
// options, at the tolerance every edit gets.
struct RoundRun {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<EtpParamSel> sel = std::make_unique<EtpParamSel>();
  std::unique_ptr<RoundOpt> opt = std::make_unique<RoundOpt>();
  std::unique_ptr<RoundEdgNurbs> op = std::make_unique<RoundEdgNurbs>();

  RoundRun(std::unique_ptr<Nurbs> m, const std::vector<std::pair<int, int>>& pairs,
           const std::vector<double>& values, std::int32_t mode = 0)
      : model(std::move(m)) {
    std::vector<EdgTopo> edges;
    std::vector<std::vector<double>> runs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const EdgTopo t = EdgeBetween(*model, pairs[i].first, pairs[i].second);
      edges.push_back(t);
      const std::int32_t n = t.elemI >= 0 ? model->elements[t.elemI]->EdgeUniquePointCount(t) : 0;
      runs.push_back(std::vector<double>(n, values[i]));
    }
    opsfix::FillEdgeRuns(*sel, edges, runs);
    model->BuildPointTopology();
    RVal().MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(mode);
    op->tolerance = kDefaultTolerance;
    op->ProcessObj(sel.get());
    op->ProcessObj(model.get());
    op->ProcessObj(opt.get());
    op->Rebuild();
  }
  RoundValOpt& RVal() const { return *opt->MemberValue<RoundValOpt>(RoundOpt::kRVal); }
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
};

V3 ControlPoint(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

bool OnSeg(const Seg& s, const V3& p, double tol) {
  Seg::Foot f = Seg::Foot::Fresh();
  return s.FootPoint(f, p, 1.0, 1e-12) && Length(f.point - p) < tol;
}

// Every inner sample of a lies on b.
bool Coincide(const Seg& a, const Seg& b, double tol) {
  for (int q = 1; q < 8; ++q) {
    V3 p{0, 0, 0};
    a.PointAt(p, a.StartParam() + (a.EndParam() - a.StartParam()) * q / 8.0);
    if (!OnSeg(b, p, tol)) return false;
  }
  return true;
}

bool Collapsed(const Seg& s) {
  for (int i = 1; i < s.GetPointCount(); ++i)
    if (Length(ControlPoint(s, i) - ControlPoint(s, 0)) > kClose) return false;
  return true;
}

// The edges of a result that are not collapsed and whose inner samples do
// not lie on an edge of exactly one other element.
std::vector<EdgTopo> OpenEdges(const Nurbs& r) {
  std::vector<EdgTopo> open;
  const std::int32_t ne = r.elements.GetCount();
  for (std::int32_t i = 0; i < ne; ++i) {
    const Element& e = *r.elements[i];
    for (std::int32_t l = 0; l < e.LoopCount(); ++l)
      for (std::int32_t j = 0; j < e.EdgeCount(l); ++j) {
        const Seg* s = e.GetEdgeSeg(EdgTopo{i, l, j});
        if (s == nullptr || Collapsed(*s)) continue;
        bool shared = true;
        for (int q = 1; q < 8 && shared; ++q) {
          V3 p{0, 0, 0};
          s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * q / 8.0);
          int faces = 0;
          for (std::int32_t o = 0; o < ne; ++o) {
            if (o == i) continue;
            const Element& f = *r.elements[o];
            bool hit = false;
            for (std::int32_t lo = 0; lo < f.LoopCount() && !hit; ++lo)
              for (std::int32_t jo = 0; jo < f.EdgeCount(lo) && !hit; ++jo) {
                const Seg* g = f.GetEdgeSeg(EdgTopo{o, lo, jo});
                hit = g != nullptr && OnSeg(*g, p, kClose);
              }
            faces += hit ? 1 : 0;
          }
          shared = faces == 1;
        }
        if (!shared) open.push_back(EdgTopo{i, l, j});
      }
  }
  return open;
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
      {"three equal values at a box corner", TenBox, {{0, 1}, {0, 2}, {0, 4}}, {1, 1, 1}, 0, 3,
       false, 0},
      {"a larger vertical value", TenBox, {{4, 5}, {4, 6}, {0, 4}}, {1, 1, 2}, 4, 4, true, 0},
      {"two of three edges", TenBox, {{4, 5}, {4, 6}}, {1, 1}, 4, 0, false, 0},
      {"one edge", TenBox, {{4, 5}}, {1}, 4, 0, false, 0},
      {"a pyramid apex", opsfix::SquarePyramid, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}, {1, 1, 1, 1}, 4,
       4, false, 0},
      {"five edges", [] { return opsfix::Pyramid(5); },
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

}  // namespace
