// The polygon island's plane queries and edits: its 2D cache, picks,
// random points, collapsed edges, point deletion, plane projection, and the
// turn toward a direction; islands with empty loops throughout.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/MemBlock.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/IslandFixture.h"
#include "element/PickFlags.h"
#include "element/TopView.h"
#include "geom/CSys.h"
#include "geom/GeomRandomState.h"
#include "support/MemBudget.h"

namespace {

using namespace islandfix;
using V2 = Vec2<double>;

// The square 0 1 2 3 around the square hole 4 5 6 7, in the xy plane. Its
// frame: X (1, 0, 0), Z (0, 0, 1), Y = X x Z = (0, -1, 0).
std::unique_ptr<PolygonIsland> Ring(Nurbs& m) {
  return Island(m, {{0, 1, 2, 3}, {4, 5, 6, 7}});
}

TEST(Pol2dCacheTest, FrameCoordinatesAndBox) {
  auto m = SquareModel();
  auto s = Ring(*m);
  const Pol2dCache& c = s->Cache();
  EXPECT_EQ(c.frame.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(c.frame.yAxis, (V3{0, -1, 0}));
  EXPECT_EQ(c.frame.zAxis, (V3{0, 0, 1}));
  ASSERT_EQ(c.coords.GetCount(), 8);
  EXPECT_EQ(c.coords[2], (V2{4, -4}));
  EXPECT_EQ(c.coords[6], (V2{2, -2}));
  EXPECT_EQ(c.box.min, (V3{0, -4, 0}));
  EXPECT_EQ(c.box.max, (V3{4, 0, 0}));
  EXPECT_EQ(s->Get2dCache(), &c);
  // Kept until the island changes.
  EXPECT_EQ(&s->Cache(), &c);
  s->RotateStart(1);
  EXPECT_EQ(s->cache.Get(), nullptr);
}

TEST(Pol2dCacheTest, ClosestPointsInTheRingTheHoleAndOnEdges) {
  auto m = SquareModel();
  auto s = Ring(*m);
  const double tol = 1e-9;
  struct Row {
    const char* what;
    V3 p;
    std::int32_t kind, ih, edgI;
    double t;
    V3 pos;
  } rows[] = {
      {"in the ring", {0.5, 3, 0}, 0, -1, -1, DBL_MAX, {0.5, 3, 0}},
      {"within tol above the ring", {0.5, 3, 1e-10}, 0, -1, -1, DBL_MAX, {0.5, 3, 0}},
      {"in the hole", {1.5, 1.5, 0}, 1, -1, -1, DBL_MAX, {0, 0, 0}},
      {"on the hole's first edge", {1.5, 1, 0}, 2, 1, 0, 0.5, {1.5, 1, 0}},
      {"on the hole's last edge", {1, 1.75, 0}, 2, 1, 3, 0.25, {1, 1.75, 0}},
      {"on a hole corner: its first edge", {1, 1, 0}, 2, 1, 0, 0, {1, 1, 0}},
      {"on the outer edge 1", {4, 1, 0}, 2, 0, 1, 0.25, {4, 1, 0}},
      {"within tol of the outer edge", {4 - 1e-10, 1, 0}, 2, 0, 1, 0.25, {4, 1, 0}},
      {"far above the ring", {0.5, 3, 1}, 1, -1, -1, DBL_MAX, {0, 0, 0}},
      {"far above an edge", {4, 1, 1}, 1, -1, -1, DBL_MAX, {0, 0, 0}},
      {"outside the box", {5, 5, 0}, 1, -1, -1, DBL_MAX, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SurFootPnt f;
    f.Reset();
    const bool found = s->ClosestPoint(f, r.p, tol);
    EXPECT_EQ(f.kind, r.kind) << r.what;
    EXPECT_EQ(found, r.kind != 1) << r.what;
    if (r.kind == 1) continue;
    EXPECT_EQ(f.ih, r.ih) << r.what;
    EXPECT_EQ(f.edgI, r.edgI) << r.what;
    EXPECT_EQ(f.t, r.t) << r.what;
    EXPECT_EQ(f.pos, r.pos) << r.what;
    EXPECT_NEAR(f.dist, Length(r.p - r.pos), 1e-15) << r.what;
    EXPECT_EQ(f.uv, (V2{r.pos.x, -r.pos.y})) << r.what;
    if (r.kind == 2) {
      EXPECT_EQ(f.surfI, -1) << r.what;
    }
  }
}

TEST(Pol2dCacheTest, EdgeEndsEdgePointsAndRayHits) {
  auto m = SquareModel();
  auto s = Ring(*m);
  SurFootPnt f;
  // The last edge's end is corner 0 of its loop.
  EXPECT_EQ(s->GetEdgeEnd(f, EdgTopo{3, 0, 3}, 1), 2);
  EXPECT_EQ(f.pos, (V3{0, 0, 0}));
  EXPECT_EQ(f.uv, (V2{0, 0}));
  EXPECT_EQ(f.t, 1.0);
  EXPECT_EQ(f.pntI, 0);
  EXPECT_EQ(f.pntKind, -1);
  EXPECT_EQ(f.surfI, 3);
  EXPECT_EQ(f.ih, 0);
  EXPECT_EQ(f.edgI, 3);
  EXPECT_EQ(f.dist, 0);
  EXPECT_EQ(s->GetEdgeEnd(f, EdgTopo{-1, 1, 3}, 1), 2);
  EXPECT_EQ(f.pntI, 4);
  EXPECT_EQ(s->GetEdgeEnd(f, EdgTopo{-1, 1, 3}, 0), 2);
  EXPECT_EQ(f.pntI, 7);
  EXPECT_EQ(f.t, 0.0);
  // An edge the island does not hold: the reset record.
  EXPECT_EQ(s->GetEdgeEnd(f, EdgTopo{-1, 1, 4}, 0), -1);
  EXPECT_EQ(f.uv.x, DBL_MAX);
  EXPECT_EQ(s->GetEdgeEnd(f, EdgTopo{-1, 2, 0}, 0), -1);

  ASSERT_TRUE(s->EdgeParamPoint(f, EdgTopo{-1, 1, 1}, 0.25));
  EXPECT_EQ(f.pos, (V3{2, 1.25, 0}));
  EXPECT_EQ(f.uv, (V2{2, -1.25}));
  EXPECT_EQ(f.kind, 2);
  EXPECT_EQ(f.t, 0.25);
  EXPECT_FALSE(s->EdgeParamPoint(f, EdgTopo{-1, 0, -1}, 0.25));

  SurFootPnt hit;
  hit.Reset();
  double param = -7;
  s->IntersectRay(hit, param, BRay3<double>{{0.5, 3, 5}, {0, 0, -2}}, 1e-9);
  EXPECT_EQ(param, 2.5);
  EXPECT_EQ(hit.kind, 0);
  EXPECT_EQ(hit.pos, (V3{0.5, 3, 0}));
  s->IntersectRay(hit, param, BRay3<double>{{1.5, 1.5, 5}, {0, 0, -1}}, 1e-9);
  EXPECT_EQ(hit.kind, 1);
  // Parallel to the plane: nothing written.
  SurFootPnt untouched;
  untouched.Reset();
  param = -7;
  s->IntersectRay(untouched, param, BRay3<double>{{0.5, 3, 5}, {1, 0, 1e-11}}, 1e-9);
  EXPECT_EQ(param, -7);
  EXPECT_EQ(untouched.kind, -1);
}

TEST(Pol2dCacheTest, SlabTests) {
  // The box's height: the hole lifted to z 1.
  auto m = curvefix::Model(
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}});
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}});
  const FSurObb3& c = *s->Get2dCache();
  const double tol = 1e-9;
  struct Row {
    const char* what;
    V3 p, q;
    std::int32_t side;
  } rows[] = {
      {"both within the slab", {0, 0, -1e-10}, {3, 3, 1 + 1e-10}, 1},
      {"both below", {0, 0, -1}, {3, 3, -0.5}, 2},
      {"both above", {0, 0, 1.5}, {3, 3, 2}, 2},
      {"into it", {0, 0, 0.5}, {3, 3, 2}, 0},
      {"across it", {0, 0, -1}, {3, 3, 2}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(c.ClassifySegment(r.p, r.q, tol), r.side) << r.what;
  EXPECT_TRUE(c.ContainsPoint({2, 3, 0.5}, tol));
  EXPECT_TRUE(c.ContainsPoint({4 + 5e-10, 3, 1 + 5e-10}, tol));
  EXPECT_FALSE(c.ContainsPoint({4 + 2e-9, 3, 0.5}, tol));
  EXPECT_FALSE(c.ContainsPoint({2, 3, -2e-9}, tol));
  EXPECT_FALSE(c.ContainsPoint({2, 4.5, 0.5}, tol));
}

// The shared sequence's draws, stepped by the test on its own copy.
struct OwnSequence {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 32) / 4294967296.0;
  }
};

// A copy whose references differ only in their ids takes the other
// island's cache and answers as a cache built on it: the bands on its own
// coordinates (the other island may go), the edge ends with its own ids.
// The closest points of a and b agree at every probe, field by field.
void ExpectSameClosestPoints(const PolygonIsland& a, const PolygonIsland& b,
                             const std::vector<V3>& probes) {
  for (const V3& p : probes) {
    SurFootPnt fa, fb;
    fa.Reset();
    fb.Reset();
    a.ClosestPoint(fa, p, 1e-3);
    b.ClosestPoint(fb, p, 1e-3);
    EXPECT_EQ(fa.kind, fb.kind) << p.x << ", " << p.y;
    EXPECT_EQ(fa.uv, fb.uv);
    EXPECT_EQ(fa.pos, fb.pos);
    EXPECT_EQ(fa.ih, fb.ih);
    EXPECT_EQ(fa.edgI, fb.edgI);
    EXPECT_EQ(fa.t, fb.t);
  }
}

TEST(Pol2dCacheTest, ACopyWithOtherIdsTakesTheCacheOfItsOrigin) {
  std::vector<V3> outer;
  for (int i = 0; i < 40; ++i)
    outer.push_back(V3{10 * std::cos(0.05 * std::numbers::pi * i), 10 * std::sin(0.05 * std::numbers::pi * i), 0});
  auto from = FreeIsland(nullptr, {outer, {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}});
  auto ids = [](PolygonIsland& s) {
    for (std::int32_t i = 0; i < s.refs.GetCount(); ++i) s.refs[i].kind = 0, s.refs[i].index = 100 + i;
  };
  std::unique_ptr<PolygonIsland> copy(static_cast<PolygonIsland*>(from->Clone(nullptr)));
  std::unique_ptr<PolygonIsland> fresh(static_cast<PolygonIsland*>(from->Clone(nullptr)));
  ids(*copy);
  ids(*fresh);
  ASSERT_TRUE(copy->CopyCacheOf(*from));
  ASSERT_NE(from->cache.Get(), nullptr);
  ASSERT_NE(copy->cache.Get(), from->cache.Get());
  // Taken once only.
  EXPECT_FALSE(copy->CopyCacheOf(*from));
  from.reset();
  const Pol2dCache& c = copy->Cache();
  ASSERT_EQ(c.bands.GetCount(), 2);
  ASSERT_NE(c.bands[0], nullptr);
  EXPECT_EQ(c.bands[0]->ring, c.coords.GetItems());
  std::vector<V3> probes = {{0, 0, 0}, {5, 0, 0}, {1, 0, 0}, {-1, 0.5, 0}, {12, 0, 0}, {0, 9.99, 0}};
  for (const V3& q : outer) probes.push_back(q * 0.999);
  ExpectSameClosestPoints(*copy, *fresh, probes);
  SurFootPnt end;
  end.Reset();
  copy->GetEdgeEnd(end, EdgTopo{-1, 1, 2}, 1);
  EXPECT_EQ(end.pntKind, 0);
  EXPECT_EQ(end.pntI, 100 + 40 + 3);
  // Refused where a corner lies elsewhere.
  std::unique_ptr<PolygonIsland> moved(static_cast<PolygonIsland*>(fresh->Clone(nullptr)));
  moved->refs[5].pos.x += 1e-12;
  EXPECT_FALSE(moved->CopyCacheOf(*fresh));
  EXPECT_EQ(moved->cache.Get(), nullptr);
}

// Storage running out part way through the copy: whatever the copy could
// take, the island answers as one that built its own cache.
TEST(Pol2dCacheTest, ACopyShortOfStorageAnswersAsAFreshCache) {
  std::vector<V3> outer;
  for (int i = 0; i < 200; ++i) {
    const double a = 0.01 * std::numbers::pi * i, r = 10 + 0.7 * std::sin(7 * a);
    outer.push_back(V3{r * std::cos(a), r * std::sin(a), 0});
  }
  auto from = FreeIsland(nullptr, {outer});
  std::unique_ptr<PolygonIsland> fresh(static_cast<PolygonIsland*>(from->Clone(nullptr)));
  std::vector<V3> probes = {{0, 0, 0}, {9.5, 0.2, 0}, {-10.6, 0, 0}, {0, 11, 0}, {3, -9.8, 0}};
  for (const V3& q : outer) probes.push_back(q * 0.999), probes.push_back(q * 1.001);
  bool whole = false;
  for (std::size_t budget = 0; !whole && budget < (1u << 20); budget += 32) {
    std::unique_ptr<PolygonIsland> copy(static_cast<PolygonIsland*>(from->Clone(nullptr)));
    (void)from->Cache();
    bool taken = false;
    {
      ScopedMemBudget limit(budget);
      taken = copy->CopyCacheOf(*from);
    }
    const Pol2dCache& c = copy->Cache();
    whole = taken && c.bands.GetCount() == 1 && c.bands[0] != nullptr;
    SCOPED_TRACE(budget);
    ExpectSameClosestPoints(*copy, *fresh, probes);
    if (HasFailure()) return;
    // The point test, which walks the bands, on the plane coordinates.
    const Pol2dCache& own = fresh->Cache();
    for (const auto& q : own.coords) {
      for (const double k : {0.999, 1.0, 1.001}) {
        std::int32_t la = -1, ea = -1, lb = -1, eb = -1;
        const auto at = q * k;
        ASSERT_EQ(c.ClassifyPoint(at, 1e-6, la, ea), own.ClassifyPoint(at, 1e-6, lb, eb)) << budget;
        ASSERT_EQ(ea, eb) << budget;
      }
    }
  }
  EXPECT_TRUE(whole);
}

TEST(IslandRandom, DrawsOverTheBoxThenRetriesIntoTheFace) {
  auto m = SquareModel();
  // The triangle 0 1 3: half of its box lies outside it.
  auto s = Island(*m, {{0, 1, 3}});
  const Pol2dCache& c = s->Cache();
  GeomRandomState::Reset();
  OwnSequence own;
  auto boxPoint = [&c](double r1, double r2) {
    return V2{c.box.min.x + (c.box.max.x - c.box.min.x) * r1,
              c.box.min.y + (c.box.max.y - c.box.min.y) * r2};
  };
  // No retry: the first draw wherever it falls; kind stays as set.
  SurFootPnt f;
  f.kind = 5;
  const double r1 = own.Next(), r2 = own.Next();
  s->RandomPoint(f, V3{0, 0, 0}, false);
  const V2 g = boxPoint(r1, r2);
  EXPECT_EQ(f.uv, g);
  EXPECT_EQ(f.pos, c.To3D(g));
  EXPECT_EQ(f.dist, 0);
  EXPECT_EQ(f.kind, 5);
  // An offset moves it.
  const double o1 = own.Next(), o2 = own.Next();
  s->RandomPoint(f, V3{0, 0, 2}, true);
  EXPECT_EQ(f.pos, c.To3D(boxPoint(o1, o2)) + (V3{0, 0, 2}));
  EXPECT_EQ(f.dist, 2);
  // With retry: the first of the test's own draws inside x + y <= 4.
  for (int call = 0; call < 20; ++call) {
    V2 want{0, 0};
    do {
      const double u = own.Next();
      want = boxPoint(u, own.Next());
    } while (want.x - want.y > 4);
    SurFootPnt r;
    r.Reset();
    s->RandomPoint(r, V3{0, 0, 0}, true);
    EXPECT_TRUE(r.kind == 0 || r.kind == 2) << call;
    EXPECT_EQ(r.uv, want) << call;
  }
  EXPECT_EQ(GeomRandomState::Peek(), own.s);
}

TEST(IslandRandom, AFaceWithoutAreaGivesKindOneAfterTheCap) {
  auto m = SquareModel();
  // The hole covers the whole outer loop.
  auto s = Island(*m, {{0, 1, 2, 3}, {0, 1, 2, 3}});
  GeomRandomState::Reset();
  OwnSequence own;
  for (std::int32_t i = 0; i < 2 * Frame2dCache::kMaxRandomDraws; ++i) own.Next();
  SurFootPnt f;
  const Surface& face = *s;
  face.RandomPoint(f, V3{0, 0, 0}, true);
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(f.uv.x, DBL_MAX);
  EXPECT_EQ(GeomRandomState::Peek(), own.s);
  // An island without corners draws nothing.
  auto empty = Island(*m, {{}});
  f.kind = 5;
  empty->RandomPoint(f, V3{0, 0, 0}, false);
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(GeomRandomState::Peek(), own.s);
}

std::string Records(const Container<EventPick>& picks) {
  std::string out;
  char buf[96];
  for (const EventPick* p : picks) {
    const auto* g = static_cast<const PolPick*>(p->GetGeomPick());
    std::snprintf(buf, sizeof buf, "%x %d:%d:%d@%s ", static_cast<unsigned>(p->flags), g->polIh,
                  g->poledgI, g->edgpntI, g->t == DBL_MAX ? "max" : std::to_string(g->t).c_str());
    out += buf;
  }
  return out;
}

// The ring in the top view's plane (y 0): outer 0..3, hole 4..7.
std::unique_ptr<PolygonIsland> TopRing() {
  return FreeIsland(nullptr, {{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}},
                              {{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}}});
}

TEST(IslandPick, TheRingNotTheHole) {
  auto s = TopRing();
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  struct Row {
    const char* what;
    double x, z;
    std::string records;
  } rows[] = {
      {"in the ring", 0.5, 3, "40 -1:-1:-1@max "},
      {"in the hole", 1.5, 1.5, ""},
      {"outside", 5, 3, ""},
      // Named by its place in the whole array, with loop 0.
      {"a hole corner", 1.98, 2.01, "10000 0:6:0@max "},
      {"a hole edge", 1.5, 1.05, "800 1:0:-1@0.500000 "},
      {"an outer edge", 4.05, 3, "800 0:1:-1@0.750000 "},
  };
  for (const Row& r : rows) {
    Container<EventPick> picks;
    TopView at(r.x, r.z);
    const Interval got = s->Pick(picks, at.event, &all, 7, 0.1);
    EXPECT_EQ(Records(picks), r.records) << r.what;
    EXPECT_EQ(got.first, 0) << r.what;
    EXPECT_EQ(got.count, picks.GetCount()) << r.what;
  }
  Container<EventPick> face;
  TopView in(0.5, 3);
  s->Pick(face, in.event, &all, 7, 0.1);
  ASSERT_EQ(face.GetCount(), 1);
  EXPECT_EQ(face[0]->pos, (V3{0.5, 0, 3}));
  EXPECT_EQ(static_cast<const PolPick*>(face[0]->GetGeomPick())->pntpos, (V3{0.5, 0, 3}));
  EXPECT_EQ(face[0]->GetGeomPick()->GetElementIndex(), 7);
  // Only the kinds asked for: no corner picks hide the edge.
  std::uint32_t edges = kPickPolEdge;
  Container<EventPick> edge;
  TopView corner(1.98, 2.01);
  s->Pick(edge, corner.event, &edges, 7, 0.1);
  EXPECT_EQ(Records(edge), "800 1:1:-1@1.000000 800 1:2:-1@0.020000 ");
}

TEST(IslandPick, NothingWithoutANormal) {
  auto line = FreeIsland(nullptr, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  Container<EventPick> picks;
  TopView at(0, 0);
  EXPECT_EQ(line->Pick(picks, at.event, &all, 0, 10).count, 0);
}

TEST(IslandEdit, FindCollapsedEdgesFlagsLoopsLeftTooSmall) {
  auto m = SquareModel();
  // Loop 1 is a triangle with one collapsed edge: two edges are left.
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 5}});
  DynamicArray<std::uint8_t> flags;
  ASSERT_TRUE(s->FindCollapsedEdges(flags));
  EXPECT_EQ(std::vector<std::uint8_t>(flags.begin(), flags.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1, 1}));
  // A collapsed edge in a loop that keeps three.
  auto five = Island(*m, {{0, 1, 1, 2, 3}});
  DynamicArray<std::uint8_t> one;
  ASSERT_TRUE(five->FindCollapsedEdges(one));
  EXPECT_EQ(std::vector<std::uint8_t>(one.begin(), one.end()),
            (std::vector<std::uint8_t>{0, 1, 0, 0, 0}));
  // Free references never collapse.
  auto free = FreeIsland(m.get(), {{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  DynamicArray<std::uint8_t> none;
  EXPECT_FALSE(free->FindCollapsedEdges(none));
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_FALSE(Island(*m, {{0, 1, 2, 3}, {}})->FindCollapsedEdges(none));
}

DynamicArray<std::uint8_t> Flags(std::vector<std::uint8_t> v) {
  DynamicArray<std::uint8_t> out;
  for (std::uint8_t f : v) out.Add(f);
  return out;
}

TEST(IslandEdit, DeletePointsDropsTheFlaggedEdgesEnds) {
  auto m = SquareModel();
  auto square = Island(*m, {{0, 1, 2, 3}});
  square->srcI = 4;
  square->matI = 2;
  // No flag: a clone.
  std::unique_ptr<Element> same(square->DeletePoints(m.get(), Flags({0, 0, 0, 0}), nullptr));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(same->IsEqual(*square));
  EXPECT_EQ(same->srcI, 4);
  // A flagged edge that does not collapse takes both ends: two are left.
  EXPECT_EQ(square->DeletePoints(m.get(), Flags({0, 1, 0, 0}), nullptr), nullptr);
  // The point map joins the ends of edge 1: only its end goes.
  DynamicArray<std::int32_t> map;
  for (std::int32_t to : {0, 1, 1, 2, 3, 4, 5, 6, 7}) map.Add(to);
  std::unique_ptr<Element> joined(square->DeletePoints(m.get(), Flags({0, 1, 0, 0}), &map));
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(LoopIndices(static_cast<PolygonIsland&>(*joined), 0),
            (std::vector<std::int32_t>{0, 1, 3}));

  // A collapsed edge loses its end; the hole left with two is dropped.
  auto s = Island(*m, {{0, 1, 1, 2, 3}, {4, 5, 6}});
  s->srcI = 4;
  s->matI = 2;
  std::unique_ptr<Element> out(s->DeletePoints(m.get(), Flags({0, 1, 0, 0, 0, 0, 1, 0}), nullptr));
  ASSERT_NE(out, nullptr);
  const auto& d = static_cast<const PolygonIsland&>(*out);
  EXPECT_EQ(d.LoopCount(), 1);
  EXPECT_EQ(LoopIndices(d, 0), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(d.id, 7);
  EXPECT_EQ(d.matI, 2);
  EXPECT_EQ(d.srcI, -1);
  EXPECT_EQ(d.winding, -1);
  EXPECT_EQ(d.box.max, (V3{4, 4, 0}));
  Vec3<double> n{0, 0, 0};
  ASSERT_TRUE(d.GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, 1}));
  // Without a normal there is no result.
  auto line = Island(*m, {{0, 1, 8, 8}});
  EXPECT_EQ(line->DeletePoints(m.get(), Flags({0, 0, 1, 0}), nullptr), nullptr);
}

TEST(IslandEdit, FaceTowardTurnsTheNormal) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}});
  Vec3<double> n{0, 0, 0};
  // At most 90 degrees away already: unchanged.
  EXPECT_TRUE(FSur::FaceToward(*s, V3{1, 0, 0}, true));
  EXPECT_EQ(LoopIndices(*s, 0), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(FSur::FaceToward(*s, V3{0, 0, -3}, true));
  ASSERT_TRUE(s->GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, -1}));
  EXPECT_EQ(LoopIndices(*s, 1), (std::vector<std::int32_t>{6, 5, 4}));
  // A straight first corner gives no normal: rotated until one does.
  auto straight = Island(*m, {{8, 1, 2, 0}});
  ASSERT_FALSE(straight->GetNormal(n));
  EXPECT_TRUE(FSur::FaceToward(*straight, V3{0, 0, 1}, true));
  EXPECT_EQ(LoopIndices(*straight, 0), (std::vector<std::int32_t>{0, 8, 1, 2}));
  ASSERT_TRUE(straight->GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, 1}));
  // No corner ever gives one.
  auto line = Island(*m, {{0, 1, 8}});
  EXPECT_FALSE(FSur::FaceToward(*line, V3{0, 0, 1}, true));
  auto none = Island(*m, {});
  EXPECT_FALSE(FSur::FaceToward(*none, V3{0, 0, 1}, true));
}

// Two straight corners lead the loop: the normal comes after two turns of
// the start, which RotateStartBy makes at once. FaceToward started at that
// try ends as the one that turns step by step, for both facings.
TEST(IslandEdit, TurnsToANormalAtOnceEndAsOneByOne) {
  auto m = curvefix::Model({{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {-1, 2, 0}, {-1, 0, 0}, {0, 0, 0}});
  for (const V3& d : {V3{0, 0, 1}, V3{0, 0, -1}}) {
    auto stepwise = Island(*m, {{0, 1, 2, 3, 4, 5}, {}});
    auto atOnce = Island(*m, {{0, 1, 2, 3, 4, 5}, {}});
    EXPECT_EQ(atOnce->StepsToNormal(), 2);
    EXPECT_TRUE(FSur::FaceToward(*stepwise, d, false));
    ASSERT_TRUE(atOnce->RotateStartBy(2));
    EXPECT_EQ(LoopIndices(*atOnce, 0), (std::vector<std::int32_t>{4, 5, 0, 1, 2, 3}));
    EXPECT_EQ(atOnce->StepsToNormal(), 0);
    EXPECT_TRUE(FSur::FaceToward(*atOnce, d, false, 2));
    EXPECT_EQ(LoopIndices(*atOnce, 0), LoopIndices(*stepwise, 0));
    Vec3<double> n{0, 0, 0};
    ASSERT_TRUE(atOnce->GetNormal(n));
    EXPECT_EQ(n, d);
  }
  // A whole turn and more is the turn modulo the loop.
  auto island = Island(*m, {{0, 1, 2, 3, 4, 5}});
  ASSERT_TRUE(island->RotateStartBy(6 + 1));
  EXPECT_EQ(LoopIndices(*island, 0), (std::vector<std::int32_t>{5, 0, 1, 2, 3, 4}));
  // No start gives a normal, or there is no loop to turn.
  auto sq = SquareModel();
  EXPECT_EQ(Island(*sq, {{0, 1, 8}})->StepsToNormal(), -1);
  EXPECT_EQ(Island(*sq, {{0, 1}})->StepsToNormal(), -1);
  EXPECT_EQ(Island(*sq, {})->StepsToNormal(), -1);
  EXPECT_FALSE(Island(*sq, {})->RotateStartBy(1));
}

// The edge segment list is the edges' lines in walking order, each as
// NewEdgeSeg makes it; it comes again after the caches are dropped, and an
// empty loop adds nothing.
TEST(IslandEdges, EdgeSegmentsAreTheEdgesLinesInWalkingOrder) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {}, {4, 5, 6}});
  for (int round = 0; round < 2; ++round) {
    const Container<Element::Seg>& segs = Surface::GetEdgeSegs(*s);
    ASSERT_EQ(segs.GetCount(), 7);
    std::int32_t i = 0;
    for (std::int32_t l : {0, 2})
      for (std::int32_t e = 0; e < s->EdgeCount(l); ++e, ++i) {
        const EdgTopo edge{-1, l, e};
        std::unique_ptr<Element::Seg> own(s->NewEdgeSeg(edge));
        ASSERT_NE(own, nullptr);
        ASSERT_NE(segs[i], nullptr);
        EXPECT_EQ(s->GetEdgeSeg(edge), segs[i]);
        EXPECT_EQ(s->GetEdgeSegMut(edge), segs[i]);
        for (std::int32_t k = 0; k < 2; ++k) {
          EXPECT_EQ(segs[i]->GetPoint(k)->Pos(), own->GetPoint(k)->Pos());
          EXPECT_EQ(segs[i]->GetPoint(k)->index, own->GetPoint(k)->index);
          EXPECT_EQ(segs[i]->GetPoint(k)->kind, own->GetPoint(k)->kind);
        }
        EXPECT_EQ(segs[i]->box.min, own->box.min);
        EXPECT_EQ(segs[i]->box.max, own->box.max);
      }
    s->ClearCaches();
    EXPECT_FALSE(s->HasEdgeSegs());
  }
  // Left filled for the island's own end.
  EXPECT_EQ(Surface::GetEdgeSegs(*s).GetCount(), 7);
}

// The corner walk reaches the references the point cursor reaches, in its
// order and at its places, whichever loops are empty.
TEST(IslandEdges, CornerWalkIsThePointCursorsWalk) {
  auto m = SquareModel();
  for (const std::vector<std::vector<std::int32_t>>& loops :
       std::vector<std::vector<std::vector<std::int32_t>>>{{{0, 1, 2, 3}, {4, 5, 6}},
                                                           {{}, {0, 1, 2, 3}},
                                                           {{0, 1, 2}, {}, {}, {4, 5, 6, 7}, {}},
                                                           {}}) {
    auto s = Island(*m, loops);
    std::vector<std::vector<std::int64_t>> cursor, walk;
    PntTopo at;
    do {
      if (const PRef<double>* r = s->GetPointRef(at))
        cursor.push_back({at.loopI, at.edgI, reinterpret_cast<std::intptr_t>(r)});
    } while (s->NextPoint(at));
    s->ForEachCornerRef([&](std::int32_t l, std::int32_t k, PRef<double>& r) {
      walk.push_back({l, k, reinterpret_cast<std::intptr_t>(&r)});
    });
    EXPECT_EQ(walk, cursor) << loops.size();
  }
}

// The edges' box cells are built once per tolerance and kept in a slot
// that the copies taking the island's cache share: a copy asks for them
// after its origin is gone and gets the cells the origin built last.
TEST(Pol2dCacheTest, EdgeCellsAreKeptAndSharedWithCopies) {
  std::vector<V3> outer;
  for (int i = 0; i < 40; ++i)
    outer.push_back(V3{10 * std::cos(0.05 * std::numbers::pi * i),
                       10 * std::sin(0.05 * std::numbers::pi * i), 0});
  auto from = FreeIsland(nullptr, {outer, {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}});
  std::unique_ptr<PolygonIsland> copy(static_cast<PolygonIsland*>(from->Clone(nullptr)));
  for (std::int32_t i = 0; i < copy->refs.GetCount(); ++i) copy->refs[i].index = 100 + i;
  ASSERT_TRUE(copy->CopyCacheOf(*from));
  const std::shared_ptr<const BoxCells> fine = copy->EdgeCells(1e-6);
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(from->EdgeCells(1e-6), fine);
  EXPECT_EQ(copy->EdgeCells(1e-6), fine);
  // As the cells of the edges' boxes built here.
  const Container<Element::Seg>& segs = Surface::GetEdgeSegs(*from);
  BoxCells own;
  ASSERT_TRUE(own.Build(
      segs.GetCount(), [&](std::int32_t i) { return &segs[i]->box; }, 1e-6));
  EXPECT_GT(fine->width, 0);
  EXPECT_EQ(fine->width, own.width);
  EXPECT_EQ(fine->builtTol, 1e-6);
  ASSERT_EQ(fine->members.GetCount(), own.members.GetCount());
  for (std::int32_t i = 0; i < own.members.GetCount(); ++i)
    EXPECT_EQ(fine->members[i], own.members[i]);
  // Another tolerance builds again; the cells handed out before stay whole.
  const std::shared_ptr<const BoxCells> wide = from->EdgeCells(1e-3);
  EXPECT_NE(wide, fine);
  EXPECT_EQ(wide->builtTol, 1e-3);
  EXPECT_EQ(fine->builtTol, 1e-6);
  from.reset();
  EXPECT_EQ(copy->EdgeCells(1e-3), wide);
  // Dropping the caches drops the slot.
  copy->ClearCaches();
  EXPECT_NE(copy->EdgeCells(1e-3), wide);
}

std::vector<V2> Projected() {
  const DynamicArray<V2>& list = PolygonIsland::ProjectedPoints();
  return std::vector<V2>(list.begin(), list.end());
}

DynamicArray<std::int32_t> List(std::vector<std::int32_t> v) {
  DynamicArray<std::int32_t> out;
  for (std::int32_t i : v) out.Add(i);
  return out;
}

TEST(IslandProjection, ModesAndTheirLists) {
  using P = PolygonIsland::Projection;
  auto m = SquareModel();
  auto s = Ring(*m);
  // The frame at corner 0 toward corner 1: Y = X x N = (0, -1, 0).
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*s, P::kRefs, nullptr));
  ASSERT_EQ(Projected().size(), 8u);
  EXPECT_EQ(Projected()[2], (V2{4, -4}));
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*s, P::kOuterRefs, nullptr));
  EXPECT_EQ(Projected().size(), 4u);
  // A list names the model points of a loop: its first entry is the origin.
  const DynamicArray<std::int32_t> loop = List({4, 5, 6, 7});
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*s, P::kListed, &loop));
  EXPECT_EQ(Projected(), (std::vector<V2>{{0, 0}, {1, 0}, {1, -1}, {0, -1}}));
  // The indexed modes write at the points' indices and keep the rest.
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*s, P::kListedAtIndex, &loop));
  ASSERT_EQ(Projected().size(), 9u);
  EXPECT_EQ(Projected()[0], (V2{0, 0}));
  EXPECT_EQ(Projected()[1], (V2{1, 0}));
  EXPECT_EQ(Projected()[6], (V2{1, -1}));
  auto part = Island(*m, {{0, 1, 3}});
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*part, P::kModelPointsOfRefs, nullptr));
  EXPECT_EQ(Projected()[1], (V2{4, 0}));
  EXPECT_EQ(Projected()[6], (V2{1, -1}));

  // Collinear points give no frame.
  const DynamicArray<std::int32_t> straight = List({0, 1, 8});
  EXPECT_FALSE(PolygonIsland::ProjectToPlane(*s, P::kListed, &straight));
  auto line = Island(*m, {{0, 1, 8}});
  EXPECT_FALSE(PolygonIsland::ProjectToPlane(*line, P::kRefs, nullptr));
  EXPECT_FALSE(line->CheckPointRefs());
  EXPECT_TRUE(s->CheckPointRefs());
}

TEST(IslandProjection, IndicesOutsideTheTableAreSkippedOrRefused) {
  using P = PolygonIsland::Projection;
  auto m = SquareModel();
  // A free reference and a point new to the model (counter numbers from
  // the table's end).
  auto s = Island(*m, {{0, 1, 2, 3}});
  s->refs[1].index = -1;
  s->refs[2].index = 9;
  s->refs[2].kind = 3;
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*s, P::kModelPointsOfRefs, nullptr));
  EXPECT_EQ(Projected().size(), 9u);
  EXPECT_EQ(Projected()[3], (V2{0, -4}));
  const DynamicArray<std::int32_t> beyond = List({0, 1, 2, 3, 9, -1});
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*s, P::kListedAtIndex, &beyond));
  EXPECT_EQ(Projected().size(), 9u);
  EXPECT_EQ(Projected()[2], (V2{4, -4}));
  EXPECT_FALSE(PolygonIsland::ProjectToPlane(*s, P::kListed, &beyond));
}

// Loops without references: the walks, checks and queries pass over them.
TEST(IslandEmptyLoops, NothingIsReadOutsideTheReferences) {
  auto m = SquareModel();
  std::uint32_t all = kPickPolPoint | kPickPolEdge | kPickPolygon;
  for (const auto& loops : std::vector<std::vector<std::vector<std::int32_t>>>{
           {}, {{}}, {{}, {4, 5, 6}}, {{0, 1, 2, 3}, {}}}) {
    const std::string what = std::to_string(loops.size()) + " loops, first of " +
                             std::to_string(loops.empty() ? 0 : loops[0].size());
    auto s = Island(*m, loops);
    // Read back as written, byte for byte.
    MemBlock block;
    MemWriter w(&block);
    ASSERT_TRUE(s->Write(w)) << what;
    const std::vector<unsigned char> bytes = curvefix::BlockBytes(block);
    PolygonIsland back(m.get());
    MemReader r(&block);
    ASSERT_TRUE(back.Read(r, 2027)) << what;
    EXPECT_EQ(back.LoopCount(), s->LoopCount()) << what;
    MemBlock again;
    MemWriter w2(&again);
    ASSERT_TRUE(back.Write(w2)) << what;
    EXPECT_EQ(curvefix::BlockBytes(again), bytes) << what;
    // Walks from the default cursor.
    PntTopo at;
    std::int32_t visits = 0;
    do visits += s->GetPointRef(at) != nullptr;
    while (s->NextPoint(at) && visits < 64);
    EXPECT_EQ(visits, s->PointCount()) << what;
    EXPECT_FALSE(s->CheckPointRefs()) << what;
    SurFootPnt f;
    f.Reset();
    s->ClosestPoint(f, V3{1.5, 1.5, 0}, 1e-9);
    s->GetEdgeEnd(f, EdgTopo{-1, 1, 0}, 1);
    s->EdgeParamPoint(f, EdgTopo{-1, 0, 0}, 0.5);
    DynamicArray<std::uint8_t> flags;
    EXPECT_FALSE(s->FindCollapsedEdges(flags)) << what;
    Container<EventPick> picks;
    TopView view(0.5, 0.5);
    s->Pick(picks, view.event, &all, 0, 0.1);
    if (loops.size() == 2 && loops[0].size() == 4) {
      // The outer loop still answers.
      EXPECT_EQ(f.kind, 2) << what;
      continue;
    }
    CSys<double> plane;
    // Only the hole's points span a plane.
    EXPECT_EQ(Surface::GetPlane(*s, plane), loops.size() == 2) << what;
    EXPECT_EQ(picks.GetCount(), 0) << what;
    s->ClosestPoint(f, V3{1.5, 1.5, 0}, 1e-9);
    EXPECT_EQ(f.kind, 1) << what;
    EXPECT_EQ(s->DeletePoints(m.get(), Flags({1}), nullptr), nullptr) << what;
  }
}

TEST(SurfaceDefaults, GridCursorAndRandomPair) {
  auto m = SquareModel();
  auto s = Ring(*m);
  const GridPntTopo at = s->GridPntTopoAt(EdgTopo{5, 1, 2}, 3, 4);
  EXPECT_EQ(at.elemI, 5);
  EXPECT_EQ(at.loopI, 0);
  EXPECT_EQ(at.edgI, 0);
  EXPECT_EQ(at.mode, 1);
  GeomRandomState::Reset();
  OwnSequence own;
  double r1 = 0, r2 = 0;
  Surface::RandomPair(r1, r2);
  EXPECT_EQ(r1, own.Next());
  EXPECT_EQ(r2, own.Next());
}

}  // namespace
