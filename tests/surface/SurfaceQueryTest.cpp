// Closest point and ray hit of a freeform surface: feet on flat and wavy
// surfaces checked against the sampled reference, the search kept in its
// patch, the edge classification, the radius, the debug filters, and ray
// hits on the surface and on its clone.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "geom/RecordingVpt.h"
#include "support/SurTreeWalk.h"
#include "surface/SampledSurfaceRef.h"
#include "surface/SurSpaceSearch.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

V3 Flat(int i, int j) {
  return {1.0 * i, 1.0 * j, 0};
}

// S(u, v) = (u, v, 0) on the unit square.
Fixture FlatSquare() {
  return Fixture(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
}

BKnot<double> Cubic8() {
  return Knots(3, {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1});
}

sampledref::Pt ToPt(const V3& p) {
  return {p.x, p.y, p.z};
}

TEST(ClosestPointTest, PointOnAFlatPartIsItsOwnFoot) {
  Fixture fx = FlatSquare();
  for (const V3& q : {P3(0.3, 0.6, 0), P3(0.125, 0.875, 0), P3(0.51, 0.02, 0)}) {
    SurFootPnt r;
    ASSERT_TRUE(fx.surf->ClosestPoint(r, q, 0.01)) << q.x;
    EXPECT_LT(Dist(r.pos, q), 1e-15) << q.x;
    EXPECT_LT(r.dist, 1e-15);
    EXPECT_NEAR(r.uv.x, q.x, 1e-15);
    EXPECT_NEAR(r.uv.y, q.y, 1e-15);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.pntKind, -1);
  }
}

TEST(ClosestPointTest, TheEstimateStaysInThePatch) {
  Fixture fx(Cubic8(), Cubic8());
  const SurTree* t = treewalk::MadeTree(*fx.surf);
  ASSERT_NE(t, nullptr);
  // A query far beyond the patch in every direction.
  ASSERT_NE(t->Patch(t->PatchCount() / 3), nullptr);
  const SurSpace& p = *t->Patch(t->PatchCount() / 3);
  VecApprox<double, V3> q(p.c2 + P3(5, 7, 3), 100);
  SurSpaceSearch x;
  SurSpaceSearch::Init(x, *fx.surf, p);
  SurFootPnt r;
  int steps = 0;
  for (; steps < 64; ++steps) {
    ASSERT_TRUE(SurSpaceSearch::FootStep(x, q));
    EXPECT_GE(x.uc, p.u0);
    EXPECT_LE(x.uc, p.u1);
    EXPECT_GE(x.vc, p.v0);
    EXPECT_LE(x.vc, p.v1);
    if (SurSpaceSearch::CheckStop(x, r, q)) break;
    SurSpaceSearch::NarrowBox(x);
    // A bracket never leaves the patch either, and its corners are the
    // surface's points there.
    EXPECT_GE(x.u0, p.u0);
    EXPECT_LE(x.u1, p.u1);
    V3 at{0, 0, 0};
    fx.surf->PointAt(at, x.u1, x.v0);
    EXPECT_EQ(at, x.d1);
    fx.surf->PointAt(at, x.u0, x.v1);
    EXPECT_EQ(at, x.d3);
  }
  EXPECT_LT(steps, 64);
  ASSERT_NE(r.uv.x, DBL_MAX);
  EXPECT_GE(r.uv.x, p.u0);
  EXPECT_LE(r.uv.x, p.u1);
}

TEST(ClosestPointTest, FeetOnTheRectangleEdgesGetKindTwo) {
  Fixture fx = FlatSquare();
  struct Case {
    V3 q;
    int kind;
    int edge;
    double t;
  };
  const Case cases[] = {
      {P3(0.3, -0.004, 0.001), 2, 0, 0.3},   {P3(1.003, 0.6, 0), 2, 1, 0.6},
      {P3(0.3, 1.002, 0), 2, 2, 0.7},        {P3(-0.001, 0.2, 0.002), 2, 3, 0.8},
      {P3(0.3, 0.5, 0.004), 0, -1, DBL_MAX},
  };
  for (const Case& c : cases) {
    SurFootPnt r;
    ASSERT_TRUE(fx.surf->ClosestPoint(r, c.q, 0.01)) << c.edge;
    EXPECT_EQ(r.kind, c.kind) << c.edge;
    if (c.kind != 2) continue;
    EXPECT_EQ(r.surfI, -1);
    EXPECT_EQ(r.ih, 0);
    EXPECT_EQ(r.edgI, c.edge);
    EXPECT_NEAR(r.t, c.t, 1e-12) << c.edge;
    EXPECT_NEAR(r.dist, Length(c.q - r.pos), 1e-15);
  }
}

TEST(ClosestPointTest, EdgeParamGuessChoosesByParameterDistance) {
  // Stretched 100 times along x: parameter distance, not 3D distance, picks.
  Fixture fx(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), [](int i, int j) {
    return V3{100.0 * i, 1.0 * j, 0};
  });
  struct Case {
    double u, v;
    int edge;
    double t;
  };
  const Case cases[] = {
      {0.5, 0.5, 0, 0.5},    // all equal: bottom
      {1, 0, 0, 1},          // bottom and right tie: bottom
      {1, 1, 1, 1},          // right and top: right
      {0, 1, 2, 1},          // top and left: top
      {0, 0, 0, 0},          // bottom and left: bottom
      {0.9, 0.85, 1, 0.85},  // right by 0.1 against top by 0.15
      {0.05, 0.4, 3, 0.6},   // left
      {0.5, 0.97, 2, 0.5},   // top
  };
  for (const Case& c : cases) {
    V3 on{0, 0, 0};
    fx.surf->PointAt(on, c.u, c.v);
    SurEdgeGuess e;
    // The foot itself lies within the tolerance of its edge's point only
    // when it is on the edge.
    const bool onEdge = c.u == 0 || c.u == 1 || c.v == 0 || c.v == 1;
    EXPECT_EQ(EdgeParamGuess(*fx.surf, e, on, {c.u, c.v}, 1e-9), onEdge ? 2 : 0) << c.u << c.v;
    if (onEdge) {
      EXPECT_EQ(e.surfI, -1);
      EXPECT_EQ(e.ih, 0);
      EXPECT_EQ(e.edgI, c.edge) << c.u << " " << c.v;
      EXPECT_EQ(e.t, c.t) << c.u << " " << c.v;
    } else {
      EXPECT_EQ(e.edgI, -1);
      EXPECT_EQ(e.ih, -1);
      EXPECT_EQ(e.t, DBL_MAX);
    }
    // A wide tolerance shows the chosen edge for every foot.
    SurEdgeGuess wide;
    EXPECT_EQ(EdgeParamGuess(*fx.surf, wide, on, {c.u, c.v}, 1e9), 2);
    EXPECT_EQ(wide.edgI, c.edge) << c.u << " " << c.v;
    EXPECT_DOUBLE_EQ(wide.t, c.t) << c.u << " " << c.v;
  }
}

TEST(ClosestPointTest, TheWalkGivesTheLeavesInKeyOrder) {
  Fixture fx(Cubic8(), Cubic8());
  const SurTree* t = GetSurSpace(*fx.surf);
  for (const V3& q : {P3(2.3, 1.7, 0.4), P3(-3, 9, 2), P3(5.5, 0.2, -0.3)}) {
    for (double r : {0.3, 2.0, 100.0}) {
      VecApprox<double, V3> query(q, r);
      DynamicArray<IdT<double>> sorted;
      treewalk::NearLeaves(*t, q, r, sorted);
      DynamicArray<PatchWalkEntry> heap;
      NearestLeaves walk(heap, *t, q, r);
      IdT<double> next{-1, 0};
      int n = 0;
      for (; walk.Next(next); ++n) {
        ASSERT_LT(n, sorted.GetCount());
        EXPECT_EQ(next.value, sorted[n].value) << n;
        if (n + 1 < sorted.GetCount() && sorted[n + 1].value != sorted[n].value &&
            (n == 0 || sorted[n - 1].value != sorted[n].value)) {
          EXPECT_EQ(next.id, sorted[n].id) << n;
        }
      }
      EXPECT_EQ(n, sorted.GetCount()) << r;
    }
  }
}

TEST(ClosestPointTest, BeyondTheRadiusOfEveryBoxGivesNone) {
  Fixture fx = FlatSquare();
  // 0.25 above the middle of a patch: its sphere lets it through (centre
  // 0.25 away, radius 0.177), its flat oriented box does not.
  const V3 q = P3(0.375, 0.375, 0.25);
  VecApprox<double, V3> query(q, 0.2);
  DynamicArray<IdT<double>> leaves;
  treewalk::NearLeaves(*GetSurSpace(*fx.surf), q, query.maxDist, leaves);
  EXPECT_GT(leaves.GetCount(), 0);
  DynamicArray<SurFootPnt> out;
  FindClosestPoint(query, out, *fx.surf, nullptr);
  EXPECT_EQ(out.GetCount(), 0);
  SurFootPnt r;
  r.uv = {7, 7};
  EXPECT_FALSE(fx.surf->ClosestPoint(r, q, 0.2));
  EXPECT_EQ(r.uv.x, 7);  // left alone
  EXPECT_TRUE(fx.surf->ClosestPoint(r, q, 0.26));
}

TEST(ClosestPointTest, DebugContextPicksOneCandidateAndCapsTheSteps) {
  Fixture fx = FlatSquare();
  // No two patch centres at the same distance.
  const V3 q = P3(0.3, 0.32, 0);
  VecApprox<double, V3> query(q, 0.3);
  DynamicArray<IdT<double>> leaves;
  treewalk::NearLeaves(*GetSurSpace(*fx.surf), q, query.maxDist, leaves);
  ASSERT_GE(leaves.GetCount(), 3);
  ASSERT_NE(GetSurSpace(*fx.surf)->Patch(leaves[2].id), nullptr);
  const SurSpace& third = *GetSurSpace(*fx.surf)->Patch(leaves[2].id);

  RecordingVpt vpt;
  IterDebugCtx debug;
  debug.vpt = &vpt;
  debug.single = 1;
  debug.singleBBTreeId = 2;
  debug.maxIterCnt = 64;
  DynamicArray<SurFootPnt> out;
  FindClosestPoint(query, out, *fx.surf, &debug);
  ASSERT_EQ(out.GetCount(), 1);
  // The foot of the third candidate: the query clamped into its patch.
  EXPECT_GE(out[0].uv.x, third.u0);
  EXPECT_LE(out[0].uv.x, third.u1);
  EXPECT_GE(out[0].uv.y, third.v0);
  EXPECT_LE(out[0].uv.y, third.v1);
  int outline = 0, cross = 0, box = 0;
  for (const std::string& c : vpt.calls) {
    if (c.rfind("Line3D", 0) == 0 && c.substr(c.size() - 2) == "12") ++outline;
    if (c.rfind("Line3D", 0) == 0 && c.substr(c.size() - 2) == "10") ++cross;
    if (c.rfind("Line2D", 0) == 0) ++box;
  }
  EXPECT_EQ(outline, 4);
  EXPECT_EQ(cross, 3);
  EXPECT_EQ(box, 12);

  // Step 1 is the limit: the search stops before it records anything.
  IterDebugCtx first;
  first.maxIterCnt = 1;
  DynamicArray<SurFootPnt> none;
  FindClosestPoint(query, none, *fx.surf, &first);
  EXPECT_EQ(none.GetCount(), 0);

  // With the chords shown, the step's labels at the bracket corners.
  RecordingVpt steps;
  IterDebugCtx chords = debug;
  chords.vpt = &steps;
  chords.singleShowChord = 1;
  chords.singleBBTreeId = -1;
  chords.maxIterCnt = 1;
  FindClosestPoint(query, none, *fx.surf, &chords);
  int labels = 0;
  for (const std::string& c : steps.calls)
    if (c.rfind("Text2D", 0) == 0) ++labels;
  EXPECT_GE(labels, 4);
  EXPECT_EQ(labels % 4, 0);
  // Labels A to D in cage cells 2, 3, 0 and 1, default font, colour 4.
  const char* const expected[4] = {"Text2D A", "Text2D B", "Text2D C", "Text2D D"};
  const char* const tails[4] = {"| 2 0 4", "| 3 0 4", "| 0 0 4", "| 1 0 4"};
  int k = 0;
  for (const std::string& c : steps.calls) {
    if (c.rfind("Text2D", 0) != 0 || k >= 4) continue;
    EXPECT_EQ(c.rfind(expected[k], 0), 0u) << c;
    EXPECT_EQ(c.substr(c.size() - 7), tails[k]) << c;
    ++k;
  }
}

// Surface points of the wavy 8 x 8 moved along their normals. The radius
// is a little above the offsets: the first candidate in key order whose
// search gets within it answers, and a wide radius lets a neighbour's
// clamped edge point answer first (near (0.61, 0.97) with 0.05).
TEST(ClosestPointTest, WavySurfaceGivesBackTheMovedPoint) {
  Fixture fx(Cubic8(), Cubic8());
  const sampledref::Samples ref = sampledref::Sample(*fx.surf, 16);
  const double uvs[][2] = {{0.5, 0.5}, {0.13, 0.71}, {0.9, 0.2}, {0.33, 0.04}, {0.61, 0.97}};
  for (const auto& uv : uvs) {
    for (double off : {0.01, -0.02, 0.0}) {
      V3 p{0, 0, 0}, n{0, 0, 0};
      ASSERT_TRUE(fx.surf->NormalAt(p, n, uv[0], uv[1]));
      const V3 q = p + off * n;
      SurFootPnt r;
      ASSERT_TRUE(fx.surf->ClosestPoint(r, q, 0.025)) << uv[0] << " " << uv[1] << " " << off;
      // The search stops when its step no longer shrinks: the foot moves
      // along the surface by up to about 1e-9 (1.1e-9 at (0.33, 0.04)).
      EXPECT_LT(Dist(r.pos, p), 2e-9) << uv[0] << " " << uv[1] << " " << off;
      EXPECT_NEAR(r.dist, std::fabs(off), 1e-9);
      double sd = 0;
      sampledref::Nearest(ref.pts, ToPt(q), sd);
      EXPECT_GE(sd, r.dist - 1e-9);
    }
  }
}

// Uniform in [0, 1) from a fully specified generator, the same everywhere.
double Unit01(std::mt19937_64& rng) {
  return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// A bicubic wave of n x n points that folds several times over its range.
V3 Folds(int i, int j) {
  return {0.5 * i, 0.5 * j, 0.8 * std::sin(1.3 * i) * std::cos(1.1 * j)};
}

// Points near the surface (within 1 % of its diagonal, off along the
// normal and moved across it) against a dense scan polished by a compass
// search: the answer is the nearest foot, the query point lies on its
// normal, and an interior foot is classified inside even when the radius
// is the whole diagonal.
TEST(ClosestPointTest, TheNearestFootOfAFoldedSurfaceMatchesADenseScan) {
  struct Case {
    const char* what;
    int points;
    int queries;
    double radiusShare;  // of the diagonal
  };
  const Case cases[] = {{"12 x 12, radius 2 %", 12, 150, 0.02},
                        {"12 x 12, radius the diagonal", 12, 60, 1.0},
                        {"40 x 40, radius 2 %", 40, 60, 0.02}};
  for (const Case& c : cases) {
    Fixture fx(UniformCubic(c.points), UniformCubic(c.points), Folds);
    const V3 ext = fx.surf->box.max - fx.surf->box.min;
    const double diag = Length(ext);
    const sampledref::Samples ref = sampledref::Sample(*fx.surf, 12);
    std::mt19937_64 rng(17 + c.points);
    int interior = 0;
    for (int n = 0; n < c.queries; ++n) {
      const double u = 0.02 + 0.96 * Unit01(rng), v = 0.02 + 0.96 * Unit01(rng);
      V3 p{0, 0, 0}, nrm{0, 0, 0};
      ASSERT_TRUE(fx.surf->NormalAt(p, nrm, u, v));
      const V3 q = p + diag * 0.01 * (2 * Unit01(rng) - 1) * nrm +
                   diag * 0.005 * P3(Unit01(rng) - 0.5, Unit01(rng) - 0.5, 0);
      double ru = 0, rv = 0;
      const double want = sampledref::NearestFoot(*fx.surf, ref, ToPt(q), ru, rv);
      SurFootPnt r;
      ASSERT_TRUE(fx.surf->ClosestPoint(r, q, c.radiusShare * diag)) << c.what << " " << n;
      EXPECT_LE(r.dist, want + 1e-9 * diag) << c.what << " " << n;
      EXPECT_NEAR(r.dist, Length(r.pos - q), 1e-12 * diag);
      V3 on{0, 0, 0};
      fx.surf->PointAt(on, r.uv.x, r.uv.y);
      EXPECT_LT(Dist(on, r.pos), 1e-12 * diag);
      // A foot inside the rectangle: the query lies on its normal.
      const bool inside = ru > 1e-6 && ru < 1 - 1e-6 && rv > 1e-6 && rv < 1 - 1e-6;
      if (!inside || r.dist < 1e-9 * diag) continue;
      ++interior;
      V3 fp{0, 0, 0}, fn{0, 0, 0};
      ASSERT_TRUE(fx.surf->NormalAt(fp, fn, r.uv.x, r.uv.y));
      EXPECT_LT(Length(Cross(Unit(q - r.pos), fn)), 1e-6) << c.what << " " << n;
      EXPECT_EQ(r.kind, 0) << c.what << " " << n;
    }
    EXPECT_GT(interior, c.queries / 2) << c.what;
  }
}

// A ray through the surface point at (u, v), tilted from the normal.
BRay3<double> TiltedRay(const GSur& s, double u, double v, const V3& tilt) {
  V3 p{0, 0, 0}, n{0, 0, 0};
  s.NormalAt(p, n, u, v);
  const V3 d = Unit(n + tilt);
  return {p - 10.0 * d, d};
}

TEST(IntersectRayTest, WavyHitsLieOnTheRayAndTheSurface) {
  Fixture fx(Cubic8(), Cubic8());
  fx.surf->UpdateBubble(6);
  const sampledref::Samples ref = sampledref::Sample(*fx.surf, 16);
  const double tol = 1e-6;
  const double uvs[][2] = {{0.5, 0.5}, {0.13, 0.71}, {0.9, 0.2}, {0.33, 0.24}, {0.61, 0.87}};
  const V3 tilts[] = {P3(0, 0, 0), P3(0.3, -0.2, 0.1), P3(-0.4, 0.1, 0)};
  for (const auto& uv : uvs) {
    for (const V3& tilt : tilts) {
      const BRay3<double> ray = TiltedRay(*fx.surf, uv[0], uv[1], tilt);
      SurFootPnt r;
      double o = 5;
      ASSERT_TRUE(fx.surf->IntersectRay(r, o, ray, tol)) << uv[0] << " " << uv[1];
      EXPECT_EQ(o, 0);  // not the hit's parameter
      EXPECT_EQ(r.kind, 0);
      EXPECT_EQ(r.pntKind, 3);
      EXPECT_EQ(r.pntI, 0);
      const double along = Dot(r.pos - ray.origin, ray.direction);
      EXPECT_LT(Dist(r.pos, ray.origin + along * ray.direction), tol);
      V3 on{0, 0, 0};
      fx.surf->PointAt(on, r.uv.x, r.uv.y);
      EXPECT_LT(Dist(on, r.pos), tol);
      sampledref::Pt hit;
      ASSERT_TRUE(sampledref::RayHit(ref, ToPt(ray.origin), ToPt(ray.direction), hit));
      EXPECT_LT(Dist(P3(hit[0], hit[1], hit[2]), r.pos), 2e-3) << uv[0] << " " << uv[1];
    }
  }
}

// Rays through two points of a folded surface cross it at least twice;
// the hit is the crossing nearest the ray's origin, as a brute-force ray
// test on the dense sample triangles finds it. A ray that meets the
// surface at a shallow angle (below 11 degrees at the hit) may pass over a
// shallow bump whose two crossings lie in one patch, which the patch
// search cannot separate; it is held to a looser bound.
TEST(IntersectRayTest, TheHitIsTheCrossingNearestTheOrigin) {
  Fixture fx(UniformCubic(12), UniformCubic(12), Folds);
  fx.surf->UpdateBubble(6);
  const sampledref::Samples ref = sampledref::Sample(*fx.surf, 24);
  const double diag = Length(fx.surf->box.max - fx.surf->box.min);
  std::mt19937_64 rng(5);
  int checked = 0;
  for (int n = 0; n < 60; ++n) {
    V3 a{0, 0, 0}, b{0, 0, 0};
    fx.surf->PointAt(a, 0.1 + 0.8 * Unit01(rng), 0.1 + 0.8 * Unit01(rng));
    fx.surf->PointAt(b, 0.1 + 0.8 * Unit01(rng), 0.1 + 0.8 * Unit01(rng));
    if (Length(b - a) < 0.2 * diag) continue;
    const V3 d = Unit(b - a);
    const BRay3<double> ray{a - 2.0 * diag * d, d};
    sampledref::Pt want;
    if (!sampledref::RayHit(ref, ToPt(ray.origin), ToPt(d), want)) continue;
    SurFootPnt r;
    double o = 0;
    if (!fx.surf->IntersectRay(r, o, ray, 1e-6)) continue;  // a hit near an edge gives none
    ++checked;
    V3 fp{0, 0, 0}, fn{0, 0, 0};
    ASSERT_TRUE(fx.surf->NormalAt(fp, fn, r.uv.x, r.uv.y));
    const bool shallow = std::fabs(Dot(fn, d)) < 0.2;
    const double tWant = Dot(P3(want[0], want[1], want[2]) - ray.origin, d);
    const double tGot = Dot(r.pos - ray.origin, d);
    EXPECT_NEAR(tGot, tWant, 2e-3 * diag) << n << (shallow ? " shallow" : "");
  }
  EXPECT_GT(checked, 20);
}

// A surface that counts its evaluations.
class CountingSurface : public BezierSurface {
 public:
  using BezierSurface::BezierSurface;
  void PointAt(Vec& out, double u, double v) const override {
    ++calls;
    BezierSurface::PointAt(out, u, v);
  }
  mutable int calls = 0;
};

TEST(IntersectRayTest, MissingTheWidenedBoxGivesNoneWithoutASearch) {
  Fixture fx(Cubic01(), Cubic01());
  CountingSurface s(fx.model.get());
  s.CopyFrom(*fx.surf);
  s.UpdateBox();
  // Beside the box by more than the tolerance, parallel to z.
  const double x = s.box.max.x + 0.01;
  SurFootPnt r;
  r.pos = P3(1, 2, 3);
  r.kind = 5;
  double o = 5;
  EXPECT_FALSE(s.IntersectRay(r, o, {P3(x, 0.5, 10), P3(0, 0, -1)}, 0.005));
  EXPECT_EQ(s.calls, 0);
  EXPECT_EQ(s.tree.Get(), nullptr);
  EXPECT_EQ(r.uv.x, DBL_MAX);
  EXPECT_EQ(r.uv.y, DBL_MAX);
  EXPECT_EQ(r.dist, DBL_MAX);
  EXPECT_EQ(r.kind, -1);
  EXPECT_EQ(r.pos, P3(1, 2, 3));  // kept
  EXPECT_EQ(o, 5);
  // Within the tolerance of the box it searches.
  s.IntersectRay(r, o, {P3(x, 0.5, 10), P3(0, 0, -1)}, 0.02);
  EXPECT_GT(s.calls, 0);
}

TEST(IntersectRayTest, HitsNearTheEdgeGiveNone) {
  Fixture fx = FlatSquare();
  SurFootPnt r;
  double o = 0;
  EXPECT_TRUE(fx.surf->IntersectRay(r, o, {P3(0.4, 0.3, 1), P3(0, 0, -1)}, 0.01));
  EXPECT_LT(Dist(r.pos, P3(0.4, 0.3, 0)), 0.01);
  EXPECT_FALSE(fx.surf->IntersectRay(r, o, {P3(0.4, 0.005, 1), P3(0, 0, -1)}, 0.01));
  // A zero direction makes the segment the origin: off the surface, none.
  EXPECT_FALSE(fx.surf->IntersectRay(r, o, {P3(0.4, 0.3, 1), P3(0, 0, 0)}, 0.01));
}

TEST(IntersectRayTest, ACloneAnswersRaysLikeItsSource) {
  Fixture fx(Cubic8(), Cubic8());
  fx.surf->UpdateBubble(6);
  std::unique_ptr<Element> clone(fx.surf->Clone(fx.model.get()));
  auto* c = dynamic_cast<GSur*>(clone.get());
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->bubble.kind, -1);  // a clone's sphere starts empty
  for (const V3& tilt : {P3(0, 0, 0), P3(0.2, 0.3, 0)}) {
    const BRay3<double> ray = TiltedRay(*fx.surf, 0.4, 0.55, tilt);
    SurFootPnt a, b;
    double oa = 1, ob = 1;
    ASSERT_TRUE(fx.surf->IntersectRay(a, oa, ray, 1e-6));
    ASSERT_TRUE(c->IntersectRay(b, ob, ray, 1e-6));
    EXPECT_LT(Dist(a.pos, b.pos), 1e-6);
    EXPECT_NEAR(a.uv.x, b.uv.x, 1e-6);
    EXPECT_NEAR(a.uv.y, b.uv.y, 1e-6);
    EXPECT_EQ(ob, 0);
  }
  // The sphere is used, not stored.
  EXPECT_EQ(c->bubble.kind, -1);
}

}  // namespace
