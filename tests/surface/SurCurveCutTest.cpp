// Cutting curve segments against surfaces: every crossing becomes a cut on
// the segment and a cut on a boundary edge or an interior point of the
// surface, and the two share one new-point number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "element/IslandFixture.h"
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

// The index finds each edge's segment as GetEdgeSeg does, edges and loops
// the surface lacks included, on an island (indexed, an empty loop among
// its loops) and on a quad (asked itself).
TEST(EdgeSegIndexTest, FindsTheSegmentsGetEdgeSegFinds) {
  auto island = islandfix::FreeIsland(
      nullptr,
      {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {}, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}});
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  for (Surface* s : {static_cast<Surface*>(island.get()), static_cast<Surface*>(quad.get())}) {
    EdgeSegIndex index;
    index.Build(*s);
    EXPECT_TRUE(index.built);
    EXPECT_EQ(index.segs != nullptr, s == island.get());
    for (std::int32_t l = -1; l <= 3; ++l)
      for (std::int32_t e = -1; e <= 5; ++e) {
        const EdgTopo edge{-1, l, e};
        EXPECT_EQ(index.At(*s, edge), s->GetEdgeSeg(edge)) << l << " " << e;
        EXPECT_EQ(index.AtMut(*s, edge), s->GetEdgeSegMut(edge)) << l << " " << e;
      }
  }
}

// An island's cut edges sit in their loop's block and its pieces in
// growing blocks: every record stays where it was made and holds what was
// put in it, across block ends, until Destroy; used again after Destroy,
// the surface makes fresh ones, and dropping it ends them all.
TEST(SurCurveCutTest, CutEdgesAndPiecesStayPutUntilDestroy) {
  std::vector<V3> ring;
  for (int i = 0; i < 100; ++i)
    ring.push_back(
        V3{std::cos(0.02 * std::numbers::pi * i), std::sin(0.02 * std::numbers::pi * i), 0});
  auto island =
      islandfix::FreeIsland(nullptr, {ring, {{-0.1, -0.1, 0}, {0.1, -0.1, 0}, {0, 0.1, 0}}});
  auto cut = std::make_unique<CutSurface>(island.get(), nullptr);
  for (int round = 0; round < 2; ++round) {
    std::vector<SegCutEdg<double>*> made;
    for (std::int32_t e = 0; e < 100; e += 7)
      made.push_back(SurCurveCut::EdgeCuts(*cut, EdgTopo{-1, 0, e}));
    made.push_back(SurCurveCut::EdgeCuts(*cut, EdgTopo{-1, 1, 2}));
    for (std::size_t k = 0; k < made.size(); ++k) {
      ASSERT_NE(made[k], nullptr);
      EXPECT_EQ(made[k]->cuts.GetCount(), 0);
    }
    for (std::int32_t e = 0, k = 0; e < 100; e += 7, ++k) {
      EXPECT_EQ(SurCurveCut::EdgeCuts(*cut, EdgTopo{-1, 0, e}), made[static_cast<std::size_t>(k)]);
      EXPECT_EQ(made[static_cast<std::size_t>(k)]->seg, island->GetEdgeSeg(EdgTopo{-1, 0, e}));
    }
    CurFootPnt<double, V3> c = CurFootPnt<double, V3>::Fresh();
    c.param = 0.5;
    c.vertex = {3, 9};
    SegCutEdg<double>::InsertCut(*made[1], c, 0);
    EXPECT_EQ(SurCurveCut::EdgeCuts(*cut, EdgTopo{-1, 0, 7})->cuts.GetCount(), 1);
    // Past the first two blocks (64 and 128 slots), each with a path.
    for (std::int32_t i = 0; i < 300; ++i) {
      SurFootPnt a, b;
      a.Reset();
      b.Reset();
      a.pntI = i;
      b.pntI = i + 1000;
      CutSurSeg piece;
      DynamicArray<Bezier2> path;
      path.Add(Bezier2{{{0, 0}, {1.0 * i, 0}, {0, 1}, {1, 1}}});
      CutSurSeg::InitWithCurve(piece, a, b, path);
      ASSERT_TRUE(CutSurface::AddPiece(*cut, piece, 1));
    }
    ASSERT_EQ(cut->pieces.GetCount(), 300);
    for (std::int32_t i = 0; i < 300; ++i) {
      const CutSurSeg* p = cut->pieces[i];
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->start.pntI, i);
      EXPECT_EQ(p->end.pntI, i + 1000);
      ASSERT_EQ(p->uv.GetCount(), 1);
      EXPECT_EQ(p->uv[0].p[1].x, 1.0 * i);
    }
    EXPECT_TRUE(CutSurface::HasPiece(*cut, 1299, 299));
    SurCurveCut::Destroy(*cut);
    EXPECT_EQ(cut->pieces.GetCount(), 0);
    EXPECT_EQ(cut->edgeCuts.GetCount(), 0);
    EXPECT_FALSE(CutSurface::HasPiece(*cut, 1299, 299));
  }
  SurCurveCut::EdgeCuts(*cut, EdgTopo{-1, 0, 3});
  CutSurSeg piece;
  SurFootPnt f;
  f.Reset();
  CutSurSeg::Init(piece, f, f);
  CutSurface::AddPiece(*cut, piece, 1);
  cut.reset();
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
  // its one search stops at its first step, its bracket the stretch of the
  // line inside the patch's box (the flat patch's box grown by tol).
  RecordingVpt vpt;
  const IterDebugCtx debug = FirstSteps(vpt);
  Cutter w(fx.surf.get(), tol);
  Cuts b(&line);
  SurCurveCut::Intersect(w.q, w.counter, w.lists, w.cut, b, &debug);
  EXPECT_EQ(b.cuts.GetCount(), 0);
  // The candidates: leaf boxes within tol of the line's box, nearest first.
  DynamicArray<IdT<double>> hits;
  GetSurSpace(*fx.surf)->CollectBoxHits(hits, line.box, tol);
  EXPECT_EQ(hits.GetCount(), 4);
  // Per candidate: its outline (four lines of colour 12), the patch
  // search's corner letters, and the segment search's bracket, from the
  // top of the patch's box down to its bottom, a short stretch of the line
  // round the plane.
  int outlines = 0, patchPictures = 0, brackets = 0;
  for (std::size_t i = 0; i < vpt.calls.size(); ++i) {
    const std::string& l = vpt.calls[i];
    if (l.rfind("Line3D", 0) == 0 && l.ends_with("| 12")) ++outlines;
    if (l.rfind("Text2D A", 0) == 0) ++patchPictures;
    double za = 0, zb = 0;
    if (std::sscanf(l.c_str(), "Label A 0.5 0.5 %lf | 15", &za) == 1) {
      ++brackets;
      ASSERT_LT(i + 1, vpt.calls.size());
      ASSERT_EQ(std::sscanf(vpt.calls[i + 1].c_str(), "Label B 0.5 0.5 %lf | 15", &zb), 1);
      EXPECT_GT(za, 0);
      EXPECT_LT(za, 0.05);
      EXPECT_NEAR(zb, -za, 1e-12);
    }
  }
  EXPECT_EQ(outlines, 4 * hits.GetCount());
  EXPECT_EQ(patchPictures, hits.GetCount());
  EXPECT_EQ(brackets, hits.GetCount());
}

// Wavy height fields z = f(x, y) over [0, 1]^2: 7 x 7 points at the
// knots' Greville abscissae, so that S(u, v) lies over (u, v) exactly.
constexpr int kWavyN = 7;
using Heights = double[kWavyN][kWavyN];
const Heights* wavyHeights = nullptr;
V3 WavyField(int i, int j) {
  const BKnot<double> k = UniformCubic(kWavyN);
  auto greville = [&](int m) { return (k[m + 1] + k[m + 2] + k[m + 3]) / 3; };
  return {greville(i), greville(j), (*wavyHeights)[i][j]};
}

// Crossings found by a seeded comparison against the sign changes of the
// height over the field along the curve, that the pair search missed: its
// first estimate on a small patch met at a slant landed on a corner of the
// patch, and both searches stopped there without a foot. Every crossing
// of the reference has its cut on the segment.
TEST(SurCurveCutTest, EveryCrossingOfAWavyFieldIsFound) {
  static const Heights fieldA = {
      {-0.2400574969276186, 0.0071322303757977946, -0.1139117701432034, -0.41996429401455704,
       -0.040534647582960895, 0.35417969814663536, 0.078107461497637046},
      {0.38259406844791982, -0.17801909708317687, 0.10396372967613181, 0.012575170273062149,
       0.34817987046198701, -0.026683724458432666, -0.15652963665496228},
      {0.26516120575883251, 0.094815317536934521, 0.31014839592547389, -0.18811445915699604,
       -0.19316369152858695, -0.30808015231317615, -0.26413112863177024},
      {0.24204410742479482, 0.17048364455076009, -0.11030860641360661, 0.24769021418880327,
       -0.24147368389097701, -0.18962596027777462, 0.0006880270299811531},
      {0.15463621537560196, 0.09094648031738635, 0.16375694827907628, -0.36172773922470397,
       -0.071374620021107865, 0.24767842326166586, -0.11587134776765061},
      {0.29675115202934277, -0.17557415870858906, -0.26864487430465894, 0.1663775025711659,
       -0.075806644129644926, -0.039574125926459001, 0.11421289489038729},
      {0.087206949289930752, 0.068537083369520829, -0.023630500133146819, 0.0075431304293970998,
       -0.16906297947846652, 0.31132332314131983, -0.31578677183982107}};
  static const Heights fieldB = {
      {-0.41384822461003418, -0.30604854818014654, -0.30196163075962035, -0.08147877828365177,
       0.070366648271370874, 0.30810345702941083, 0.042373169419045148},
      {-0.13654829701423013, 0.22636075788037494, -0.19037133861007297, -0.11361645032979555,
       0.15805176234530452, -0.048028532062772196, 0.36875913159392121},
      {-0.30609028823086698, -0.40247909292537049, -0.19929437348766993, -0.0022605725115387902,
       0.11593777531584139, 0.069382376059190634, 0.37762846760658164},
      {0.20709204164296635, 0.16159088358983173, 0.35537757494907696, -0.11185642328605233,
       0.18219086661644343, -0.26797464095415052, -0.23113896821451957},
      {-0.15784601559407255, -0.064153800095993238, 0.049296737487396138, 0.35391511804253867,
       0.14239367533918193, -0.13379925672508972, -0.032652955868243794},
      {-0.003925202733914588, -0.035979506389539159, 0.30280444540048274, -0.1761717230441229,
       -0.13359082116545992, -0.2725406266950231, 0.14102309229970117},
      {-0.32676590571293201, -0.28844740013835923, -0.2054651513080718, 0.24248546915948918,
       0.37934368107152444, 0.38201795306564801, -0.032568207780653551}};
  static const Heights fieldC = {
      {-0.2209405545491071, 0.220816726107882, 0.034706268031931962, 0.09875233271912956,
       0.13143812284447998, -0.12621667635188336, -0.25418826083109769},
      {0.0054364879559383157, 0.1398246265580691, -0.11579046585692289, -0.17509105721288748,
       -0.12482611768007373, 0.11021407962231167, 0.097590135762189847},
      {0.063107209061827138, -0.25394042050431664, -0.15365952842237457, -0.12510065161967882,
       -0.12726538834057127, -0.15917214756627659, -0.040998033089927111},
      {-0.03261409935815119, 0.20580018501699321, 0.15301415764939252, -0.15061008472914972,
       0.19586697079110119, 0.0046772807445600731, -0.091306676242222967},
      {0.11784761074515786, 0.14584642704534787, -0.064854714833835481, -0.049671758577537653,
       0.17910095439444315, -0.054152895413600792, -0.13537816693467233},
      {0.28020852060993257, 0.11587975851743132, -0.23271979828691666, 0.17959571852815959,
       -0.27513607843756854, -0.030339728753975049, 0.14263418655171781},
      {-0.042114701674696525, 0.037175599634201945, 0.078652529410117494, 0.19059475928037117,
       0.14469620441419986, 0.24448080262051758, -0.094094677564623544}};
  struct Case {
    const char* what;
    const Heights* field;
    std::vector<V3> points;  // two: a line; more: a clamped uniform cubic
  };
  const Case cases[] = {
      {"line at 18 degrees by a border",
       &fieldA,
       {P3(1.014705787529405, -0.039574500288093062, 0.10903018271724352),
        P3(0.4327889507667651, 0.97149007407616206, 0.011116444363148492)}},
      {"line at 14 degrees by a border, three crossings",
       &fieldB,
       {P3(0.19930990705621621, 1.0543087237979596, 0.10575809659276637),
        P3(-0.15247231111273532, 0.50612348454461831, 0.1186210420036319)}},
      {"cubic with six crossings, one at 6 degrees",
       &fieldC,
       {P3(1.1245375734345415, 1.1884209963162304, 0.021904921062229299),
        P3(-0.11986206430690721, 0.23657930987816106, -0.17083333881424478),
        P3(-0.13160377029205794, 0.51416834801681621, -0.072390756467775111),
        P3(0.85428302292438674, 0.061720083872318587, 0.051437710156441031),
        P3(0.15576243395120565, 0.86473404146362287, -0.35320619467951014),
        P3(0.49823313132924313, -0.037139459948127451, -0.38373447999757521)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wavyHeights = c.field;
    Fixture fx(UniformCubic(kWavyN), UniformCubic(kWavyN), WavyField);
    std::unique_ptr<Seg3<double>> seg;
    if (c.points.size() == 2) {
      seg = std::make_unique<LSeg3<double>>(c.points[0], c.points[1]);
    } else {
      auto b = std::make_unique<BSeg3<double>>();
      const int n = static_cast<int>(c.points.size());
      b->knots = UniformCubic(n);
      b->points.SetCount(n);
      for (int k = 0; k < n; ++k) b->points[k].SetFree(c.points[k]);
      b->UpdateBounds();
      seg = std::move(b);
    }
    // The reference: sign changes of the height over the field along the
    // curve, over the field, each narrowed by bisection.
    const double t0 = seg->StartParam(), t1 = seg->EndParam();
    auto height = [&](double t, bool& over) {
      V3 p{0, 0, 0}, f{0, 0, 0};
      seg->PointAt(p, t);
      over = p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
      fx.surf->PointAt(f, std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0));
      return p.z - f.z;
    };
    std::vector<V3> want;
    const int steps = 3000;
    bool wasOver = false;
    double last = height(t0, wasOver);
    for (int k = 1; k <= steps; ++k) {
      const double a = t0 + (t1 - t0) * (k - 1) / steps, b = t0 + (t1 - t0) * k / steps;
      bool over = false;
      const double h = height(b, over);
      if (over && wasOver && (h > 0) != (last > 0)) {
        double lo = a, hi = b, hl = last;
        for (int i = 0; i < 60; ++i) {
          const double m = (lo + hi) / 2;
          bool o = false;
          const double hm = height(m, o);
          if ((hm > 0) == (hl > 0)) {
            lo = m;
            hl = hm;
          } else {
            hi = m;
          }
        }
        V3 x{0, 0, 0};
        seg->PointAt(x, (lo + hi) / 2);
        want.push_back(x);
      }
      last = h;
      wasOver = over;
    }
    ASSERT_GE(want.size(), 1u);
    Cutter cutter(fx.surf.get(), 1e-6);
    Cuts cuts(seg.get());
    cutter.Intersect(cuts);
    EXPECT_EQ(cuts.cuts.GetCount(), static_cast<std::int32_t>(want.size()));
    for (const V3& x : want) {
      double nearest = DBL_MAX;
      for (const auto& cut : cuts.cuts) nearest = std::min(nearest, Dist(cut.point, x));
      EXPECT_LT(nearest, 1e-5) << x.x << " " << x.y << " " << x.z;
    }
  }
}

TEST(SurCurveCutTest, PairsOutsideThePatchBoxAreNeverRefined) {
  Fixture fx(Linear01(), Linear01(), Flat);
  const double tol = 1e-6;
  // A flat arc 0.1 above the plane: its ranges' spheres reach the patches'
  // spheres, but not their flat oriented boxes.
  BSeg3<double> arc;
  Arc(arc, P3(0.2, 0.3, 0.1), P3(0.5, 0.7, 0.1), P3(0.8, 0.3, 0.1));
  DynamicArray<BBpair> pairs;
  GetSurSpace(*fx.surf)->CollectPairs(pairs, arc.GetSegBB()->root, tol);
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

namespace {

// Unit boxes along x, box i at slot(i): the candidates of a query are the
// members of the bands it touches, ascending and once each, whichever way
// Collect gathers them (one band, a short list, many spread over the whole
// index range, many packed in a narrow one).
TEST(BoxBandsTest, CandidatesAreTheTouchedBandsMembersAscendingOnce) {
  constexpr std::int32_t n = 2000;
  const struct {
    const char* name;
    std::int32_t stride;  // slot(i) = i * stride mod n: 1 packs, 7919 scatters
    double from, to;      // query x range
  } rows[] = {
      {"one band", 7919, 500.2, 500.4}, {"short list", 7919, 500, 530},
      {"scattered", 7919, 400, 480},    {"packed", 1, 400, 800},
      {"scattered wide", 7919, 0, 1500},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Box3<double>> boxes(n);
    for (std::int32_t i = 0; i < n; ++i) {
      const double x = static_cast<double>((std::int64_t{i} * row.stride) % n);
      boxes[i].SetFromTwoPoints({x, 0, 0}, {x + 1, 1, 0});
    }
    BoxBands bands;
    ASSERT_TRUE(bands.Build(n, [&](std::int32_t i) { return &boxes[i]; }, 1e-6));
    Box3<double> query;
    query.SetFromTwoPoints({row.from, 0, 0}, {row.to, 1, 0});
    DynamicArray<std::int32_t> got;
    bands.Collect(query, 1e-6, got);

    const ValueBands& vb = bands.bands;
    const std::int32_t b0 = vb.Band(row.from - 1e-6), b1 = vb.Band(row.to + 1e-6);
    std::vector<std::int32_t> want;
    for (std::int32_t k = b0; k <= b1; ++k)
      for (std::int32_t m = vb.runs[k].first; m < vb.runs[k].first + vb.runs[k].count; ++m)
        want.push_back(vb.members[m]);
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(List(got), want);
    // Every box the query meets is among them.
    for (std::int32_t i = 0; i < n; ++i)
      if (boxes[i].max.x >= row.from && boxes[i].min.x <= row.to)
        EXPECT_TRUE(std::binary_search(want.begin(), want.end(), i)) << i;
  }
}

}  // namespace

namespace {

// Points filed by x, some on and beside the cells' borders, far out and
// not a number: a range search visits at least every point whose x lies
// in the range (checked against a plain filter), past the table's first
// growth; a range over too many cells is refused rather than walked.
TEST(XCellsTest, RangeSearchVisitsEveryPointInTheRange) {
  constexpr double w = 0.25;
  std::vector<double> xs = {0.0, w, -w, 2 * w, std::nextafter(w, 0.0), std::nextafter(w, 1.0),
                            -1e300, 1e300, std::nan(""), -0.0, 3 * w - 1e-17};
  for (int i = 0; i < 300; ++i) xs.push_back(-20 + 0.137 * i);
  XCells cells;
  cells.Reset(w);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(xs.size()); ++i)
    ASSERT_TRUE(cells.File(i, xs[i]));
  const struct {
    double lo, hi;
  } ranges[] = {{w, w}, {-w, 0}, {0.2, 0.3}, {-1e-12, 1e-12}, {0.74, 0.76}, {-20.1, -19.6},
                {1e300, 1e300}, {-1e300, -1e300}, {20.5, 21.0}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.lo);
    std::vector<std::int32_t> seen;
    ASSERT_TRUE(cells.ForRange(r.lo, r.hi, [&](std::int32_t i) { seen.push_back(i); }));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(xs.size()); ++i)
      if (xs[i] >= r.lo && xs[i] <= r.hi)
        EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), i)) << i;
  }
  EXPECT_FALSE(cells.ForRange(0, 100 * w, [](std::int32_t) {}));
  // Filing out of order leaves the cells empty, to be filed again.
  EXPECT_FALSE(cells.File(0, 1.0));
  EXPECT_EQ(cells.filed, 0);
}

}  // namespace

namespace {

// Small boxes strung along a circle and long thin ones across it (a star's
// spikes): the candidates of a query are ascending, once each, and hold
// every box within the tolerance of it (checked box by box); a query over
// far more cells than are filled is refused.
TEST(BoxCellsTest, CandidatesHoldEveryNearBoxAscendingOnce) {
  constexpr double tol = 1e-3;
  constexpr std::int32_t n = 3000;
  std::vector<Box3<double>> boxes(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const double a = 2 * std::acos(-1.0) * i / n;
    const double r = i % 10 == 0 ? 30.0 : 50.0;  // every tenth a spike from r 30 to 50
    const V3 p{r * std::cos(a), r * std::sin(a), 0};
    const V3 q = i % 10 == 0 ? V3{50 * std::cos(a), 50 * std::sin(a), 0}
                             : V3{50 * std::cos(a + 0.002), 50 * std::sin(a + 0.002), 0};
    boxes[i].SetFromTwoPoints(p, q);
  }
  BoxCells cells;
  ASSERT_TRUE(cells.Build(n, [&](std::int32_t i) { return &boxes[i]; }, tol));
  // The queries go through the tile bits as well as the table.
  EXPECT_GT(cells.tileColumns, 0);
  const V3 queries[][2] = {{{50, 0, 0}, {50, 0.1, 0}},   {{0, 49.9, 0}, {0.2, 50.1, 0}},
                           {{-40, -1, 0}, {-35, 1, 0}},  {{-0.001, -50, 0}, {0, -50, 0}},
                           {{10, 10, 0}, {10.5, 10.5, 0}}, {{35.3, 35.3, 0}, {35.4, 35.4, 0}}};
  for (const auto& qp : queries) {
    SCOPED_TRACE(qp[0].x);
    Box3<double> query;
    query.SetFromTwoPoints(qp[0], qp[1]);
    DynamicArray<std::int32_t> got;
    ASSERT_TRUE(cells.Collect(query, tol, got));
    const std::vector<std::int32_t> list = List(got);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    for (std::int32_t i = 0; i < n; ++i) {
      bool near = true;
      for (int k = 0; k < 3; ++k)
        near = near && !(boxes[i].min[k] - tol > query.max[k]) &&
               !(query.min[k] - tol > boxes[i].max[k]);
      if (near) EXPECT_TRUE(std::binary_search(list.begin(), list.end(), i)) << i;
    }
  }
  Box3<double> all;
  all.SetFromTwoPoints({-1e4, -1e4, 0}, {1e4, 1e4, 0});
  DynamicArray<std::int32_t> got;
  EXPECT_FALSE(cells.Collect(all, tol, got));
}

}  // namespace
