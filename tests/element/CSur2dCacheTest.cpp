// The planar cache of a curve-bounded face: point classification by signed
// crossings with each loop, and the face queries answered from it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/BRay3.h"
#include "element/CSur2dCache.h"
#include "element/CurSurfaceFixture.h"
#include "geom/GeomRandomState.h"

namespace {

using namespace csurfix;
using V2 = Vec2<double>;
constexpr double kTol = 1e-9;

struct Face {
  std::unique_ptr<Nurbs> model = FaceModel();
  Container<NurbsCurve> loops;
  std::unique_ptr<CSur2dCache> cache;

  explicit Face(bool reversed = false, bool withHole = true) {
    loops.Append(Island(*model));
    if (withHole) {
      loops.Append(Hole(*model));
      loops.Append(Inner(*model));
    }
    if (reversed)
      for (NurbsCurve* c : loops) c->ReverseInPlace();
    cache = std::make_unique<CSur2dCache>(loops, CSys<double>());
  }
};

TEST(CSur2dCache, BoxAndFrameOfTheControlPoints) {
  Face f;
  EXPECT_EQ(f.cache->planar.GetCount(), 3);
  EXPECT_EQ(f.cache->planar[0]->GetCount(), 5);
  EXPECT_EQ(f.cache->box.min.x, -1);
  EXPECT_EQ(f.cache->box.max.x, 7);
  EXPECT_EQ(f.cache->box.min.y, -1);
  EXPECT_EQ(f.cache->box.max.y, 7);
  EXPECT_EQ(f.cache->box.min.z, 0);
  EXPECT_EQ(f.cache->box.max.z, 0);
  // The planar copies are free points.
  EXPECT_EQ((*f.cache->planar[0])[0]->GetPoint(0)->index, -1);
}

struct ClassRow {
  const char* what;
  V2 p;
  std::int32_t result, loop, seg;
  double t;
};

// Boundary rows name the segment and parameter of the counter-clockwise
// face; every row's result holds for both directions.
const ClassRow kClassRows[] = {
    {"on joint 1: the segment that ends there", {6, 0}, 2, 0, 0, 1},
    {"on joint 0: segment 0, not the last", {0, 0}, 2, 0, 0, 0},
    {"on the hole's top joint", {3, 3}, 2, 1, 0, 1},
    {"passing joint (6, 4) counts once on each side", {2, 4}, 0, -1, -1, 0},
    {"turning joint at the peak counts zero", {1, 7}, 1, -1, -1, 0},
    {"turning joint at the hole's bottom counts zero", {1, 1}, 0, -1, -1, 0},
    {"segment end on the ray, rest crossing", {3, 0}, 0, -1, -1, 0},
    {"segment with both ends on the ray adds nothing", {-0.9, 0}, 1, -1, -1, 0},
    {"inside, right of the hole", {5, 2}, 0, -1, -1, 0},
    {"inside the right bulge", {6.5, 2}, 0, -1, -1, 0},
    {"outside the right bulge, inside the box", {6.9, 2}, 1, -1, -1, 0},
    {"in the hole", {3, 1.5}, 1, -1, -1, 0},
    {"in the loop nested in the hole", {3, 2}, 1, -1, -1, 0},
    {"under the roof's left slope", {1, 4.5}, 0, -1, -1, 0},
    {"above the roof's left slope", {1, 5.5}, 1, -1, -1, 0},
};

TEST(CSur2dCache, ClassifyPointTable) {
  for (bool reversed : {false, true}) {
    Face f(reversed);
    for (const ClassRow& r : kClassRows) {
      CSurLoopHit hit;
      const std::int32_t got = f.cache->ClassifyPoint(r.p.x, r.p.y, kTol, hit);
      EXPECT_EQ(got, r.result) << r.what << (reversed ? " (clockwise)" : "");
      if (got != 2 || reversed) continue;
      EXPECT_EQ(hit.loop, r.loop) << r.what;
      EXPECT_EQ(hit.seg, r.seg) << r.what;
      EXPECT_EQ(hit.t, r.t) << r.what;
    }
  }
}

TEST(CSur2dCache, MidSegmentBoundaryComesFromTheCrossingSearch) {
  Face f;
  // The right bulge at t = 0.5: x = (6 + 3 * 7 + 3 * 7 + 6) / 8.
  CSurLoopHit hit;
  EXPECT_EQ(f.cache->ClassifyPoint(6.75, 2, kTol, hit), 2);
  EXPECT_EQ(hit.loop, 0);
  EXPECT_EQ(hit.seg, 1);
  EXPECT_NEAR(hit.t, 0.5, 1e-9);
}

TEST(CSur2dCache, OutsideTheBoxTouchesNoLoop) {
  Face f;
  CSurLoopHit hit;
  hit.loop = 99;
  hit.seg = 98;
  EXPECT_EQ(f.cache->ClassifyPoint(10, 2, kTol, hit), 1);
  EXPECT_EQ(f.cache->ClassifyPoint(3, -1 - 2e-9, kTol, hit), 1);
  EXPECT_EQ(hit.loop, 99);
  EXPECT_EQ(hit.seg, 98);
}

TEST(CSur2dCache, LoopWithoutSegmentsIsOutside) {
  CSur2dCache::Loop2 empty;
  std::int32_t seg = -1;
  double t = DBL_MAX;
  EXPECT_EQ(CSur2dCache::ClassifyLoop(empty, {0, 0}, kTol, seg, t), 1);
  Container<NurbsCurve> none;
  CSur2dCache cache(none, CSys<double>());
  CSurLoopHit hit;
  EXPECT_EQ(cache.ClassifyPoint(0, 0, kTol, hit), 1);
}

TEST(CSur2dCache, EdgeEndsAndEdgePoints) {
  Face f;
  SurFootPnt out;
  // Selector 1: the last control point, the end parameter, the 3D
  // reference's kind and model point.
  EXPECT_EQ(f.cache->GetEdgeEnd(out, EdgTopo{4, 0, 2}, 1), 9);
  EXPECT_EQ(out.pos, (V3{3, 7, 0}));
  EXPECT_EQ(out.uv, (V2{3, 7}));
  EXPECT_EQ(out.t, 1);
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.surfI, 4);
  EXPECT_EQ(out.ih, 0);
  EXPECT_EQ(out.edgI, 2);
  EXPECT_EQ(out.pntKind, -1);
  EXPECT_EQ(out.pntI, 9);
  EXPECT_EQ(out.dist, 0);
  EXPECT_EQ(f.cache->GetEdgeEnd(out, EdgTopo{4, 1, 0}, 0), 15);
  EXPECT_EQ(out.t, 0);
  EXPECT_EQ(out.uv, (V2{4, 2}));
  // An edge the face does not hold.
  EXPECT_EQ(f.cache->GetEdgeEnd(out, EdgTopo{4, 0, 5}, 0), -1);
  EXPECT_EQ(out.kind, -1);
  EXPECT_EQ(out.uv.x, DBL_MAX);

  f.cache->EdgeParamPoint(out, EdgTopo{4, 0, 1}, 0.5);
  EXPECT_EQ(out.uv, (V2{6.75, 2}));
  EXPECT_EQ(out.pos, (V3{6.75, 2, 0}));
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.edgI, 1);
  EXPECT_EQ(out.t, 0.5);
  f.cache->EdgeParamPoint(out, EdgTopo{4, 3, 0}, 0.5);
  EXPECT_EQ(out.kind, -1);
}

TEST(CSur2dCache, ClosestPointFillsItsFields) {
  Face f;
  // On the boundary within tol above the plane.
  SurFootPnt b;
  b.Reset();
  f.cache->ClosestPoint(b, {6, 0, 5e-10}, kTol);
  EXPECT_EQ(b.kind, 2);
  EXPECT_EQ(b.uv, (V2{6, 0}));
  EXPECT_EQ(b.pos, (V3{6, 0, 0}));
  EXPECT_EQ(b.dist, 5e-10);
  EXPECT_EQ(b.surfI, -1);
  EXPECT_EQ(b.ih, 0);
  EXPECT_EQ(b.edgI, 0);
  EXPECT_EQ(b.t, 1);
  // On the boundary but beyond tol: kind 1, nothing else written.
  SurFootPnt far;
  far.Reset();
  f.cache->ClosestPoint(far, {6, 0, 1}, kTol);
  EXPECT_EQ(far.kind, 1);
  EXPECT_EQ(far.uv.x, DBL_MAX);
  EXPECT_EQ(far.ih, -1);
  // Inside within tol.
  SurFootPnt in;
  in.Reset();
  f.cache->ClosestPoint(in, {5, 2, -5e-10}, kTol);
  EXPECT_EQ(in.kind, 0);
  EXPECT_EQ(in.uv, (V2{5, 2}));
  EXPECT_EQ(in.pos, (V3{5, 2, 0}));
  EXPECT_EQ(in.dist, 5e-10);
  // Inside but above tol: kind 1 only.
  SurFootPnt high;
  high.Reset();
  f.cache->ClosestPoint(high, {5, 2, 1}, kTol);
  EXPECT_EQ(high.kind, 1);
  EXPECT_EQ(high.uv.x, DBL_MAX);
  // Outside: the foot with its distance, kind 1.
  SurFootPnt out;
  out.Reset();
  f.cache->ClosestPoint(out, {3, 1.5, 2}, kTol);
  EXPECT_EQ(out.kind, 1);
  EXPECT_EQ(out.uv, (V2{3, 1.5}));
  EXPECT_EQ(out.dist, 2);
}

TEST(CSur2dCache, RayHitsAndParallelRays) {
  Face f;
  SurFootPnt out;
  out.Reset();
  double s = -7;
  EXPECT_TRUE(f.cache->IntersectRay(out, s, BRay3<double>{{5, 2, 3}, {0, 0, -1}}, kTol));
  EXPECT_EQ(s, 3);
  EXPECT_EQ(out.kind, 0);
  EXPECT_EQ(out.pos, (V3{5, 2, 0}));
  // Parallel within 1e-10: nothing written.
  SurFootPnt none;
  none.Reset();
  s = -7;
  EXPECT_FALSE(f.cache->IntersectRay(none, s, BRay3<double>{{5, 2, 3}, {1, 0, 1e-11}}, kTol));
  EXPECT_EQ(s, -7);
  EXPECT_EQ(none.kind, -1);
}

TEST(CSur2dCache, SlabTests) {
  Face f;
  EXPECT_TRUE(f.cache->ContainsPoint({3, 3, 5e-10}, kTol));
  EXPECT_FALSE(f.cache->ContainsPoint({3, 3, 2e-9}, kTol));
  EXPECT_FALSE(f.cache->ContainsPoint({8, 3, 0}, kTol));
  EXPECT_EQ(f.cache->ClassifySegment({0, 0, 0}, {9, 9, 0}, kTol), 1);
  EXPECT_EQ(f.cache->ClassifySegment({0, 0, -1}, {0, 0, 1}, kTol), 0);
  EXPECT_EQ(f.cache->ClassifySegment({0, 0, 1}, {0, 0, 2}, kTol), 2);
}

// The shared sequence's next draw, stepped here by its own rule.
double NextDraw(std::uint64_t& s) {
  s = s * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<double>(s >> 32) * (1.0 / 4294967296.0);
}

TEST(CSur2dCache, RandomPointsDrawOverTheBox) {
  Face f;
  GeomRandomState::Reset();
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  SurFootPnt out;
  out.Reset();
  f.cache->RandomPoint(out, {0, 0, 0}, false);
  const double r1 = NextDraw(s), r2 = NextDraw(s);
  EXPECT_EQ(out.uv, (V2{-1 + 8 * r1, -1 + 8 * r2}));
  EXPECT_EQ(out.dist, 0);
  EXPECT_EQ(out.kind, -1);
  // A non-zero offset moves the point, with no region test.
  f.cache->RandomPoint(out, {0, 0, 2}, true);
  const double r3 = NextDraw(s), r4 = NextDraw(s);
  EXPECT_EQ(out.pos, (V3{-1 + 8 * r3, -1 + 8 * r4, 2}));
  EXPECT_EQ(out.dist, 2);
  // With retry every answer lies in the face or on its boundary.
  for (int i = 0; i < 50; ++i) {
    SurFootPnt r;
    r.Reset();
    f.cache->RandomPoint(r, {0, 0, 0}, true);
    ASSERT_TRUE(r.kind == 0 || r.kind == 2) << i;
    CSurLoopHit hit;
    EXPECT_NE(f.cache->ClassifyPoint(r.uv.x, r.uv.y, 1e-10, hit), 1) << i;
  }
}

TEST(CSur2dCache, RandomPointGivesUpOnAFaceWithoutLoops) {
  // Without loops the box is empty: there is nothing to draw from.
  Container<NurbsCurve> none;
  CSur2dCache cache(none, CSys<double>());
  GeomRandomState::Reset();
  SurFootPnt out;
  out.Reset();
  cache.RandomPoint(out, {0, 0, 0}, true);
  EXPECT_EQ(out.kind, 1);
  EXPECT_EQ(out.uv.x, DBL_MAX);
  // No draw was taken; the cap itself is the shared planar cache's.
  EXPECT_EQ(GeomRandomState::Peek(), 0x9E3779B97F4A7C15ull);
}

}  // namespace
