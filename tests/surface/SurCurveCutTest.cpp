// Cutting curve segments against surfaces: every crossing becomes a cut on
// the segment and a cut on a boundary edge or an interior point of the
// surface, and the two share one new-point number.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "element/QuadFixture.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "surface/SurCurveCut.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;
using Cuts = SegCutEdg<double>;

V3 Flat(int i, int j) {
  return {1.0 * i, 1.0 * j, 0};
}

BKnot<double> Linear01() {
  return Knots(1, {0, 0, 1, 1});
}

std::vector<std::int32_t> List(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.GetItems(), a.GetItems() + a.GetCount());
}

using Numbers = std::vector<std::int32_t>;

// The quadratic Bezier arc a, b, c.
void Arc(BSeg3<double>& arc, const V3& a, const V3& b, const V3& c) {
  arc.knots.degree = 2;
  for (double k : {0, 0, 0, 1, 1, 1}) arc.knots.Add(k);
  arc.points.SetCount(3);
  arc.points[0].SetFree(a);
  arc.points[1].SetFree(b);
  arc.points[2].SetFree(c);
  arc.UpdateBounds();
}

// Watching every search, each stopped at its first step.
IterDebugCtx FirstSteps(RecordingVpt& vpt) {
  IterDebugCtx debug;
  debug.vpt = &vpt;
  debug.single = 1;
  debug.singleShowChord = 1;
  debug.maxIterCnt = 1;
  return debug;
}

// One cut surface with its counter and number lists.
struct Cutter {
  explicit Cutter(Surface* s, double tol) : cut(s, nullptr), q({{0, 0, 0}, {0, 0, 0}}, tol) {}
  ~Cutter() { SurCurveCut::Destroy(cut); }

  void Intersect(Cuts& seg) { SurCurveCut::Intersect(q, counter, lists, cut, seg, nullptr); }
  void IntersectSeg(Cuts& seg) { SurCurveCut::IntersectSeg(q, counter, lists, cut, seg); }
  const SegCutEdg<double>* Edge(int loop, int edge) const {
    if (loop >= cut.edgeCuts.GetCount() || cut.edgeCuts[loop] == nullptr) return nullptr;
    const auto& edges = *cut.edgeCuts[loop];
    return edge < edges.GetCount() ? edges[edge] : nullptr;
  }

  CutSurface cut;
  IntSurApprox<double> q;
  NewPntCnt counter;
  NewPntLists lists;
};

void ExpectVertex(const CurFootPnt<double, V3>& c, int index) {
  EXPECT_EQ(c.vertex.kind, 3);
  EXPECT_EQ(c.vertex.index, index);
}

TEST(SurCurveCutTest, InteriorCrossingsShareThePointAndItsNumber) {
  Fixture fx(Linear01(), Linear01(), Flat);
  Cutter c(fx.surf.get(), 1e-6);
  const V3 at = P3(0.33, 0.42, 0);
  // A tilted line, a vertical line and a parabola (degree 2, crossing at
  // t = 0.5) through the same point: the curve goes through the range pairs.
  LSeg3<double> tilted(P3(0.3, 0.4, -1), P3(0.36, 0.44, 1));
  LSeg3<double> vertical(at + P3(0, 0, 1), at - P3(0, 0, 1));
  BSeg3<double> arc;
  Arc(arc, P3(0.23, 0.42, -1), P3(0.43, 0.42, 0), P3(0.23, 0.42, 1));
  Cuts a(&tilted), b(&vertical), d(&arc);

  c.Intersect(a);
  ASSERT_EQ(c.cut.interior.GetCount(), 1);
  const SurFootPnt& p = c.cut.interior[0];
  EXPECT_EQ(p.kind, 0);
  EXPECT_EQ(p.pntKind, 3);
  EXPECT_EQ(p.pntI, 0);
  EXPECT_LT(Dist(p.pos, at), 1e-6);
  ASSERT_EQ(a.cuts.GetCount(), 1);
  ExpectVertex(a.cuts[0], 0);
  EXPECT_NEAR(a.cuts[0].param, 0.5, 1e-6);
  EXPECT_EQ(List(c.lists[2]), Numbers{0});
  EXPECT_EQ(c.lists[0].GetCount() + c.lists[1].GetCount(), 0);
  EXPECT_EQ(c.counter.count, 1);
  EXPECT_EQ(c.cut.edgeCuts.GetCount(), 0);

  c.Intersect(b);
  c.Intersect(d);
  EXPECT_EQ(c.cut.interior.GetCount(), 1);
  ASSERT_EQ(b.cuts.GetCount(), 1);
  ASSERT_EQ(d.cuts.GetCount(), 1);
  ExpectVertex(b.cuts[0], 0);
  ExpectVertex(d.cuts[0], 0);
  EXPECT_NEAR(d.cuts[0].param, 0.5, 1e-6);
  EXPECT_EQ(List(c.lists[2]), Numbers{0});
  EXPECT_EQ(c.counter.count, 1);
}

TEST(SurCurveCutTest, BoundaryCrossingCutsTheEdge) {
  Fixture fx(Linear01(), Linear01(), Flat);
  const double tol = 1e-3;
  // Line, then curve, each within tol of edge 0 at t = 0.5.
  const V3 at = P3(0.5, 0.0005, 0);
  LSeg3<double> line(at + P3(0, 0, 1), at - P3(0, 0, 1));
  BSeg3<double> arc;
  Arc(arc, P3(0.4, 0.0005, -1), P3(0.6, 0.0005, 0), P3(0.4, 0.0005, 1));
  Cutter c(fx.surf.get(), tol);
  Cuts a(&line), b(&arc);
  c.Intersect(a);
  EXPECT_EQ(c.cut.interior.GetCount(), 0);
  const SegCutEdg<double>* e = c.Edge(0, 0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->cuts.GetCount(), 1);
  ASSERT_EQ(a.cuts.GetCount(), 1);
  ExpectVertex(e->cuts[0], 0);
  ExpectVertex(a.cuts[0], 0);
  EXPECT_NEAR(e->cuts[0].param, 0.5, tol);
  EXPECT_EQ(List(c.lists[2]), Numbers{0});
  // The other edges got no record; the loop list has one slot per edge.
  ASSERT_EQ(c.cut.edgeCuts.GetCount(), 1);
  EXPECT_EQ(c.cut.edgeCuts[0]->GetCount(), 4);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(c.Edge(0, i), nullptr);

  c.Intersect(b);
  EXPECT_EQ(c.cut.interior.GetCount(), 0);
  EXPECT_EQ(e->cuts.GetCount(), 1);
  ASSERT_EQ(b.cuts.GetCount(), 1);
  ExpectVertex(b.cuts[0], 0);
  EXPECT_EQ(c.counter.count, 1);
}

TEST(SurCurveCutTest, EdgeCutsOnAQuadAreMadeOnFirstUse) {
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  CutSurface cut(quad.get(), nullptr);
  SegCutEdg<double>* e2 = SurCurveCut::EdgeCuts(cut, EdgTopo{-1, 0, 2});
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(e2->seg, quad->GetEdgeSeg(EdgTopo{-1, 0, 2}));
  EXPECT_EQ(e2->cuts.GetCount(), 0);
  EXPECT_EQ(SurCurveCut::EdgeCuts(cut, EdgTopo{-1, 0, 2}), e2);
  ASSERT_EQ(cut.edgeCuts.GetCount(), 1);
  ASSERT_EQ(cut.edgeCuts[0]->GetCount(), 4);
  EXPECT_EQ((*cut.edgeCuts[0])[0], nullptr);
  // Edges and loops the quad does not have.
  EXPECT_EQ(SurCurveCut::EdgeCuts(cut, EdgTopo{-1, 0, 4}), nullptr);
  EXPECT_EQ(SurCurveCut::EdgeCuts(cut, EdgTopo{-1, 1, 0}), nullptr);
  EXPECT_EQ(SurCurveCut::EdgeCuts(cut, EdgTopo{-1, -1, 0}), nullptr);
  SurCurveCut::Destroy(cut);
  EXPECT_EQ(cut.edgeCuts.GetCount(), 0);
}

TEST(SurCurveCutTest, SegmentInAQuadsPlaneCutsItsEdgesAndEnds) {
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  Cutter c(quad.get(), 1e-6);
  // From inside across edge 1 (x = 4) at y = 1.6; the end (6, 2) is out.
  LSeg3<double> line(P3(1, 1, 0), P3(6, 2, 0));
  Cuts a(&line);
  c.IntersectSeg(a);
  const SegCutEdg<double>* e1 = c.Edge(0, 1);
  ASSERT_NE(e1, nullptr);
  ASSERT_EQ(e1->cuts.GetCount(), 1);
  EXPECT_LT(Dist(e1->cuts[0].point, P3(4, 1.6, 0)), 1e-9);
  ASSERT_EQ(a.cuts.GetCount(), 2);
  EXPECT_EQ(a.cuts[0].param, 0);
  EXPECT_EQ(a.cuts[0].point, P3(1, 1, 0));
  EXPECT_NEAR(a.cuts[1].param, 0.6, 1e-9);
  EXPECT_EQ(a.cuts[1].vertex.index, e1->cuts[0].vertex.index);
  ExpectVertex(e1->cuts[0], 0);
  // The inner end stands on an interior point.
  ASSERT_EQ(c.cut.interior.GetCount(), 1);
  ExpectVertex(a.cuts[0], 1);
  EXPECT_EQ(c.cut.interior[0].pntI, 1);
  EXPECT_EQ(List(c.lists[1]), (Numbers{0, 1}));
  EXPECT_EQ(c.lists[0].GetCount() + c.lists[2].GetCount(), 0);
  for (int i : {0, 2, 3}) EXPECT_EQ(c.Edge(0, i), nullptr);
}

TEST(SurCurveCutTest, AnEndWithinTheToleranceIsCutExactly) {
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  const double tol = 1e-3;
  struct Case {
    V3 from, to;
    double param;
  };
  const Case cases[] = {{P3(1, 1, 0.0005), P3(2, 2, -1), 0},
                        {P3(2, 2, 1), P3(1, 1, -0.0005), 1},
                        // Crossing inside the segment: the ray's parameter.
                        {P3(1, 1, 1), P3(1, 3, -1), 0.5}};
  for (const Case& k : cases) {
    Cutter c(quad.get(), tol);
    LSeg3<double> line(k.from, k.to);
    Cuts a(&line);
    c.IntersectSeg(a);
    ASSERT_EQ(a.cuts.GetCount(), 1) << k.param;
    EXPECT_EQ(a.cuts[0].param, k.param);
    if (k.param == 0) {
      EXPECT_EQ(a.cuts[0].point, k.from);
    } else if (k.param == 1) {
      EXPECT_EQ(a.cuts[0].point, k.to);
    }
    EXPECT_EQ(List(c.lists[0]), Numbers{0});
    EXPECT_EQ(c.cut.interior.GetCount(), 1);
  }
  // Beyond the end, and beside the quad: nothing.
  for (const Case& k : {Case{P3(1, 1, 0.5), P3(1, 1, 2), 0}, Case{P3(5, 1, 1), P3(5, 1, -1), 0}}) {
    Cutter c(quad.get(), tol);
    LSeg3<double> line(k.from, k.to);
    Cuts a(&line);
    c.IntersectSeg(a);
    EXPECT_EQ(a.cuts.GetCount(), 0);
    EXPECT_EQ(c.counter.count, 0);
  }
}

// A quad whose ray answer names a point inside but no hit: the state in
// which a surface leaves the record and the parameter when it writes
// nothing but the position.
class NoHitQuad : public Quad {
 public:
  using Quad::Quad;
  bool IntersectRay(SurFootPnt& out, double&, const BRay3<double>& ray, double) const override {
    out.kind = 0;
    out.pos = ray.origin;
    return false;
  }
};

TEST(SurCurveCutTest, ARayWithoutAHitRecordsNothing) {
  NoHitQuad quad(nullptr, PntPos<double>(0, 0, 0), PntPos<double>(4, 0, 0), PntPos<double>(4, 4, 0),
                 PntPos<double>(0, 4, 0));
  Cutter c(&quad, 1e-6);
  LSeg3<double> line(P3(1, 1, 1), P3(1, 1, -1));
  Cuts a(&line);
  c.IntersectSeg(a);
  EXPECT_EQ(a.cuts.GetCount(), 0);
  EXPECT_EQ(c.cut.interior.GetCount(), 0);
  EXPECT_EQ(c.counter.count, 0);
  // A ray parallel to the real quad, off its plane, is a miss too.
  auto real = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  Cutter d(real.get(), 1e-6);
  LSeg3<double> above(P3(1, 1, 0.5), P3(3, 2, 0.5));
  Cuts b(&above);
  d.IntersectSeg(b);
  EXPECT_EQ(b.cuts.GetCount(), 0);
  EXPECT_EQ(d.counter.count, 0);
}

TEST(SurCurveCutTest, StraightSegmentIsRefinedOncePerCandidatePatch) {
  Fixture fx(Linear01(), Linear01(), Flat);
  const double tol = 1e-6;
  // A line through the corner shared by four leaf patches: each candidate
  // finds the same crossing, at a quarter of the line.
  const V3 at = P3(0.5, 0.5, 0);
  LSeg3<double> line(P3(0.5, 0.5, 1), P3(0.5, 0.5, -3));
  Cutter c(fx.surf.get(), tol);
  Cuts a(&line);
  c.Intersect(a);
  ASSERT_EQ(a.cuts.GetCount(), 1);
  EXPECT_NEAR(a.cuts[0].param, 0.25, 1e-6);
  ASSERT_EQ(c.cut.interior.GetCount(), 1);
  EXPECT_LT(Dist(c.cut.interior[0].pos, at), tol);
  EXPECT_EQ(c.counter.count, 1);

  // Watched with a one-step limit: each candidate patch is drawn once and
  // its one search stops at its first step, its bracket the whole line.
  RecordingVpt vpt;
  const IterDebugCtx debug = FirstSteps(vpt);
  Cutter w(fx.surf.get(), tol);
  Cuts b(&line);
  SurCurveCut::Intersect(w.q, w.counter, w.lists, w.cut, b, &debug);
  EXPECT_EQ(b.cuts.GetCount(), 0);
  // The candidates: leaf boxes within tol of the line's box, nearest first.
  DynamicArray<IdT<double>> hits;
  SurTree::CollectBoxHits(GetSurSpace(*fx.surf)->root, hits, line.box, tol);
  EXPECT_EQ(hits.GetCount(), 4);
  // Per candidate: its outline (four lines of colour 12), the patch
  // search's corner letters, and the segment search's bracket, the whole
  // line from its start to its end.
  int outlines = 0, patchPictures = 0, brackets = 0;
  for (std::size_t i = 0; i < vpt.calls.size(); ++i) {
    const std::string& l = vpt.calls[i];
    if (l.rfind("Line3D", 0) == 0 && l.ends_with("| 12")) ++outlines;
    if (l.rfind("Text2D A", 0) == 0) ++patchPictures;
    if (l == "Label A 0.5 0.5 1 | 15") {
      ++brackets;
      ASSERT_LT(i + 1, vpt.calls.size());
      EXPECT_EQ(vpt.calls[i + 1], "Label B 0.5 0.5 -3 | 15");
    }
  }
  EXPECT_EQ(outlines, 4 * hits.GetCount());
  EXPECT_EQ(patchPictures, hits.GetCount());
  EXPECT_EQ(brackets, hits.GetCount());
}

TEST(SurCurveCutTest, PairsOutsideThePatchBoxAreNeverRefined) {
  Fixture fx(Linear01(), Linear01(), Flat);
  const double tol = 1e-6;
  // A flat arc 0.1 above the plane: its ranges' spheres reach the patches'
  // spheres, but not their flat oriented boxes.
  BSeg3<double> arc;
  Arc(arc, P3(0.2, 0.3, 0.1), P3(0.5, 0.7, 0.1), P3(0.8, 0.3, 0.1));
  DynamicArray<BBpair> pairs;
  BBtree<double>::CollectPairs(pairs, GetSurSpace(*fx.surf)->root, arc.GetSegBB()->root, tol);
  ASSERT_GT(pairs.GetCount(), 0);
  // Every pair that got past the box would be drawn and searched.
  RecordingVpt vpt;
  const IterDebugCtx debug = FirstSteps(vpt);
  Cutter c(fx.surf.get(), tol);
  Cuts a(&arc);
  SurCurveCut::Intersect(c.q, c.counter, c.lists, c.cut, a, &debug);
  EXPECT_TRUE(vpt.calls.empty());
  EXPECT_EQ(a.cuts.GetCount(), 0);
  // Lowered into the plane's reach, the same arc is searched.
  for (int i = 0; i < 3; ++i) {
    V3 p = arc.points[i].pos;
    p.z = i == 1 ? -0.1 : 0.1;
    arc.points[i].SetFree(p);
  }
  arc.UpdateBounds();
  SurCurveCut::Intersect(c.q, c.counter, c.lists, c.cut, a, &debug);
  EXPECT_FALSE(vpt.calls.empty());
}

TEST(SurCurveCutTest, DrawRangeCirclesTheSphereOnScreen) {
  SegRange<double> range;
  range.bubble.centre = P3(1, 2, 0);
  range.bubble.radius = 0.5;
  RecordingVpt vpt;
  IterDebugCtx debug = FirstSteps(vpt);
  debug.singleShowChord = 0;
  SurCurveCut::DrawRange(debug, range);
  EXPECT_TRUE(vpt.calls.empty());
  debug.singleShowChord = 1;
  debug.drawMultiply = 2;
  SurCurveCut::DrawRange(debug, range);
  // Centre (2, 4) scaled, on screen (20, -40); radius 0.5 at 10 pixels per
  // unit.
  ASSERT_EQ(vpt.calls.size(), 64u);
  for (const std::string& l : vpt.calls)
    EXPECT_TRUE(l.rfind("Line2D ", 0) == 0 && l.ends_with("| 12"));
  // A quarter round ends at screen "up" of the centre, the last chord back at
  // the start.
  EXPECT_TRUE(vpt.calls[15].ends_with(" 20 -35 | 12")) << vpt.calls[15];
  EXPECT_TRUE(vpt.calls[63].ends_with(" 25 -40 | 12")) << vpt.calls[63];
  EXPECT_TRUE(vpt.calls[0].starts_with("Line2D 25 -40 ")) << vpt.calls[0];
}

TEST(SurCurveCutTest, DestroyReleasesEverything) {
  Fixture fx(Linear01(), Linear01(), Flat);
  auto cut = std::make_unique<CutSurface>(fx.surf.get(), nullptr);
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, 1e-3);
  NewPntCnt counter;
  NewPntLists lists;
  LSeg3<double> inner(P3(0.3, 0.4, 1), P3(0.3, 0.4, -1));
  LSeg3<double> edge(P3(0.5, 0.0005, 1), P3(0.5, 0.0005, -1));
  Cuts a(&inner), b(&edge);
  SurCurveCut::Intersect(q, counter, lists, *cut, a, nullptr);
  SurCurveCut::Intersect(q, counter, lists, *cut, b, nullptr);
  ASSERT_EQ(cut->interior.GetCount(), 1);
  ASSERT_EQ(cut->edgeCuts.GetCount(), 1);
  SurCurveCut::Destroy(*cut);
  EXPECT_EQ(cut->interior.GetCount(), 0);
  EXPECT_EQ(cut->edgeCuts.GetCount(), 0);
  // Used again after Destroy, then dropped without it: nothing leaks.
  SurCurveCut::Intersect(q, counter, lists, *cut, b, nullptr);
  EXPECT_EQ(cut->edgeCuts.GetCount(), 1);
  cut.reset();
}

}  // namespace
