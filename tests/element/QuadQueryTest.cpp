// The quad's plane queries: its two-half 2D cache, random points, screen
// picks and UV remap.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "element/PolPickText.h"
#include "element/QuadFixture.h"
#include "element/QuadRemapUv.h"
#include "element/TopView.h"
#include "geom/GeomRandomState.h"

namespace {

using namespace quadfix;
using V2 = Vec2<double>;

// The square 0 (0,0,0), 1 (4,0,0), 2 (4,4,0), 3 (0,4,0).
std::unique_ptr<Quad> Square() {
  return FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
}

// A roof folded along the diagonal 0-2 (the ridge, at height 0); corners 1
// and 3 hang at z = -drop. Half A (0 2 3) lies in z = (x - y) drop / 4,
// half B (0 2 1) in z = (y - x) drop / 4.
std::unique_ptr<Quad> Roof(double drop) {
  return FreeQuad(nullptr, {0, 0, 0}, {4, 0, -drop}, {4, 4, 0}, {0, 4, -drop});
}

TEST(Quad2dCacheTest, HalvesShareTheDiagonalAndOneFrame) {
  auto q = Square();
  const Quad2dCache& c = q->Cache();
  EXPECT_EQ(&q->Cache(), &c);
  EXPECT_EQ(q->Get2dCache(), &c);
  // Both halves start at corner 0 along the diagonal, with opposite normals
  // on a planar quad.
  EXPECT_EQ(c.a.pB, (V3{4, 4, 0}));
  EXPECT_EQ(c.a.pC, (V3{0, 4, 0}));
  EXPECT_EQ(c.b.pC, (V3{4, 0, 0}));
  EXPECT_EQ(c.a.X, c.b.X);
  EXPECT_EQ(c.a.N, (V3{0, 0, -1}));
  EXPECT_EQ(c.b.N, (V3{0, 0, 1}));
  // A point of half B has the same coordinates through either half.
  for (const V3& p : {V3{3, 1, 0}, V3{4, 0, 0}, V3{1, 3, 0}}) {
    EXPECT_EQ(c.ToB(p), c.ToA(p)) << p.x;
  }
}

TEST(Quad2dCacheTest, PlaneTestsOfAFoldedQuad) {
  auto q = Roof(2);
  const Quad2dCache& c = q->Cache();
  // (4, 0, -1) lies 3 below half A's plane and 1 above half B's.
  EXPECT_TRUE(c.ContainsPoint({4, 0, -2}, 0.1));   // in half B's plane
  EXPECT_TRUE(c.ContainsPoint({0, 4, -2}, 0.1));   // in half A's plane
  EXPECT_FALSE(c.ContainsPoint({2, 2, 1}, 0.1));   // above both
  EXPECT_FALSE(c.ContainsPoint({4, 0, -1}, 0.1));  // between them
  struct Row {
    const char* what;
    V3 p, q;
    std::int32_t want;
  } rows[] = {
      {"in half A's plane", {0, 4, -2}, {1, 3, -1}, 1},
      {"in half B's plane", {4, 0, -2}, {3, 1, -1}, 1},
      {"above both", {2, 2, 1}, {2, 2, 2}, 2},
      {"beyond B, below A", {4, 0, -1}, {4, 0.1, -1}, 2},
      // Beyond B on one side, but across A's plane: not apart.
      {"beyond B, across A", {4, 0, -1}, {4, 0, 3}, 0},
      {"across both", {2, 2, -3}, {2, 2, 3}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(c.ClassifySegment(r.p, r.q, 0.1), r.want) << r.what;
}

TEST(Quad2dCacheTest, EdgeEndsAndEdgePoints) {
  auto m = TwoSquares();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  const Quad2dCache& c = q->Cache();
  SurFootPnt f;
  // End 1 of the last edge is corner 0.
  EXPECT_EQ(q->GetEdgeEnd(f, EdgTopo{5, 0, 3}, 1), 2);
  EXPECT_EQ(f.pos, (V3{0, 0, 0}));
  EXPECT_EQ(f.uv, (V2{0, 0}));
  EXPECT_EQ(f.t, 1.0);
  EXPECT_EQ(f.pntI, 0);
  EXPECT_EQ(f.pntKind, -1);
  EXPECT_EQ(f.surfI, 5);
  EXPECT_EQ(f.ih, 0);
  EXPECT_EQ(f.edgI, 3);
  EXPECT_EQ(f.dist, 0.0);
  // Corner 1 from half B, corners 2 and 3 from half A, all in one frame.
  for (std::int32_t k = 0; k < 4; ++k) {
    q->GetEdgeEnd(f, EdgTopo{5, 0, k}, 0);
    EXPECT_EQ(f.pntI, k);
    EXPECT_EQ(f.t, 0.0);
    EXPECT_EQ(f.pos, q->pnt[k].pos);
    EXPECT_EQ(f.uv, c.ToA(q->pnt[k].pos)) << k;
  }
  // An edge the quad lacks: the reset record.
  EXPECT_EQ(q->GetEdgeEnd(f, EdgTopo{5, 0, 4}, 0), -1);
  EXPECT_EQ(f.uv.x, DBL_MAX);
  EXPECT_FALSE(q->EdgeParamPoint(f, EdgTopo{5, 0, -1}, 0.5));

  const V3 want[4] = {{1, 0, 0}, {4, 1, 0}, {3, 4, 0}, {0, 3, 0}};
  for (std::int32_t k = 0; k < 4; ++k) {
    ASSERT_TRUE(q->EdgeParamPoint(f, EdgTopo{5, 0, k}, 0.25));
    EXPECT_EQ(f.pos, want[k]) << k;
    EXPECT_NEAR(f.uv.x, c.ToA(want[k]).x, 1e-15) << k;
    EXPECT_NEAR(f.uv.y, c.ToA(want[k]).y, 1e-15) << k;
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.edgI, k);
    EXPECT_EQ(f.t, 0.25);
  }
}

TEST(Quad2dCacheTest, ClosestPointsOnAPlanarQuad) {
  // A convex planar quad off the axes: a point gets the same uv whichever
  // half it falls in.
  auto q = FreeQuad(nullptr, {0, 0, 0}, {5, 1, 2}, {4, 4, 3}, {-1, 3, 1});
  const Quad2dCache& c = q->Cache();
  const V3 n = Unit(Cross(V3{5, 1, 2}, V3{-1, 3, 1}));
  struct Row {
    const char* what;
    V3 p;
    std::int32_t kind, edge;
  } rows[] = {
      {"in half A", {1, 7.0 / 3, 4.0 / 3}, 0, -1}, {"in half B", {3, 5.0 / 3, 5.0 / 3}, 0, -1},
      {"on the diagonal", {2, 2, 1.5}, 0, -1},     {"near edge 0", {2.5, 0.5, 1}, 2, 0},
      {"near edge 1", {4.5, 2.5, 2.5}, 2, 1},      {"near edge 2", {1.5, 3.5, 2}, 2, 2},
      {"near edge 3", {-0.5, 1.5, 0.5}, 2, 3},
  };
  for (const Row& r : rows) {
    // Move the probe into the plane, then 0.05 off it.
    const V3 inPlane = r.p - n * Dot(n, r.p);
    SurFootPnt f;
    f.Reset();
    // Edge probes go onto the edge line first.
    V3 probe = inPlane;
    if (r.edge >= 0) {
      const V3 a = q->pnt[r.edge].pos, b = q->pnt[(r.edge + 1) % 4].pos;
      probe = a + (b - a) * Tri2dCache::NearestParam(inPlane, a, b);
    }
    const V3 off = probe + n * 0.05;
    ASSERT_TRUE(q->ClosestPoint(f, off, 0.1)) << r.what;
    EXPECT_EQ(f.kind, r.kind) << r.what;
    EXPECT_NEAR(Length(f.pos - probe), 0, 1e-12) << r.what;
    EXPECT_NEAR(f.dist, 0.05, 1e-12) << r.what;
    const V2 uv = c.ToA(probe);
    EXPECT_NEAR(f.uv.x, uv.x, 1e-12) << r.what;
    EXPECT_NEAR(f.uv.y, uv.y, 1e-12) << r.what;
    if (r.kind == 2) {
      EXPECT_EQ(f.edgI, r.edge) << r.what;
      EXPECT_EQ(f.ih, 0) << r.what;
      EXPECT_EQ(f.surfI, -1) << r.what;
    }
  }
  // An edge point is reported at its distance from the point, not from the
  // point's foot: 0.05 beside edge 0 in the plane.
  auto s = Square();
  SurFootPnt f;
  f.Reset();
  ASSERT_TRUE(s->ClosestPoint(f, {2, -0.05, 0}, 0.1));
  EXPECT_EQ(f.kind, 2);
  EXPECT_NEAR(Length(f.pos - V3{2, 0, 0}), 0, 1e-15);
  EXPECT_NEAR(f.t, 0.5, 1e-15);
  EXPECT_NEAR(f.dist, 0.05, 1e-15);
  // Off the plane, inside or over an edge, or outside: no result.
  for (const V3& p : {V3{1, 1, 0.5}, V3{2, 0, 5}, V3{5, 5, 0}}) {
    SurFootPnt none;
    none.Reset();
    s->ClosestPoint(none, p, 0.1);
    EXPECT_EQ(none.kind, 1) << p.x << " " << p.z;
  }
}

TEST(Quad2dCacheTest, TheCreaseOfAFoldedQuadIsInside) {
  // Just above the ridge, the feet on both halves fall beyond the ridge:
  // outside both triangles, but on the diagonal within tol.
  auto q = Roof(2);
  SurFootPnt f;
  f.Reset();
  ASSERT_TRUE(q->ClosestPoint(f, {2, 2, 0.01}, 0.1));
  EXPECT_EQ(f.kind, 0);
  EXPECT_EQ(f.uv.y, 0.0);
  EXPECT_NEAR(f.uv.x, 2 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(Length(f.pos - V3{2, 2, 0}), 0, 1e-12);
  EXPECT_NEAR(f.dist, 0.01, 1e-12);
  const Quad2dCache& c = q->Cache();
  EXPECT_FALSE(c.a.Holds(c.a.To2D({2, 2, 0.01})));
  EXPECT_FALSE(c.b.Holds(c.b.To2D({2, 2, 0.01})));

  // A nearly flat fold: far above the ridge the feet still land within tol
  // of the diagonal, but the point itself is far from it.
  auto flat = Roof(0.02);
  SurFootPnt far;
  far.Reset();
  EXPECT_FALSE(flat->ClosestPoint(far, {2, 2, 1}, 0.1));
  EXPECT_EQ(far.kind, 1);
  SurFootPnt near;
  near.Reset();
  ASSERT_TRUE(flat->ClosestPoint(near, {2, 2, 0.05}, 0.1));
  EXPECT_EQ(near.kind, 0);
  EXPECT_NEAR(near.dist, 0.05, 1e-12);
}

TEST(Quad2dCacheTest, RaysHitEachHalfsPlane) {
  auto q = Roof(2);
  struct Row {
    const char* what;
    BRay3<double> ray;
    double param;
    V3 pos;
  } rows[] = {
      // Over half B, half A's plane lies above it: the hit on B is found,
      // the parameter is half A's (written last).
      {"down over half B", {{3, 1, 10}, {0, 0, -1}}, 9, {3, 1, -1}},
      {"down over half A", {{1, 3, 10}, {0, 0, -1}}, 11, {1, 3, -1}},
      // Parallel to half B's plane: half A's hit alone.
      {"along half B", {{-1, 3, 0}, {1, 0, -0.5}}, 2, {1, 3, -1}},
  };
  for (const Row& r : rows) {
    SurFootPnt f;
    f.Reset();
    double s = 42;
    q->IntersectRay(f, s, r.ray, 0.1);
    EXPECT_NEAR(s, r.param, 1e-12) << r.what;
    EXPECT_EQ(f.kind, 0) << r.what;
    EXPECT_NEAR(Length(f.pos - r.pos), 0, 1e-12) << r.what;
  }
  // Parallel to both: only kind 1 is written.
  auto s = Square();
  SurFootPnt none;
  none.Reset();
  double param = 42;
  s->IntersectRay(none, param, BRay3<double>{{1, 1, 5}, {1, 0, 0}}, 0.1);
  EXPECT_EQ(param, 42.0);
  EXPECT_EQ(none.kind, 1);
  EXPECT_EQ(none.uv.x, DBL_MAX);
  EXPECT_EQ(none.dist, DBL_MAX);
  SurFootPnt hit;
  hit.Reset();
  s->IntersectRay(hit, param, BRay3<double>{{1, 2, 5}, {0, 0, -1}}, 0.1);
  EXPECT_EQ(param, 5.0);
  EXPECT_NEAR(Length(hit.pos - V3{1, 2, 0}), 0, 1e-15);
  EXPECT_EQ(hit.kind, 0);
}

TEST(Quad2dCacheTest, RandomPointsTakeAHalfByBit32ThenTheTriangleRule) {
  auto q = Square();
  const Quad2dCache& c = q->Cache();
  GeomRandomState::Reset();
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto step = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 32) * (1.0 / 4294967296.0);
  };
  std::int32_t inA = 0, inB = 0;
  for (int i = 0; i < 16; ++i) {
    step();
    const bool halfA = ((state >> 32) & 1) != 0;
    const double r1 = step(), r2 = step();
    const V3 offset = i % 4 == 3 ? V3{0, 0, 2} : V3{0, 0, 0};
    SurFootPnt want;
    (halfA ? c.a : c.b).RandomPoint(want, offset, r1, r2);
    if (!halfA) want.uv.y = -want.uv.y;
    SurFootPnt got;
    got.kind = 0;
    q->RandomPoint(got, offset, i % 2 == 0);
    EXPECT_EQ(got.pos, want.pos) << i;
    EXPECT_EQ(got.uv, want.uv) << i;
    EXPECT_EQ(got.dist, want.dist) << i;
    EXPECT_EQ(got.kind, 0) << i;
    EXPECT_EQ(GeomRandomState::Peek(), state) << i;
    // Inside the square, on the chosen side of the diagonal.
    EXPECT_TRUE(got.pos.x >= 0 && got.pos.x <= 4 && got.pos.y >= 0 && got.pos.y <= 4) << i;
    EXPECT_EQ(got.pos.z, offset.z) << i;
    EXPECT_GE((got.pos.y - got.pos.x) * (halfA ? 1 : -1), -1e-12) << i;
    (halfA ? inA : inB) += 1;
  }
  EXPECT_GT(inA, 0);
  EXPECT_GT(inB, 0);

  // A triangle takes r1, then r2, and no extra step.
  auto t = trifix::FreeTri(nullptr, {0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  for (int i = 0; i < 4; ++i) {
    const double r1 = step(), r2 = step();
    SurFootPnt want, got;
    t->Cache().RandomPoint(want, {0, 0, 0}, r1, r2);
    t->RandomPoint(got, {0, 0, 0}, true);
    EXPECT_EQ(got.pos, want.pos) << i;
    EXPECT_EQ(got.uv, want.uv) << i;
    EXPECT_EQ(GeomRandomState::Peek(), state) << i;
  }
}

TEST(QuadPick, CornersThenEdgesThenTheFace) {
  // The square in the top view's plane: screen (x, z).
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  Container<EventPick> picks;
  TopView corner(3.98, 3.99);
  EXPECT_EQ(q->Pick(picks, corner.event, &all, 7, 0.1).count, 1);
  EXPECT_EQ(PolPickText(picks), "10000 0:2:0@max ");
  EXPECT_EQ(picks[0]->pos, (V3{4, 0, 4}));
  EXPECT_EQ(picks[0]->GetGeomPick()->GetElementIndex(), 7);

  Container<EventPick> edge;
  TopView side(0.05, 1);
  EXPECT_EQ(q->Pick(edge, side.event, &all, 7, 0.1).count, 1);
  EXPECT_EQ(PolPickText(edge), "800 0:3:-1@0.750000 ");
  EXPECT_EQ(edge[0]->pos, (V3{0, 0, 1}));

  // The face answers either face bit, and records a polygon hit.
  for (std::uint32_t asked : {std::uint32_t(kPickPolygon), std::uint32_t(0x08), all}) {
    for (bool reversed : {false, true}) {
      if (reversed) q->Reverse();
      Container<EventPick> face;
      TopView in(1, 2.5);
      EXPECT_EQ(q->Pick(face, in.event, &asked, 7, 0.1).count, 1) << asked << reversed;
      EXPECT_EQ(PolPickText(face), "40 -1:-1:-1@max ") << asked;
      EXPECT_EQ(face[0]->pos, (V3{1, 0, 2.5}));
      EXPECT_EQ(static_cast<const PolPick*>(face[0]->GetGeomPick())->pntpos, (V3{1, 0, 2.5}));
      Container<EventPick> outside;
      TopView out(5, 1);
      EXPECT_EQ(q->Pick(outside, out.event, &asked, 7, 0.1).count, 0) << asked;
      if (reversed) q->Reverse();
    }
  }
  // Exactly on the outline is not inside it.
  std::uint32_t faceOnly = kPickPolygon;
  Container<EventPick> rim;
  TopView onEdge(0, 2);
  EXPECT_EQ(q->Pick(rim, onEdge.event, &faceOnly, 7, 0.1).count, 0);
  // Nothing asked, nothing found; edges alone do not reach the face.
  std::uint32_t nothing = 0, edges = kPickPolEdge;
  Container<EventPick> none;
  TopView in(1, 2.5);
  EXPECT_EQ(q->Pick(none, in.event, &nothing, 7, 10).count, 0);
  EXPECT_EQ(q->Pick(none, in.event, &edges, 7, 0.1).count, 0);
}

TEST(QuadPick, AConcaveOutlineAndAQuadWithoutANormal) {
  // A dart: corner 2 pulled in to (1, 1), leaving a notch at (2.5, 2.5).
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {1, 0, 1}, {0, 0, 4}});
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  std::uint32_t face = kPickPolygon;
  Container<EventPick> picks;
  TopView notch(2.5, 2.5);
  EXPECT_EQ(q->Pick(picks, notch.event, &face, 0, 0.1).count, 0);
  TopView inside(0.5, 2);
  EXPECT_EQ(q->Pick(picks, inside.event, &face, 0, 0.1).count, 1);
  auto line = FreeQuad(nullptr, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
  Container<EventPick> none;
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  EXPECT_EQ(line->Pick(none, inside.event, &all, 0, 10).count, 0);
}

// Model points 0 (0,0,0), 1 (4,0,0), 2 (4,4,0), 3 (0,4,0) with UVs of map
// 0 at (0,0), (1,0), (1,1), (0,1); map 1 on every point but point 1. Entry
// 7 (map 0) is an own entry.
std::unique_ptr<Nurbs> UvModel() {
  auto m = TwoSquares();
  const PntUv<double> uvs[] = {{0, 0, 0}, {1, 5, 5}, {0, 1, 0}, {0, 1, 1},
                               {1, 6, 6}, {0, 0, 1}, {1, 7, 7}, {0, 0.5, 0.5}};
  for (const PntUv<double>& u : uvs) m->points.uvs.Add(u);
  const std::int32_t ranges[4][2] = {{0, 2}, {2, 1}, {3, 2}, {5, 2}};
  for (std::int32_t i = 0; i < 4; ++i) {
    m->points.points[i].firstUv = ranges[i][0];
    m->points.points[i].uvCount = ranges[i][1];
  }
  return m;
}

TEST(QuadRemapUvTest, CornersHalvesAndEntries) {
  auto m = UvModel();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  std::unique_ptr<ElemRemapUv> remap(q->NewRemapUv(4));
  ASSERT_NE(remap, nullptr);
  EXPECT_EQ(std::vector<std::int32_t>(remap->maps.begin(), remap->maps.end()),
            (std::vector<std::int32_t>{0, 1}));
  struct Row {
    const char* what;
    V3 p;
    double u, v;
  } rows[] = {
      {"corner 1", {4, 0, 0}, 1, 0},
      {"corner 3", {0, 4, 0}, 0, 1},
      {"corner 2", {4, 4, 0}, 1, 1},
      {"centre", {2, 2, 0}, 0.5, 0.5},
      {"in half A", {1, 3, 0}, 0.25, 0.75},
      // Outside the quad the weights extrapolate.
      {"beyond edge 2", {2, 8, 0}, 0.5, 2},
  };
  for (const Row& r : rows) {
    PntUv<double> uv{9, 9, 9};
    remap->Remap(uv, r.p, 0);
    EXPECT_EQ(uv.map, 0) << r.what;
    EXPECT_NEAR(uv.u, r.u, 1e-15) << r.what;
    EXPECT_NEAR(uv.v, r.v, 1e-15) << r.what;
  }
  PntUv<double> uv{9, 9, 9};
  remap->Remap(uv, {4, 0, 0}, 0);
  EXPECT_EQ(uv.u, 1.0);
  EXPECT_EQ(uv.v, 0.0);
  // The centroid of half A (corners 0, 2, 3) gets their mean.
  remap->Remap(uv, {4.0 / 3, 8.0 / 3, 0}, 0);
  EXPECT_NEAR(uv.u, 1.0 / 3, 1e-15);
  EXPECT_NEAR(uv.v, 2.0 / 3, 1e-15);
  // Map 1: corners 0, 2 and 3 have it, corner 1 does not, so even a point
  // of half A has no value.
  remap->Remap(uv, {1, 3, 0}, 1);
  EXPECT_EQ(uv.map, -1);
  // Corner 1's own entry of map 1 completes the map.
  q->pnt[1].uvFirst = 1;
  q->pnt[1].uvCount = 1;
  remap->Remap(uv, {0, 4, 0}, 1);
  EXPECT_EQ(uv.map, 1);
  EXPECT_EQ(uv.u, 7.0);
  // An own entry wins over the point's.
  q->pnt[2].uvFirst = 7;
  q->pnt[2].uvCount = 1;
  remap->Remap(uv, {4, 4, 0}, 0);
  EXPECT_NEAR(uv.u, 0.5, 1e-15);
  EXPECT_NEAR(uv.v, 0.5, 1e-15);
}

TEST(QuadRemapUvTest, DegenerateCornersStayFinite) {
  auto m = UvModel();
  // Corner 1 on the diagonal: half B spans nothing, half A still does.
  m->points.points[1].x = 2;
  m->points.points[1].y = 2;
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  QuadRemapUv remap(*q);
  PntUv<double> uv{9, 9, 9};
  remap.Remap(uv, {3, 1, 0}, 0);
  EXPECT_EQ(uv.map, 0);
  EXPECT_NEAR(uv.u, 0.75, 1e-15);  // half A's affine map: u = x / 4, v = y / 4
  EXPECT_NEAR(uv.v, 0.25, 1e-15);
  // All four on one line: the nearest corner's UV.
  for (std::int32_t i = 0; i < 4; ++i) {
    m->points.points[i].x = i;
    m->points.points[i].y = 0;
  }
  auto line = MakeQuad(*m, 0, 1, 2, 3);
  QuadRemapUv flat(*line);
  for (const V3& p : {V3{2.9, 1, 0}, V3{0.2, 0, 0}, V3{1.5, 0, 0}}) {
    flat.Remap(uv, p, 0);
    EXPECT_EQ(uv.map, 0) << p.x;
    EXPECT_TRUE(std::isfinite(uv.u) && std::isfinite(uv.v)) << p.x;
  }
  flat.Remap(uv, {2.9, 1, 0}, 0);
  EXPECT_EQ(uv.u, 0.0);  // corner 3
  EXPECT_EQ(uv.v, 1.0);
  // Halfway between corners 1 and 2: the first.
  flat.Remap(uv, {1.5, 0, 0}, 0);
  EXPECT_EQ(uv.u, 1.0);
  EXPECT_EQ(uv.v, 0.0);
}

}  // namespace
