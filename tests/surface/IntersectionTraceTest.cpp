// Tracing the crossing of two freeform surfaces: one piece on each surface
// from boundary point to boundary point, a chain of cubic UV pieces whose
// ends lie on both surfaces; the point solver and the patch search under
// it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "element/QuadFixture.h"
#include "geom/PlaneLine.h"
#include "surface/CutPairFixture.h"
#include "surface/IntersectionTrace.h"
#include "surface/SampledSurfaceRef.h"
#include "surface/SurfaceFixture.h"
#include "surface/SurfaceIntersect.h"

namespace {

using namespace surffix;

constexpr double kTol = 1e-6;

// A bump over [0, 1]^2 at about z = 0.
V3 Bump(int i, int j) {
  const bool mid = (i == 1 || i == 2) && (j == 1 || j == 2);
  return {i / 3.0, j / 3.0, mid ? 0.15 : 0.0};
}
// An upright sheet through x = 0.5, wavy in x, reaching past y = 0 and
// y = 1 and from z = -0.5 to 0.5.
V3 Sheet(int i, int j) {
  return {0.5 + (i == 1 ? 0.1 : i == 2 ? -0.1 : 0.0), -0.5 + 2 * i / 3.0, -0.5 + j / 3.0};
}
V3 FlatGrid(int i, int j) {
  return {i / 3.0, j / 3.0, 0};
}
V3 FlatSheet(int i, int j) {
  return {0.5, -0.5 + 2 * i / 3.0, -0.5 + j / 3.0};
}
// Upright over the bump's middle, from z = 0.1 up: their boxes overlap but
// the bump stays below 0.1.
V3 FloatingSheet(int i, int j) {
  return {0.5, -0.5 + 2 * i / 3.0, 0.1 + 0.4 * j / 3.0};
}
V3 Raised(int i, int j) {
  return {i / 3.0, j / 3.0, 1};
}

struct Pair : cutpair::Pair {
  Pair(Surface* a, Surface* b) : cutpair::Pair(a, b, kTol) {}
};

V3 At(const GSur& s, const Vec2<double>& uv) {
  V3 p{0, 0, 0};
  s.PointAt(p, uv.x, uv.y);
  return p;
}

double Heavy(int i, int j) {
  return 1 + 0.5 * ((i + 2 * j) % 3);
}

// The bump of kind A crossed by the sheet of kind B.
template <class A, class B>
void ExpectCrossingTraced() {
  FixtureOf<A> a(Cubic01(), Cubic01(), Bump, Heavy);
  FixtureOf<B> b(Cubic01(), Cubic01(), Sheet, Heavy);
  Pair p(a.surf.get(), b.surf.get());
  p.Run();
  ASSERT_EQ(p.cutA.pieces.GetCount(), 1);
  ASSERT_EQ(p.cutB.pieces.GetCount(), 1);
  const CutSurSeg& pa = *p.cutA.pieces[0];
  const CutSurSeg& pb = *p.cutB.pieces[0];
  // From A's edge v = 0 to its edge v = 1, through B's inside.
  EXPECT_EQ(pa.start.kind, 2);
  EXPECT_EQ(pa.end.kind, 2);
  EXPECT_EQ(pb.start.kind, 0);
  EXPECT_EQ(pa.start.pntI, pb.start.pntI);
  EXPECT_EQ(pa.end.pntI, pb.end.pntI);
  ASSERT_GE(pa.uv.GetCount(), 2);
  ASSERT_EQ(pa.uv.GetCount(), pb.uv.GetCount());
  const auto& ua = pa.uv;
  const auto& ub = pb.uv;
  EXPECT_EQ(ua[0].p[0].x, pa.start.uv.x);
  EXPECT_EQ(ua[0].p[0].y, pa.start.uv.y);
  EXPECT_EQ(ua[ua.GetCount() - 1].p[3].x, pa.end.uv.x);
  for (std::int32_t j = 0; j < ua.GetCount(); ++j) {
    SCOPED_TRACE(j);
    for (int e : {0, 3}) {
      // Each end lies on both surfaces, and both pieces meet there.
      const V3 onA = At(*a.surf, ua[j].p[e]), onB = At(*b.surf, ub[j].p[e]);
      EXPECT_LT(Dist(onA, onB), 4 * kTol);
    }
    if (j > 0) {
      EXPECT_EQ(ua[j].p[0].x, ua[j - 1].p[3].x);
      EXPECT_EQ(ub[j].p[0].y, ub[j - 1].p[3].y);
    }
  }
  // The curve follows the sheet's wave, away from x = 0.5.
  double off = 0;
  for (const Bezier2& z : ua) off = std::max(off, std::fabs(At(*a.surf, z.p[3]).x - 0.5));
  EXPECT_GT(off, 1e-2);
}

TEST(IntersectionTraceTest, CrossingSurfacesGetOnePieceEachOnBoth) {
  {
    SCOPED_TRACE("plain");
    ExpectCrossingTraced<BezierSurface, BezierSurface>();
  }
  {
    SCOPED_TRACE("weighted with plain");
    ExpectCrossingTraced<NurbsSurface, BezierSurface>();
  }
}

// A sheet over [0, 1]^2 corrugated along x: 14 x 4 points, the wave's
// crests alternating up and down.
V3 Corrugated(int i, int j) {
  return {i / 13.0, j / 3.0, (i % 2 == 0 ? 0.12 : -0.12) * (i == 0 || i == 13 ? 0.5 : 1.0)};
}
// Planes over [-0.5, 1.5]^2, as bilinear sheets: level at 0.013, and tilted
// across the bump.
V3 LevelPlane(int i, int j) {
  return {-0.5 + 2.0 * i, -0.5 + 2.0 * j, 0.013};
}
V3 TiltedPlane(int i, int j) {
  const double x = -0.5 + 2.0 * i, y = -0.5 + 2.0 * j;
  return {x, y, 0.02 + 0.2 * (x - 0.5) + 0.01 * (y - 0.5)};
}

// The largest distance of the pieces' points (at 17 parameters per cubic
// piece, or those given) from the other surface, measured by the
// dense-scan reference, and the pieces' count, on both cut states.
struct PieceGap {
  int pieces = 0;
  double worst = 0;
};
PieceGap MeasurePieces(const CutSurface& cut, const GSur& own, const GSur& other,
                       std::vector<double> at = {}) {
  if (at.empty())
    for (int t = 0; t <= 16; ++t) at.push_back(t / 16.0);
  const sampledref::Samples ref = sampledref::Sample(other, 12);
  PieceGap g;
  g.pieces = cut.pieces.GetCount();
  for (std::int32_t k = 0; k < cut.pieces.GetCount(); ++k)
    for (const Bezier2& z : cut.pieces[k]->uv)
      for (double t : at) {
        const V3 p = At(own, z.PointAt(t));
        double u = 0, v = 0;
        g.worst = std::max(g.worst, sampledref::NearestFoot(other, ref, {p.x, p.y, p.z}, u, v));
      }
  return g;
}

// Crossings that meet several times, turn sharply off their chords, or
// bend round a bump: every piece lies on both surfaces within the
// tolerance (dense samples of each piece against a dense scan of the other
// surface), and each branch of the crossing gets its piece.
TEST(IntersectionTraceTest, EveryPieceLiesOnBothSurfaces) {
  struct Case {
    const char* what;
    V3 (*a)(int, int);
    int aPoints;
    V3 (*b)(int, int);
    int branches;  // 0: as many as the sheet's height crosses the plane's along v = 0.5
  };
  const Case cases[] = {
      {"corrugated sheet through a level plane", Corrugated, 14, LevelPlane, 0},
      {"bump under a tilted plane", Bump, 4, TiltedPlane, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureOf<BezierSurface> a(c.aPoints == 4 ? Cubic01() : UniformCubic(c.aPoints), Cubic01(),
                               c.a);
    FixtureOf<BezierSurface> b(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), c.b);
    Pair p(a.surf.get(), b.surf.get());
    p.Run();
    int branches = c.branches;
    if (branches == 0) {
      // The corrugation runs along u only: each sign change of its height
      // against the level plane is one straight crossing along v.
      double last = 0;
      for (int k = 0; k <= 2000; ++k) {
        const double h = At(*a.surf, {k / 2000.0, 0.5}).z - 0.013;
        if (k > 0 && (h > 0) != (last > 0)) ++branches;
        last = h;
      }
    }
    const PieceGap onA = MeasurePieces(p.cutA, *a.surf, *b.surf);
    const PieceGap onB = MeasurePieces(p.cutB, *b.surf, *a.surf);
    EXPECT_EQ(onA.pieces, branches);
    EXPECT_EQ(onB.pieces, branches);
    EXPECT_LE(onA.worst, 4 * kTol);
    EXPECT_LE(onB.worst, 4 * kTol);
  }
}

// The bump under planes of every tilt, z = lift + slope (x - 0.5) + 0.01
// (y - 0.5): where the plane is nearly level the crossing bends round the
// bump, far off the chord between its ends and back (so that the plane
// across the chord's middle meets it twice), or hugs the bump's flat
// border. Each sign change of the plane's height over the bump's along the
// bump's boundary is one end of a branch; every branch gets its piece, on
// both surfaces within the tolerance.
TEST(IntersectionTraceTest, ABumpUnderATiltedPlaneIsTracedAtEveryTilt) {
  // Level enough to bend round the bump, to wrap round it from edge to
  // neighbouring edge, or to hug its border; the steeper ones cut across.
  const double tilts[][2] = {{0, 0.06},   {0, 0.14},    {0.01, 0.02}, {0.02, 0.04},
                             {0.02, 0.1}, {0.04, 0.16}, {0.05, 0.1},  {0.06, 0.2}};
  for (const auto& [lift, slope] : tilts) {
    SCOPED_TRACE(testing::Message() << "lift " << lift << " slope " << slope);
    FixtureOf<BezierSurface> a(Cubic01(), Cubic01(), Bump);
    FixtureOf<BezierSurface> b(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), TiltedPlane);
    auto height = [&](double x, double y) { return lift + slope * (x - 0.5) + 0.01 * (y - 0.5); };
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        V3 p = b.surf->grid(i, j).Pos();
        p.z = height(p.x, p.y);
        b.surf->grid(i, j).SetPosIndex(p, b.surf->grid(i, j).index);
      }
    b.surf->UpdateBox();
    int ends = 0;
    double last = 0;
    const int n = 4000;
    for (int k = 0; k <= 4 * n; ++k) {
      const double t = static_cast<double>(k % n) / n;
      const int side = (k / n) % 4;
      const Vec2<double> uv = side == 0   ? Vec2<double>{t, 0}
                              : side == 1 ? Vec2<double>{1, t}
                              : side == 2 ? Vec2<double>{1 - t, 1}
                                          : Vec2<double>{0, 1 - t};
      const V3 q = At(*a.surf, uv);
      const double h = height(q.x, q.y) - q.z;
      if (k > 0 && (h > 0) != (last > 0)) ++ends;
      last = h;
    }
    Pair p(a.surf.get(), b.surf.get());
    p.Run();
    // Points between the quarter points that the tracing checks itself.
    const PieceGap onA = MeasurePieces(p.cutA, *a.surf, *b.surf, {0.35, 0.85});
    const PieceGap onB = MeasurePieces(p.cutB, *b.surf, *a.surf, {0.35, 0.85});
    EXPECT_EQ(p.counter.count, ends);
    EXPECT_EQ(onA.pieces, ends / 2);
    EXPECT_EQ(onB.pieces, ends / 2);
    EXPECT_LE(onA.worst, 4 * kTol);
    EXPECT_LE(onB.worst, 4 * kTol);
  }
}

// Handles along the neighbouring chords: the first start and the last end
// along their own chord, the inner ones from the point before to the point
// after.
TEST(IntersectionTraceTest, HandlesFollowTheNeighbouringChords) {
  DynamicArray<SurFootPnt> points;
  const Vec2<double> uv[6] = {{0, 0}, {5, 5}, {1, 0}, {5, 6}, {1, 1}, {5, 7}};
  for (const auto& x : uv) {
    SurFootPnt f;
    f.uv = x;
    points.Add(f);
  }
  DynamicArray<Vec2<int>> chain;
  for (int i = 0; i < 3; ++i) chain.Add({2 * i, 2 * i + 1});
  DynamicArray<Bezier2> onA, onB;
  CutSurface none(nullptr, nullptr);
  FitUvBeziers(onA, onB, points, chain, none, none, kTol);
  ASSERT_EQ(onA.GetCount(), 2);
  ASSERT_EQ(onB.GetCount(), 2);
  const double r = std::sqrt(0.5) / 3;
  const Vec2<double> want[2][4] = {{{0, 0}, {1 / 3.0, 0}, {1 - r, -r}, {1, 0}},
                                   {{1, 0}, {1 + r, r}, {1, 2 / 3.0}, {1, 1}}};
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(onA[j].p[k].x, want[j][k].x, 1e-15) << j << " " << k;
      EXPECT_NEAR(onA[j].p[k].y, want[j][k].y, 1e-15) << j << " " << k;
    }
  // B's points lie on one line: handles a third along each chord.
  EXPECT_NEAR(onB[1].p[1].y, 6 + 1 / 3.0, 1e-15);
  EXPECT_NEAR(onB[1].p[2].y, 7 - 1 / 3.0, 1e-15);
}

TEST(IntersectionTraceTest, SurfacesThatDoNotMeetAddNothing) {
  Fixture a(Cubic01(), Cubic01(), Bump), b(Cubic01(), Cubic01(), FloatingSheet);
  Pair p(a.surf.get(), b.surf.get());
  p.Run();
  EXPECT_EQ(p.counter.count, 0);
  EXPECT_EQ(p.cutA.pieces.GetCount(), 0);
  EXPECT_EQ(p.cutB.pieces.GetCount(), 0);
}

TEST(IntersectionTraceTest, CollinearUvPointsPutHandlesAThirdAlongTheChord) {
  Fixture a(Cubic01(), Cubic01(), FlatGrid), b(Cubic01(), Cubic01(), FlatSheet);
  Pair p(a.surf.get(), b.surf.get());
  p.Run();
  ASSERT_EQ(p.cutA.pieces.GetCount(), 1);
  ASSERT_EQ(p.cutB.pieces.GetCount(), 1);
  for (const CutSurface* c : {&p.cutA, &p.cutB}) {
    const DynamicArray<Bezier2>& path = (*c->pieces[0]).uv;
    ASSERT_GE(path.GetCount(), 2);
    for (const Bezier2& z : path) {
      const Vec2<double> d{z.p[3].x - z.p[0].x, z.p[3].y - z.p[0].y};
      EXPECT_NEAR(z.p[1].x, z.p[0].x + d.x / 3, 1e-9);
      EXPECT_NEAR(z.p[1].y, z.p[0].y + d.y / 3, 1e-9);
      EXPECT_NEAR(z.p[2].x, z.p[3].x - d.x / 3, 1e-9);
      EXPECT_NEAR(z.p[2].y, z.p[3].y - d.y / 3, 1e-9);
    }
  }
}

TEST(IntersectionTraceTest, AFlatFaceCrossedByAFreeformSurfaceGetsCutsButNoPieces) {
  Fixture a(Cubic01(), Cubic01(), Bump);
  auto quad = quadfix::FreeQuad(nullptr, {0.5, -0.5, -0.5}, {0.5, 1.5, -0.5}, {0.5, 1.5, 0.5},
                                {0.5, -0.5, 0.5});
  Pair p(a.surf.get(), quad.get());
  p.Run();
  EXPECT_EQ(p.counter.count, 2);
  ASSERT_GT(p.cutA.edgeCuts.GetCount(), 0);
  EXPECT_EQ(p.cutA.pieces.GetCount(), 0);
  EXPECT_EQ(p.cutB.pieces.GetCount(), 0);
}

TEST(IntersectionTraceTest, APointOnATrimmedEdgeGivesNoPiece) {
  Fixture a(Cubic01(), Cubic01(), Bump), b(Cubic01(), Cubic01(), Sheet);
  CutSurface cutA(a.surf.get(), nullptr), cutB(b.surf.get(), nullptr);
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, kTol);
  NewPntCnt counter;
  NewPntLists lists;
  EdgTopo edge{-1, 0, 0};
  do {
    SegCutEdg<double>* e = SurCurveCut::EdgeCuts(cutA, edge);
    ASSERT_NE(e, nullptr);
    SurCurveCut::Intersect(q, counter, lists, cutB, *e, nullptr);
  } while (a.surf->NextEdge(edge));
  ASSERT_EQ(lists[2].GetCount(), 2);
  // A's new points stand on its edges; once trimmed, they have no foot.
  auto* loop = new TrimCur();
  loop->segs.SetCount(1);
  a.surf->trims.Append(loop);
  CutSurface::TraceFreeformCurves(counter, lists[2], cutA, cutB, nullptr, kTol);
  EXPECT_EQ(cutA.pieces.GetCount(), 0);
  EXPECT_EQ(cutB.pieces.GetCount(), 0);
  SurCurveCut::Destroy(cutA);
  SurCurveCut::Destroy(cutB);
}

TEST(IntersectionTraceTest, ParallelTangentPlanesLeaveTheCurrentPoint) {
  BRay3<double> line{{7, 7, 7}, {1, 1, 1}};
  const BRay3<double> p0{{0, 0, 0}, {0, 0, 1}}, p1{{0, 0, 1}, {0, 0, -2}};
  EXPECT_FALSE(PlaneIntersectLine(line, p0, p1));
  EXPECT_EQ(line.origin, P3(7, 7, 7));
  EXPECT_EQ(line.direction, P3(0, 0, 0));
  // Two parallel planes: no line, the current point stays between them
  // (brackets wide enough for exactly parallel patch planes).
  Fixture a(Cubic01(), Cubic01(), FlatGrid), b(Cubic01(), Cubic01(), Raised);
  CutSurface cutA(a.surf.get(), nullptr), cutB(b.surf.get(), nullptr);
  IntSurApprox<double> q({P3(0.3, 0.6, 0.5), {0, 0, 0}}, kTol);
  SurSpaceSearch xa, xb;
  SurSpaceSearch::Init(xa, *a.surf, {0.3, 0.6}, 0.25);
  SurSpaceSearch::Init(xb, *b.surf, {0.3, 0.6}, 0.25);
  SurFootPnt fa, fb;
  IterateIntersectionPoint(fa, xa, fb, xb, q, nullptr);
  EXPECT_LT(Dist(q.line.origin, P3(0.3, 0.6, 0.5)), 1e-9);
  // A flat face has no solver.
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  CutSurface cutQ(quad.get(), nullptr);
  EXPECT_FALSE(SolveIntersectionPoint(q, fa, cutA, fb, cutQ, nullptr, {0.3, 0.6}, {0.3, 0.6}));
}

TEST(IntersectionTraceTest, PlaneLineMeetsBothPlanes) {
  const BRay3<double> p0{{0, 0, 1}, {0, 0, 2}}, p1{{3, 0, 0}, {1, 1, 0}};
  BRay3<double> line;
  ASSERT_TRUE(PlaneIntersectLine(line, p0, p1));
  EXPECT_NEAR(Length(line.direction), 1, 1e-15);
  EXPECT_NEAR(std::fabs(line.direction.x), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(line.origin.z, 1, 1e-12);
  EXPECT_NEAR(Dot(line.origin - p1.origin, p1.direction), 0, 1e-12);
  // The plane of a skewed patch: mean point, mean normal of its halves.
  BRay3<double> plane;
  PatchTangentPlane(plane, P3(0, 0, 0), P3(2, 0, 0), P3(2, 2, 0), P3(0, 2, 2));
  EXPECT_EQ(plane.origin, P3(1, 1, 0.5));
  const V3 n2 = Unit(P3(1, -1, 1));
  EXPECT_LT(Dist(plane.direction, (P3(0, 0, 1) + n2) / 2.0), 1e-15);
  // A collapsed patch gives no normal.
  PatchTangentPlane(plane, P3(1, 1, 1), P3(1, 1, 1), P3(1, 1, 1), P3(1, 1, 1));
  EXPECT_EQ(plane.direction, P3(0, 0, 0));
}

// A search whose bracket reaches the domain's corner keeps, at every
// corner, the surface's point there.
TEST(IntersectionTraceTest, SearchNextToADomainCornerNarrowsOntoIt) {
  Fixture a(Cubic01(), Cubic01());
  const GSur& s = *a.surf;
  // Beyond the corner (1, 1), off the diagonal.
  V3 du[2];
  s.DerivativeUAt(du, 1, 0.997);
  const V3 target = At(s, {1, 0.997}) + Unit(du[1]) * 0.05;
  IntSurApprox<double> q({target, {0, 0, 0}}, kTol);
  SurSpaceSearch x;
  SurSpaceSearch::Init(x, s, {0.995, 0.995}, 0.01);
  EXPECT_EQ(x.u1, 1);
  EXPECT_EQ(x.v1, 1);
  EXPECT_LT(Dist(x.c2, At(s, {1, 1})), 1e-15);
  bool reached = false;
  for (int step = 0; step < 8; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(SurSpaceSearch::FootStep(x, q));
    SurSpaceSearch::NarrowBox(x);
    const double u[4] = {x.u0, x.u1, x.u1, x.u0}, v[4] = {x.v0, x.v0, x.v1, x.v1};
    const V3 d[4] = {x.d0, x.d1, x.d2, x.d3};
    for (int k = 0; k < 4; ++k) EXPECT_LT(Dist(d[k], At(s, {u[k], v[k]})), 1e-12) << k;
    reached = reached || (x.u1 == 1 && x.v1 == 1 && (x.u0 != 1 || x.v0 != 1));
  }
  EXPECT_TRUE(reached);
}

}  // namespace
