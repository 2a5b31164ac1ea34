// Refinement of a crossing: the patch search and the segment search side by
// side on a freeform patch, the ray-driven search on a flat surface, and
// the segment step towards a surface that a ray may miss.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "element/QuadFixture.h"
#include "geom/LSeg3.h"
#include "support/SurTreeWalk.h"
#include "surface/SurCurveCut.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;
using Foot = CurFootPnt<double, V3>;

V3 Flat(int i, int j) {
  return {1.0 * i, 1.0 * j, 0};
}

// The index of the leaf patch whose rectangle holds (u, v).
int PatchAt(const SurTree& t, double u, double v) {
  int found = -1;
  treewalk::ForEachNode(t, t.root, [&](const SurTree::Node& n, int) {
    const SurSpace* p = SurTree::IsPatchLeaf(n) ? t.Patch(n.index) : nullptr;
    if (p != nullptr && p->u0 <= u && u <= p->u1 && p->v0 <= v && v <= p->v1 && found < 0)
      found = n.index;
  });
  return found;
}

struct PairResult {
  bool found;
  SurFootPnt surface;
  Foot segment;
};

PairResult Pair(const GSur& s, const LSeg3<double>& seg, double u, double v, double tol) {
  const SurTree* t = GetSurSpace(s);
  PairResult r{false, {}, Foot::Fresh()};
  const int id = PatchAt(*t, u, v);
  if (id < 0) return r;
  SurSpaceSearch x;
  SurSpaceSearch::Init(x, s, *t->Patch(id));
  SegRefine<double> sr;
  const double seed[2] = {0, 1};
  SegRefine<double>::Init(sr, &seg, nullptr, seed);
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, tol);
  r.found = SurCurveCut::RefinePair(q, r.surface, x, r.segment, sr, nullptr);
  return r;
}

TEST(SurRefineTest, StraightSegmentThroughAPlanarPatch) {
  Fixture fx(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
  const double tol = 1e-6;
  // Transversal, tilted, crossing at (0.33, 0.42).
  const LSeg3<double> seg(P3(0.3, 0.4, -1), P3(0.36, 0.44, 1));
  const PairResult r = Pair(*fx.surf, seg, 0.33, 0.42, tol);
  ASSERT_TRUE(r.found);
  EXPECT_LT(Dist(r.surface.pos, r.segment.point), tol);
  EXPECT_LT(Dist(r.surface.pos, P3(0.33, 0.42, 0)), tol);
  EXPECT_NEAR(r.segment.param, 0.5, tol);
  EXPECT_EQ(r.surface.kind, 0);
}

TEST(SurRefineTest, CrossingOnAWavyPatch) {
  Fixture fx(Cubic01(), Cubic01());
  V3 p{0, 0, 0}, n{0, 0, 0};
  ASSERT_TRUE(fx.surf->NormalAt(p, n, 0.4, 0.7));
  const LSeg3<double> seg(p - n + P3(0.05, 0, 0), p + n - P3(0.05, 0, 0));
  const double tol = 1e-7;
  const PairResult r = Pair(*fx.surf, seg, 0.4, 0.7, tol);
  ASSERT_TRUE(r.found);
  EXPECT_LT(Dist(r.surface.pos, r.segment.point), tol);
  EXPECT_LT(Dist(r.surface.pos, p), 1e-6);
  V3 on{0, 0, 0};
  fx.surf->PointAt(on, r.surface.uv.x, r.surface.uv.y);
  EXPECT_EQ(on, r.surface.pos);
}

TEST(SurRefineTest, CrossingNearARectangleEdgeGetsTheEdge) {
  Fixture fx(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
  const double tol = 1e-3;
  struct Case {
    V3 at;
    int edge;
    double t;
  };
  const Case cases[] = {{P3(0.5, 0.0005, 0), 0, 0.5},
                        {P3(0.9996, 0.3, 0), 1, 0.3},
                        {P3(0.2, 0.9995, 0), 2, 0.8},
                        {P3(0.0002, 0.6, 0), 3, 0.4}};
  for (const Case& c : cases) {
    const LSeg3<double> seg(c.at + P3(0, 0, 1), c.at - P3(0, 0, 1));
    const PairResult r = Pair(*fx.surf, seg, c.at.x, c.at.y, tol);
    ASSERT_TRUE(r.found) << c.edge;
    EXPECT_EQ(r.surface.kind, 2) << c.edge;
    EXPECT_EQ(r.surface.surfI, -1);
    EXPECT_EQ(r.surface.ih, 0);
    EXPECT_EQ(r.surface.edgI, c.edge);
    EXPECT_NEAR(r.surface.t, c.t, 1e-9) << c.edge;
  }
}

TEST(SurRefineTest, OnAFlatSurfaceThePointComesFromClosestPoint) {
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  const LSeg3<double> seg(P3(1, 1, -1), P3(2, 3, 1));
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, 1e-6);
  Foot segOut = Foot::Fresh();
  SurFootPnt surfOut;
  const double seed[2] = {0, 1};
  ASSERT_TRUE(SurCurveCut::RefineOnPlane(q, segOut, seg, nullptr, seed, surfOut, *quad, nullptr));
  EXPECT_NEAR(segOut.param, 0.5, 1e-9);
  EXPECT_LT(Dist(segOut.point, P3(1.5, 2, 0)), 1e-9);
  EXPECT_LT(Dist(surfOut.pos, P3(1.5, 2, 0)), 1e-9);
  EXPECT_EQ(surfOut.dist, DBL_MAX);
  EXPECT_EQ(segOut.dist, DBL_MAX);
  // The same record as the quad's own closest point, but for the distance.
  SurFootPnt cp;
  ASSERT_TRUE(quad->ClosestPoint(cp, segOut.point, 1e-6));
  EXPECT_EQ(cp.uv.x, surfOut.uv.x);
  EXPECT_EQ(cp.uv.y, surfOut.uv.y);
  EXPECT_EQ(cp.kind, surfOut.kind);
}

TEST(SurRefineTest, ARayParallelToTheSurfaceIsAMiss) {
  auto quad = quadfix::FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
  // In a plane above the quad, parallel to it: the quad's ray writes
  // neither a parameter nor a point.
  const LSeg3<double> seg(P3(1, 1, 0.5), P3(3, 2, 0.5));
  SegRefine<double> s;
  const double seed[2] = {0, 1};
  SegRefine<double>::Init(s, &seg, nullptr, seed);
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, 1e-6);
  SurFootPnt out;
  out.uv = {0.5, 0.5};
  out.pos = P3(7, 7, 7);
  EXPECT_FALSE(RefineBySurface(s, out, *quad, q));
  EXPECT_EQ(out.uv.x, DBL_MAX);
  EXPECT_EQ(out.pos, P3(0, 0, 0));
  // So the flat search finds nothing.
  Foot segOut = Foot::Fresh();
  SurFootPnt surfOut;
  EXPECT_FALSE(SurCurveCut::RefineOnPlane(q, segOut, seg, nullptr, seed, surfOut, *quad, nullptr));
  EXPECT_EQ(segOut.param, kUnset);
  // A crossing ray is a step: the target is the hit, the parameter the
  // ray's.
  const LSeg3<double> down(P3(1, 1, 1), P3(1, 1, -3));
  SegRefine<double>::Init(s, &down, nullptr, seed);
  ASSERT_TRUE(RefineBySurface(s, out, *quad, q));
  EXPECT_LT(Dist(s.target, P3(1, 1, 0)), 1e-12);
  EXPECT_NEAR(s.param, 0.25, 1e-12);
}

}  // namespace
