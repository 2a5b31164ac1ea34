// The triangle's plane queries: the 2D point-in-triangle tests, its 2D
// frame cache, its screen picks and its UV remap.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/InsideTriangle2D.h"
#include "element/PickFlags.h"
#include "element/PolPickText.h"
#include "element/TopView.h"
#include "element/TriRemapUv.h"
#include "element/TriangleFixture.h"
#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

namespace {

using namespace trifix;
using V2 = Vec2<double>;

TEST(Triangle2D, TurnAndSideTests) {
  EXPECT_TRUE(IsCounterClockwise2D({0, 0}, {1, 0}, {0, 1}));
  EXPECT_FALSE(IsCounterClockwise2D({0, 0}, {0, 1}, {1, 0}));
  // Within 1e-10 of an edge counts as inside, beyond it not.
  struct Row {
    V2 p;
    bool ccw, rev;
  } rows[] = {
      {{0.25, 0.25}, true, false},  {{0.5, -1e-11}, true, false}, {{0.5, -1e-9}, false, false},
      {{0.6, 0.6}, false, false},   {{-1e-9, 0.5}, false, false}, {{-1e-11, 0.5}, true, false},
      {{1.1, -0.05}, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(InsideTriangle2D(r.p, {0, 0}, {1, 0}, {0, 1}), r.ccw) << r.p.x << " " << r.p.y;
    // The clockwise order of the same corners: every side test reversed.
    EXPECT_EQ(InsideTriangle2DRev(r.p, {0, 0}, {0, 1}, {1, 0}), r.ccw) << r.p.x << " " << r.p.y;
  }
  // Across the clockwise triangle's second and third edges.
  EXPECT_FALSE(InsideTriangle2DRev({0.5, -0.5}, {0, 0}, {0, 1}, {1, 0}));
  EXPECT_FALSE(InsideTriangle2DRev({0.8, 0.8}, {0, 0}, {0, 1}, {1, 0}));
  EXPECT_FALSE(InsideTriangle2DRev({-0.5, 0.5}, {0, 0}, {0, 1}, {1, 0}));
}

// Corners 0 (0,0,0), 1 (4,0,0), 2 (0,4,0): X along 0->1, the normal
// (C - A) x (B - A) pointing down, Y = X x N.
TEST(Tri2dCacheTest, FrameAndPlaneTests) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  const Tri2dCache& c = t->Cache();
  EXPECT_EQ(c.X, (V3{1, 0, 0}));
  EXPECT_EQ(c.N, (V3{0, 0, -1}));
  EXPECT_EQ(c.Y, (V3{0, 1, 0}));
  EXPECT_EQ(c.b2, (V2{4, 0}));
  EXPECT_EQ(c.c2, (V2{0, 4}));
  EXPECT_EQ(&t->Cache(), &c);
  EXPECT_EQ(t->Get2dCache(), &c);

  EXPECT_TRUE(c.ContainsPoint({9, 9, 0.1}, 0.1));
  EXPECT_FALSE(c.ContainsPoint({1, 1, -0.2}, 0.1));
  EXPECT_EQ(c.ClassifySegment({0, 0, 0.05}, {9, 9, -0.05}, 0.1), 1);
  EXPECT_EQ(c.ClassifySegment({0, 0, 0.5}, {9, 9, 0.2}, 0.1), 2);
  EXPECT_EQ(c.ClassifySegment({0, 0, -0.5}, {9, 9, -0.2}, 0.1), 2);
  EXPECT_EQ(c.ClassifySegment({0, 0, 0.5}, {9, 9, -0.2}, 0.1), 0);
  EXPECT_EQ(c.ClassifySegment({0, 0, 0.5}, {9, 9, 0}, 0.1), 0);

  // Degenerate corners still give a frame.
  auto flat = FreeTri(nullptr, {1, 1, 1}, {1, 1, 1}, {2, 2, 1});
  EXPECT_EQ(flat->Cache().X, (V3{1, 0, 0}));
  EXPECT_EQ(flat->Cache().N, (V3{0, 0, 1}));
}

TEST(Tri2dCacheTest, EdgeEndsAndEdgePoints) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  SurFootPnt f;
  EXPECT_EQ(t->GetEdgeEnd(f, EdgTopo{5, 0, 2}, 1), 2);
  EXPECT_EQ(f.pos, (V3{0, 0, 0}));
  EXPECT_EQ(f.uv, (V2{0, 0}));
  EXPECT_EQ(f.t, 1.0);
  EXPECT_EQ(f.pntI, 0);
  EXPECT_EQ(f.pntKind, -1);
  EXPECT_EQ(f.surfI, 5);
  EXPECT_EQ(f.edgI, 2);
  EXPECT_EQ(f.dist, 0.0);
  t->GetEdgeEnd(f, EdgTopo{5, 0, 2}, 0);
  EXPECT_EQ(f.pntI, 2);
  EXPECT_EQ(f.t, 0.0);
  EXPECT_EQ(f.uv, (V2{0, 4}));
  // An edge the triangle lacks: the reset record.
  EXPECT_EQ(t->GetEdgeEnd(f, EdgTopo{5, 0, 3}, 0), -1);
  EXPECT_EQ(f.uv.x, DBL_MAX);
  EXPECT_FALSE(t->EdgeParamPoint(f, EdgTopo{5, 0, -1}, 0.5));

  ASSERT_TRUE(t->EdgeParamPoint(f, EdgTopo{5, 0, 1}, 0.25));
  EXPECT_EQ(f.pos, (V3{3, 1, 0}));
  EXPECT_EQ(f.uv, (V2{3, 1}));
  EXPECT_EQ(f.kind, 2);
  EXPECT_EQ(f.t, 0.25);
}

TEST(Tri2dCacheTest, ClosestPointsAndRays) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  struct Row {
    const char* what;
    V3 p;
    std::int32_t kind, edge;
    V3 pos;
    double t;
  } rows[] = {
      {"inside", {1, 1, 0.05}, 0, -1, {1, 1, 0}, 0},
      {"beside edge 0", {2, -0.05, 0.02}, 2, 0, {2, 0, 0}, 0.5},
      {"on corner 1: edge 0 first", {4, 0, 0}, 2, 0, {4, 0, 0}, 1},
      {"beside edge 2", {0, 3, 0}, 2, 2, {0, 3, 0}, 0.25},
      // Near an edge in the plane but far off it: no result.
      {"off the plane over edge 0", {2, 0, 5}, 1, -1, {0, 0, 0}, 0},
      {"off the plane inside", {1, 1, 0.5}, 1, -1, {0, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    SurFootPnt f;
    f.Reset();
    t->ClosestPoint(f, r.p, 0.1);
    EXPECT_EQ(f.kind, r.kind) << r.what;
    if (r.kind == 1) continue;
    EXPECT_EQ(f.pos, r.pos) << r.what;
    EXPECT_EQ(f.dist, Length(r.p - r.pos)) << r.what;
    if (r.kind == 0) {
      EXPECT_EQ(f.uv, (V2{r.pos.x, r.pos.y})) << r.what;
      continue;
    }
    EXPECT_EQ(f.edgI, r.edge) << r.what;
    EXPECT_EQ(f.t, r.t) << r.what;
    EXPECT_EQ(f.ih, 0) << r.what;
    EXPECT_EQ(f.surfI, -1) << r.what;
  }
  SurFootPnt out;
  EXPECT_FALSE(t->ClosestPoint(out, {5, 5, 0}, 0.1));
  EXPECT_EQ(out.kind, 1);

  // A ray through the plane hands its hit on; a parallel one writes nothing.
  SurFootPnt hit;
  hit.Reset();
  double s = 42;
  t->IntersectRay(hit, s, BRay3<double>{{1, 1, 5}, {0, 0, -1}}, 0.1);
  EXPECT_EQ(s, 5.0);
  EXPECT_EQ(hit.kind, 0);
  EXPECT_EQ(hit.pos, (V3{1, 1, 0}));
  SurFootPnt none;
  none.Reset();
  s = 42;
  t->IntersectRay(none, s, BRay3<double>{{1, 1, 5}, {1, 0, 0}}, 0.1);
  EXPECT_EQ(s, 42.0);
  EXPECT_EQ(none.kind, -1);

  // The cache follows the corners once the edits drop it.
  t->Reverse();
  t->EdgeParamPoint(hit, EdgTopo{-1, 0, 0}, 1);
  EXPECT_EQ(hit.pos, (V3{0, 4, 0}));
}

TEST(Tri2dCacheTest, RandomPointsFoldIntoTheTriangle) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  struct Row {
    double r1, r2;
    V3 offset;
    V2 uv;
    V3 pos;
    double dist;
  } rows[] = {
      {0.25, 0.5, {0, 0, 0}, {1, 2}, {1, 2, 0}, 0},
      // Beyond the diagonal: both folded.
      {0.75, 0.5, {0, 0, 0}, {4 * (1 - 0.75), 4 * (1 - 0.5)}, {1, 2, 0}, 0},
      {0.25, 0.5, {0, 0, 3}, {1, 2}, {1, 2, 3}, 3},
  };
  for (const Row& r : rows) {
    SurFootPnt f;
    f.kind = 0;
    t->Cache().RandomPoint(f, r.offset, r.r1, r.r2);
    EXPECT_EQ(f.uv, r.uv) << r.r1;
    EXPECT_EQ(f.pos, r.pos) << r.r1;
    EXPECT_EQ(f.dist, r.dist) << r.r1;
    EXPECT_EQ(f.kind, 0) << r.r1;
  }
}

TEST(TrianglePick, CornersHideEdgesAndTheFace) {
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}});
  auto t = Tri(*m, 0, 1, 2);
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  Container<EventPick> picks;
  TopView corner(3.98, 0.01);
  const Interval got = t->Pick(picks, corner.event, &all, 7, 0.1);
  EXPECT_EQ(got.count, 1);
  EXPECT_EQ(PolPickText(picks), "10000 0:1:0@max ");
  EXPECT_EQ(picks[0]->pos, (V3{4, 0, 0}));
  EXPECT_EQ(picks[0]->GetGeomPick()->GetElementIndex(), 7);
  EXPECT_EQ(std::fabs(picks[0]->normal.y), 1.0);

  // Without a corner in reach: the edge, and no face.
  Container<EventPick> edge;
  TopView side(2, 0.05);
  EXPECT_EQ(t->Pick(edge, side.event, &all, 7, 0.1).count, 1);
  EXPECT_EQ(PolPickText(edge), "800 0:0:-1@0.500000 ");
  EXPECT_EQ(edge[0]->pos, (V3{2, 0, 0}));

  // Inside, away from the boundary: the face at the ray's plane hit, in
  // either corner order on the screen.
  for (bool reversed : {false, true}) {
    if (reversed) t->Reverse();
    Container<EventPick> face;
    TopView in(1, 1);
    EXPECT_EQ(t->Pick(face, in.event, &all, 7, 0.1).count, 1) << reversed;
    EXPECT_EQ(PolPickText(face), "40 -1:-1:-1@max ");
    EXPECT_EQ(face[0]->pos, (V3{1, 0, 1}));
    EXPECT_EQ(static_cast<const PolPick*>(face[0]->GetGeomPick())->pntpos, (V3{1, 0, 1}));
    Container<EventPick> outside;
    TopView out(3, 3);
    EXPECT_EQ(t->Pick(outside, out.event, &all, 7, 0.1).count, 0) << reversed;
  }
  // Only what is asked for.
  std::uint32_t faces = kPickPolygon;
  Container<EventPick> only;
  EXPECT_EQ(t->Pick(only, corner.event, &faces, 7, 0.1).count, 1);
  EXPECT_EQ(only[0]->flags, kPickPolygon);
}

TEST(TrianglePick, RayAlongAnEdgeTestsItsEnd) {
  // Edge 0 runs along the top view's ray, from (1,5,1) down to (1,2,1).
  auto m = curvefix::Model({{1, 5, 1}, {1, 2, 1}, {3, 2, 1}});
  auto t = Tri(*m, 0, 1, 2);
  std::uint32_t edges = kPickPolEdge;
  Container<EventPick> picks;
  TopView at(1, 1);
  EXPECT_EQ(t->Pick(picks, at.event, &edges, 0, 0.1).count, 3);
  EXPECT_EQ(PolPickText(picks), "800 0:0:-1@1.000000 800 0:1:-1@0.000000 800 0:2:-1@1.000000 ");
  EXPECT_EQ(picks[0]->pos, (V3{1, 2, 1}));
  // Without a normal nothing is picked.
  auto line = FreeTri(nullptr, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  Container<EventPick> none;
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  EXPECT_EQ(line->Pick(none, at.event, &all, 0, 10).count, 0);
}

// Model points 0 (0,0,0), 1 (4,0,0), 2 (0,4,0) with UVs of map 0 at
// (0,0), (1,0), (0,1); point 0 also has map 1. Entry 4 (map 0) is corner
// 1's own.
std::unique_ptr<Nurbs> UvModel() {
  auto m = FourPoints();
  const PntUv<double> uvs[] = {{0, 0, 0}, {1, 7, 7},     {0, 1, 0},
                               {0, 0, 1}, {0, 0.5, 0.5}, {2, 3, 3}};
  for (const PntUv<double>& u : uvs) m->points.uvs.Add(u);
  auto set = [&](std::int32_t i, std::int32_t first, std::int32_t count) {
    m->points.points[i].firstUv = first;
    m->points.points[i].uvCount = count;
  };
  set(0, 0, 2);
  set(1, 2, 1);
  set(2, 3, 1);
  return m;
}

TEST(TriRemapUvTest, CornersCentroidAndOwnEntries) {
  auto m = UvModel();
  auto t = Tri(*m, 0, 1, 2);
  std::unique_ptr<ElemRemapUv> remap(t->NewRemapUv(4));
  ASSERT_NE(remap, nullptr);
  EXPECT_EQ(std::vector<std::int32_t>(remap->maps.begin(), remap->maps.end()),
            (std::vector<std::int32_t>{0, 1}));
  PntUv<double> uv{9, 9, 9};
  remap->Remap(uv, {4, 0, 0}, 0);
  EXPECT_EQ(uv.map, 0);
  EXPECT_EQ(uv.u, 1.0);
  EXPECT_EQ(uv.v, 0.0);
  remap->Remap(uv, {4.0 / 3, 4.0 / 3, 0}, 0);
  EXPECT_NEAR(uv.u, 1.0 / 3, 1e-15);
  EXPECT_NEAR(uv.v, 1.0 / 3, 1e-15);
  // Outside the triangle the weights extrapolate.
  remap->Remap(uv, {8, 0, 0}, 0);
  EXPECT_EQ(uv.u, 2.0);
  // A map a corner lacks has no value.
  remap->Remap(uv, {1, 1, 0}, 1);
  EXPECT_EQ(uv.map, -1);

  // Corner 1's own entry wins over its point's.
  t->pnt[1].uvFirst = 4;
  t->pnt[1].uvCount = 1;
  remap->Remap(uv, {4, 0, 0}, 0);
  EXPECT_EQ(uv.u, 0.5);
  EXPECT_EQ(uv.v, 0.5);
  // A free corner has only its own entries.
  t->pnt[1].index = -1;
  remap->Remap(uv, {4, 0, 0}, 0);
  EXPECT_EQ(uv.u, 0.5);
  t->pnt[1].uvCount = 0;
  remap->Remap(uv, {4, 0, 0}, 0);
  EXPECT_EQ(uv.map, -1);
}

TEST(TriRemapUvTest, CollinearCornersGiveTheNearestCornersUv) {
  auto m = UvModel();
  m->points.points[2].x = 8;  // 0, 1, 2 on the x axis
  m->points.points[2].y = 0;
  auto t = Tri(*m, 0, 1, 2);
  TriRemapUv remap(*t);
  for (const V3& p : {V3{4.5, 1, 0}, V3{1, 0, 0}, V3{2, 0, 0}}) {
    PntUv<double> uv{9, 9, 9};
    remap.Remap(uv, p, 0);
    EXPECT_TRUE(std::isfinite(uv.u) && std::isfinite(uv.v)) << p.x;
    EXPECT_EQ(uv.map, 0);
  }
  PntUv<double> uv{9, 9, 9};
  remap.Remap(uv, {4.5, 1, 0}, 0);
  EXPECT_EQ(uv.u, 1.0);  // corner 1
  // Halfway between corners 0 and 1: the first.
  remap.Remap(uv, {2, 0, 0}, 0);
  EXPECT_EQ(uv.u, 0.0);
}

TEST(ElemRemapUvTest, CollectPointUvsOwnFirstThenNewPointMaps) {
  auto m = curvefix::Model({{0, 0, 0}});
  const PntUv<double> uvs[] = {{2, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 1}};
  for (const PntUv<double>& u : uvs) m->points.uvs.Add(u);
  m->points.points[0].firstUv = 2;
  m->points.points[0].uvCount = 2;
  PntPos<double> r;
  r.index = 0;
  r.uvFirst = 0;
  r.uvCount = 2;
  DynamicArray<std::int32_t> maps;
  maps.Add(5);
  CollectPointUvs(m.get(), maps, r);
  EXPECT_EQ(std::vector<std::int32_t>(maps.begin(), maps.end()),
            (std::vector<std::int32_t>{2, 0, 1}));
  // Ranges past the entries are not read through; own entries are listed
  // as they come.
  r.uvCount = 9;
  m->points.points[0].uvCount = 9;
  CollectPointUvs(m.get(), maps, r);
  EXPECT_EQ(std::vector<std::int32_t>(maps.begin(), maps.end()),
            (std::vector<std::int32_t>{2, 0, 0, 1}));
  r.index = -1;
  r.uvCount = 0;
  CollectPointUvs(m.get(), maps, r);
  EXPECT_EQ(maps.GetCount(), 0);
}

TEST(ElemRemapUvTest, BarycentricStrictBoundsAndDegenerateCorners) {
  const PntUv<double> w0{3, 0, 0}, w1{0, 1, 0}, w2{0, 0, 1};
  const V3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
  struct Row {
    V3 q;
    bool strict, ok;
  } rows[] = {{{1.0000001, 0, 0}, true, false},
              {{1.00000000005, 0, 0}, true, true},
              {{1.0000001, 0, 0}, false, true},
              {{-1e-9, 0.5, 0}, true, false},
              {{0.25, 0.25, 0}, true, true},
              {{0.2, 0.7, 0}, true, true},
              // The third weight is not tested.
              {{0.5, -1e-9, 0}, true, true}};
  for (const Row& r : rows) {
    PntUv<double> out{9, 9, 9};
    EXPECT_EQ(BarycentricUv(out, w0, w1, w2, p0, p1, p2, r.q, r.strict), r.ok) << r.q.x;
    EXPECT_EQ(out.map, r.ok ? 3 : -1) << r.q.x;
  }
  PntUv<double> out{9, 9, 9};
  ASSERT_TRUE(BarycentricUv(out, w0, w1, w2, p0, p1, p2, {0.25, 0.5, 0}, false));
  EXPECT_EQ(out.u, 0.25);
  EXPECT_EQ(out.v, 0.5);
  // Corners on one point: the first corner's UV, and strict refuses it.
  ASSERT_TRUE(BarycentricUv(out, w0, w1, w2, p0, p0, p0, {1, 1, 0}, false));
  EXPECT_EQ(out.map, 3);
  EXPECT_EQ(out.u, 0.0);
  EXPECT_FALSE(BarycentricUv(out, w0, w1, w2, p0, p0, p0, {1, 1, 0}, true));
  EXPECT_EQ(out.map, -1);
  // Collinear: the nearest corner.
  ASSERT_TRUE(BarycentricUv(out, w0, w1, w2, p0, p1, {2, 0, 0}, {1.9, 0.1, 0}, false));
  EXPECT_EQ(out.v, 1.0);
}

}  // namespace
