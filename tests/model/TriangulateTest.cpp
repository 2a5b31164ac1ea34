// Triangulation of frozen models: triangles and quads carried over, small
// islands turned into one face, every other island clipped into triangles
// with its holes bridged, and the runs of n-gons listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/FSur.h"
#include "element/IslandFixture.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "element/TriangleFixture.h"
#include "model/FreezeFixture.h"
#include "model/ModelFixture.h"
#include "model/TripleNurbs.h"
#include "model/VaultObj.h"
#include "support/PolygonRef.h"

namespace {

using curvefix::V3;
using Loops = std::vector<std::vector<std::int32_t>>;

std::unique_ptr<Nurbs> ModelOf(const std::vector<V3>& pts) {
  auto m = std::make_unique<Nurbs>();
  for (const V3& p : pts) m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  return m;
}

std::unique_ptr<TripleNurbs> Triangulate(Nurbs& src) {
  auto t = std::make_unique<TripleNurbs>();
  t->ProcessObj(&src);
  t->Rebuild();
  return t;
}

// Corner indices of every result element.
std::vector<std::vector<std::int32_t>> Corners(const Nurbs& m) {
  std::vector<std::vector<std::int32_t>> out;
  for (const Element* e : m.elements) {
    std::vector<std::int32_t> c;
    PntTopo at;
    for (std::int32_t k = 0; k < e->PointCount(); ++k) {
      at.edgI = k;
      c.push_back(e->GetPointIndex(at));
    }
    out.push_back(c);
  }
  return out;
}

double TriangleArea(const Nurbs& m, const Element& e) {
  V3 p[3];
  PntTopo at;
  for (std::int32_t k = 0; k < 3; ++k) {
    at.edgI = k;
    p[k] = curvefix::PosOf(m, e.GetPointIndex(at));
  }
  return Length(Cross(p[1] - p[0], p[2] - p[0])) / 2;
}

// The summed area of the result's triangles, quads split along 0-2.
double ResultArea(const Nurbs& m) {
  double sum = 0;
  for (const Element* e : m.elements) {
    if (e->GetTypeId() == kTypeTriangle) {
      sum += TriangleArea(m, *e);
    } else if (e->GetTypeId() == kTypeQuad) {
      const auto& q = static_cast<const Quad&>(*e);
      const V3 a = q.pnt[0].Pos(), b = q.pnt[1].Pos(), c = q.pnt[2].Pos(), d = q.pnt[3].Pos();
      sum += (Length(Cross(b - a, c - a)) + Length(Cross(c - a, d - a))) / 2;
    }
  }
  return sum;
}

std::vector<std::int32_t> Types(const Nurbs& m) {
  std::vector<std::int32_t> out;
  for (const Element* e : m.elements) out.push_back(e->GetTypeId());
  return out;
}

std::vector<std::int32_t> List(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.begin(), a.end());
}

// The region of loops of model points in the xy plane, each loop turned so
// that the outline runs counter-clockwise and the holes clockwise: the
// reference the result's triangles are held against.
std::vector<testref::Loop2> RegionOf(const std::vector<std::vector<V3>>& loops) {
  std::vector<testref::Loop2> out;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    testref::Loop2 l;
    for (const V3& p : loops[k]) l.push_back({p.x, p.y});
    if ((testref::SignedArea(l) > 0) != (k == 0)) std::reverse(l.begin(), l.end());
    out.push_back(l);
  }
  return out;
}

std::vector<testref::Loop2> RegionOf(const Nurbs& m, const Loops& loops) {
  std::vector<std::vector<V3>> at;
  for (const auto& loop : loops) {
    at.emplace_back();
    for (std::int32_t i : loop) at.back().push_back(curvefix::PosOf(m, i));
  }
  return RegionOf(at);
}

// The result's faces as 2D triangles (quads split along 0-2).
std::vector<std::array<testref::P2, 3>> ResultTriangles(const Nurbs& m) {
  std::vector<std::array<testref::P2, 3>> out;
  for (const Element* e : m.elements) {
    std::vector<testref::P2> c;
    PntTopo at;
    for (std::int32_t k = 0; k < e->PointCount(); ++k) {
      at.edgI = k;
      const V3 p = curvefix::PosOf(m, e->GetPointIndex(at));
      c.push_back({p.x, p.y});
    }
    if (c.size() >= 3) out.push_back({c[0], c[1], c[2]});
    if (c.size() == 4) out.push_back({c[0], c[2], c[3]});
  }
  return out;
}

double Cross2(const testref::P2& o, const testref::P2& a, const testref::P2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether two triangles share interior: no side of either separates them
// by more than slack.
bool Overlap(const std::array<testref::P2, 3>& a, const std::array<testref::P2, 3>& b,
             double slack) {
  auto separates = [slack](const std::array<testref::P2, 3>& s,
                           const std::array<testref::P2, 3>& t) {
    const double sign = Cross2(s[0], s[1], s[2]) > 0 ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
      const testref::P2 &p = s[i], &q = s[(i + 1) % 3];
      const double len = std::hypot(q.x - p.x, q.y - p.y);
      if (len == 0) return true;
      bool all = true;
      for (const testref::P2& r : t) all = all && sign * Cross2(p, q, r) / len <= slack;
      if (all) return true;
    }
    return false;
  };
  return !separates(a, b) && !separates(b, a);
}

// What a triangulation must hold against its region: the triangles' areas
// sum to the region's (Green's formula), every centroid has winding 1 about
// the region, and no two triangles overlap. Empty when it holds.
std::string CoverFaults(const Nurbs& result, const std::vector<testref::Loop2>& region,
                        double tol) {
  const auto tris = ResultTriangles(result);
  double sum = 0;
  std::string faults;
  for (const auto& t : tris) {
    const double a = Cross2(t[0], t[1], t[2]) / 2;
    sum += std::fabs(a);
    const testref::P2 c{(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3};
    if (std::fabs(a) > tol && testref::WindingNumber(region, c) != 1)
      faults += "centroid (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") outside; ";
  }
  const double area = testref::SignedArea(region);
  if (std::fabs(sum - area) > tol)
    faults += "area " + std::to_string(sum) + " for " + std::to_string(area) + "; ";
  for (std::size_t i = 0; i < tris.size(); ++i)
    for (std::size_t j = i + 1; j < tris.size(); ++j)
      if (Overlap(tris[i], tris[j], tol)) {
        faults += "triangles " + std::to_string(i) + " and " + std::to_string(j) + " overlap; ";
        return faults;
      }
  return faults;
}

// The island's frame takes its normal from the first corner, so a convex
// first corner projects clockwise: winding 0 is the consistent flag there.
TEST(TripleNurbs, IslandCases) {
  // 0-3 a unit square, 4-8 a convex pentagon, 9-14 an L-shaped hexagon
  // (reflex corner 12), 15 a point halfway along 0-1.
  auto m = ModelOf({{0, 0, 0},
                    {1, 0, 0},
                    {1, 1, 0},
                    {0, 1, 0},
                    {10, 0, 0},
                    {12, 0, 0},
                    {13, 2, 0},
                    {11, 3, 0},
                    {9, 2, 0},
                    {0, 5, 0},
                    {2, 5, 0},
                    {2, 6, 0},
                    {1, 6, 0},
                    {1, 7, 0},
                    {0, 7, 0},
                    {0.5, 0, 0}});
  using Quads = std::vector<std::vector<std::int32_t>>;
  struct Row {
    const char* what;
    Loops loops;
    std::int32_t winding;
    std::vector<std::int32_t> types;
    Quads corners;  // checked when not empty
    std::int32_t polygonRuns;
    double area;
  } rows[] = {
      {"square with a winding", {{0, 1, 2, 3}}, 0, {3}, Quads{{0, 1, 2, 3}}, 0, 1},
      {"square winding 1", {{0, 3, 2, 1}}, 1, {3}, Quads{{0, 3, 2, 1}}, 0, 1},
      {"triangle with a winding", {{0, 1, 2}}, 0, {2}, Quads{{0, 1, 2}}, 0, 0.5},
      {"convex quad undecided", {{0, 1, 2, 3}}, -1, {3}, Quads{{3, 0, 1, 2}}, 0, 1},
      {"convex pentagon", {{4, 5, 6, 7, 8}}, 0, {2, 2, 2}, {}, 1, 8},
      {"pentagon undecided", {{4, 5, 6, 7, 8}}, -1, {2, 2, 2}, {}, 1, 8},
      {"L with reflex first corner, undecided",
       {{12, 13, 14, 9, 10, 11}},
       -1,
       {2, 2, 2, 2},
       {},
       1,
       3},
      {"L with reflex first corner, winding 1",
       {{12, 13, 14, 9, 10, 11}},
       1,
       {2, 2, 2, 2},
       {},
       1,
       3},
      {"L with convex first corner, undecided",
       {{9, 10, 11, 12, 13, 14}},
       -1,
       {2, 2, 2, 2},
       {},
       1,
       3},
      {"collinear middle point", {{0, 15, 1, 2, 3}}, 0, {2, 2, 2}, {}, 1, 1},
  };
  for (const Row& r : rows) {
    auto src = ModelOf({});
    src->points.CopyFrom(m->points);
    auto island = islandfix::Island(*src, r.loops, r.winding);
    island->srcI = 4;
    island->matI = 0;
    src->elements.Append(island.release());
    src->materialNames.Append(modelfix::Name("stone"));
    auto t = Triangulate(*src);
    EXPECT_EQ(Types(*t), r.types) << r.what;
    if (!r.corners.empty()) {
      EXPECT_EQ(Corners(*t), r.corners) << r.what;
    }
    EXPECT_NEAR(ResultArea(*t), r.area, 1e-12) << r.what;
    for (const Element* e : t->elements) {
      EXPECT_EQ(e->id, 7) << r.what;
      EXPECT_EQ(e->matI, 0) << r.what;
      EXPECT_EQ(e->nurbs, t.get()) << r.what;
    }
    ASSERT_EQ(t->polygons.GetCount(), r.polygonRuns) << r.what;
    if (r.polygonRuns == 1) {
      EXPECT_EQ(t->polygons[0].first, 0) << r.what;
      EXPECT_EQ(t->polygons[0].count, static_cast<std::int32_t>(r.types.size())) << r.what;
    }
    // An island made one face lists its element index, a clipped one its
    // origin.
    const std::int32_t value = r.types.size() == 1 && r.winding != -1 ? 0 : 4;
    EXPECT_EQ(List(t->GetSourceElements()), std::vector<std::int32_t>{value}) << r.what;
    // A collinear middle point is never the tip of an ear.
    for (const auto& c : Corners(*t)) EXPECT_NE(c[1], 15) << r.what;
  }
}

// Outline 0-3 (0..4 square, counter-clockwise seen from +z), hole 4-7 (1..2
// square, the other way round).
std::unique_ptr<Nurbs> SquareWithHole() {
  return ModelOf(
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}});
}

TEST(TripleNurbs, SquareWithASquareHole) {
  auto src = SquareWithHole();
  src->elements.Append(islandfix::Island(*src, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0).release());
  auto t = Triangulate(*src);
  EXPECT_EQ(Types(*t), std::vector<std::int32_t>(8, kTypeTriangle));
  EXPECT_NEAR(ResultArea(*t), 15, 1e-12);
  ASSERT_EQ(t->polygons.GetCount(), 1);
  EXPECT_EQ(t->polygons[0].first, 0);
  EXPECT_EQ(t->polygons[0].count, 8);

  // The ring: the bridge starts at corner 0 itself, so the whole outline
  // comes first, then corner 0 again, the whole hole from its point nearest
  // corner 0 (4), and 4 again.
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(*static_cast<PolygonIsland*>(src->elements[0]),
                                            PolygonIsland::Projection::kModelPointsOfRefs,
                                            nullptr));
  DynamicArray<PntIhPntI> ring;
  ASSERT_TRUE(TripleNurbs::BuildRing(ring, *static_cast<PolygonIsland*>(src->elements[0]),
                                     PolygonIsland::ProjectedPoints(), 1e-10));
  std::vector<std::int32_t> points;
  for (const PntIhPntI& e : ring) points.push_back(e.point);
  EXPECT_EQ(points, (std::vector<std::int32_t>{0, 1, 2, 3, 0, 4, 5, 6, 7, 4}));
  EXPECT_EQ(ring[5].loop, 1);
  EXPECT_EQ(ring[4].position, 0);
}

// A hole listed the outline's way round is still a hole, whatever the
// stored winding; the ring's positions still name the island's references.
TEST(TripleNurbs, AHoleRunningTheOutlinesWayIsCutOut) {
  for (const Loops& loops : {Loops{{0, 1, 2, 3}, {4, 7, 6, 5}}, Loops{{3, 2, 1, 0}, {4, 5, 6, 7}}})
    for (std::int32_t winding : {0, 1, -1}) {
      auto src = SquareWithHole();
      src->elements.Append(islandfix::Island(*src, loops, winding).release());
      auto t = Triangulate(*src);
      EXPECT_EQ(CoverFaults(*t, RegionOf(*src, loops), 1e-9), "")
          << loops[0][0] << " winding " << winding;
      EXPECT_EQ(t->Status(), EditStatus::kBuilt);

      const auto& island = *static_cast<PolygonIsland*>(src->elements[0]);
      ASSERT_TRUE(PolygonIsland::ProjectToPlane(
          island, PolygonIsland::Projection::kModelPointsOfRefs, nullptr));
      DynamicArray<PntIhPntI> ring;
      ASSERT_TRUE(TripleNurbs::BuildRing(ring, island, PolygonIsland::ProjectedPoints(), 1e-10));
      for (const PntIhPntI& e : ring)
        EXPECT_EQ(island.refs[island.loops[e.loop].first + e.position].index, e.point);
    }
}

// Distinct model points in one place are one point to the clipper: a
// doubled outline corner, a hole touching the outline, two holes sharing an
// edge, a hole corner on the outline's collinear run.
TEST(TripleNurbs, CoincidentPointsNeitherBlockNorLoseArea) {
  // 0-3 the 4 by 4 square, 4 a second point at (4, 4), 5 one at (0, 0),
  // 6 (2, 0) on the bottom side, 7 a second point there; holes: 8-10
  // touching corner 2 from inside, 11-16 two unit squares side by side
  // sharing x = 2 (15, 16 second points at (2, 1), (2, 3)), 17-18 with 7
  // a triangle on the bottom side.
  auto m = ModelOf({{0, 0, 0},   {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 4, 0}, {0, 0, 0},
                    {2, 0, 0},   {2, 0, 0}, {4, 4, 0}, {3, 2, 0}, {2, 3, 0}, {1, 1, 0},
                    {1, 3, 0},   {2, 3, 0}, {2, 1, 0}, {2, 1, 0}, {2, 3, 0}, {3, 3, 0},
                    {3, 1, 0},   {1, 1, 0}, {3, 1, 0}});
  struct Row {
    const char* what;
    Loops loops;
  } rows[] = {
      {"doubled corner, two points", {{0, 1, 2, 4, 3}}},
      {"doubled corner, one point twice", {{0, 1, 2, 2, 3}}},
      {"doubled first corner", {{0, 1, 2, 3, 5}}},
      {"hole touching a corner", {{0, 1, 2, 3}, {8, 10, 9}}},
      {"holes sharing an edge", {{0, 1, 2, 3}, {11, 12, 13, 14}, {15, 16, 17, 18}}},
      {"hole on a collinear run", {{0, 6, 1, 2, 3}, {7, 19, 20}}},
  };
  for (const Row& r : rows) {
    auto src = ModelOf({});
    src->points.CopyFrom(m->points);
    src->elements.Append(islandfix::Island(*src, r.loops, -1).release());
    auto t = Triangulate(*src);
    EXPECT_EQ(CoverFaults(*t, RegionOf(*src, r.loops), 1e-9), "") << r.what;
    EXPECT_EQ(t->Status(), EditStatus::kBuilt) << r.what;
  }
}

// A model cell the registry cannot place (its class never registered) is
// not taken as the source: the rebuild says so instead of answering an
// empty triangulation. So do a cell that is no model and no source at all.
class UnplacedModel : public Nurbs {
  CELL_CLASS_NAMED(UnplacedModel, "UNPLACEDTESTNURBS", Nurbs::kClassId)
};

TEST(TripleNurbs, ASourceThatIsNotTakenIsARefusal) {
  UnplacedModel unplaced;
  unplaced.points.CopyFrom(SquareWithHole()->points);
  unplaced.elements.Append(islandfix::Island(unplaced, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0).release());
  Cell notAModel;
  const Cell* inputs[] = {&unplaced, &notAModel, nullptr};
  for (const Cell* input : inputs) {
    TripleNurbs t;
    t.ProcessObj(input);
    t.Rebuild();
    EXPECT_EQ(t.Status(), EditStatus::kNoSource);
    EXPECT_TRUE(t.Refused());
    EXPECT_EQ(t.elements.GetCount(), 0);
    EXPECT_EQ(t.points.GetCount(), 0);
  }
  // Registered, the same model triangulates; an island left without its
  // triangles (no plane) marks a gap.
  auto src = SquareWithHole();
  src->elements.Append(islandfix::Island(*src, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0).release());
  auto t = Triangulate(*src);
  EXPECT_EQ(t->Status(), EditStatus::kBuilt);
  EXPECT_EQ(t->elements.GetCount(), 8);
  src->elements.Append(islandfix::Island(*src, {{0, 1, 0, 1, 0}}, 0).release());
  t->Rebuild();
  EXPECT_EQ(t->Status(), EditStatus::kGap);
  EXPECT_EQ(t->elements.GetCount(), 8);
}

// A flat face made by InitFromLoops in each documented sense of its
// winding (w about the reference normal: 0 for an outline counter-clockwise
// about it, holes clockwise) stores what UpdateOrientation reads from its
// loops; frozen and triangulated it covers its region. So does a face whose
// stored winding contradicts its loops: the loops decide.
TEST(TripleNurbs, FlatFacesTriangulateAsTheirRegionInEitherWindingSense) {
  // Outline 0..20 x 0..10 with a notch at the top (reflex corner 5), a
  // triangular hole and a square one.
  const std::vector<std::vector<V3>> ccw = {
      {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {12, 10, 0}, {10, 6, 0}, {8, 10, 0}, {0, 10, 0}},
      {{2, 2, 0}, {4, 5, 0}, {5, 2, 0}},
      {{14, 2, 0}, {14, 4, 0}, {16, 4, 0}, {16, 2, 0}}};
  std::vector<std::vector<V3>> cw = ccw;
  for (auto& loop : cw) std::reverse(loop.begin() + 1, loop.end());
  struct Row {
    const char* what;
    const std::vector<std::vector<V3>>* loops;
    std::int32_t w;
    double refZ;
    bool documented;
  } rows[] = {
      {"counter-clockwise about +z, w 0", &ccw, 0, 1, true},
      {"clockwise about -z, w 1", &ccw, 1, -1, true},
      {"clockwise about +z, w 1", &cw, 1, 1, true},
      {"counter-clockwise about -z, w 0", &cw, 0, -1, true},
      {"counter-clockwise about +z, stored 1", &ccw, 1, 1, false},
      {"clockwise about +z, stored 0", &cw, 0, 1, false},
  };
  for (const Row& r : rows) {
    for (bool reflexStart : {false, true}) {
      const std::string what = std::string(r.what) + (reflexStart ? ", reflex start" : "");
      auto m = ModelOf({});
      Container<Container<Seg3<double>>> lists;
      for (std::size_t k = 0; k < r.loops->size(); ++k) {
        std::vector<V3> loop = (*r.loops)[k];
        // The outline from its reflex corner turns the first-corner normal.
        if (k == 0 && reflexStart)
          std::rotate(loop.begin(), std::find(loop.begin(), loop.end(), V3{10, 6, 0}), loop.end());
        std::vector<std::int32_t> ids;
        for (const V3& p : loop) {
          m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
          ids.push_back(m->points.GetCount() - 1);
        }
        auto* segs = new Container<Seg3<double>>();
        for (std::size_t i = 0; i < ids.size(); ++i)
          segs->Append(curvefix::Line(*m, ids[i], ids[(i + 1) % ids.size()]));
        lists.Append(segs);
      }
      auto* face = new CurSurface(m.get());
      face->InitFromLoops(m.get(), 5, lists, r.w, {0, 0, r.refZ});
      ASSERT_NE(face->winding, -1) << what;
      if (r.documented) {
        std::unique_ptr<CurSurface> read(static_cast<CurSurface*>(face->Clone(m.get())));
        FSur::UpdateOrientation(*read);
        EXPECT_EQ(face->winding, read->winding) << what;
      }
      m->elements.Append(face);
      freezefix::Frozen frozen(*m, 1, 8);
      auto t = Triangulate(frozen.freeze);
      EXPECT_EQ(CoverFaults(*t, RegionOf(*r.loops), 1e-9), "") << what;
      EXPECT_EQ(t->Status(), EditStatus::kBuilt) << what;
    }
  }
}

TEST(TripleNurbs, HiddenHoleIsBridgedThroughTheOther) {
  // Outline 0-3 (0..10); hole A 4-15 a C-shaped wall around hole B 16-19,
  // open to the right; every line from an outline corner to B's nearest
  // point runs into A.
  auto src = ModelOf({{0, 0, 0}, {10, 0, 0},    {10, 10, 0},   {0, 10, 0},    {2, 2, 0},
                      {2, 8, 0}, {8, 8, 0},     {8, 5.2, 0},   {7, 5.2, 0},   {7, 7, 0},
                      {3, 7, 0}, {3, 3, 0},     {7, 3, 0},     {7, 4.8, 0},   {8, 4.8, 0},
                      {8, 2, 0}, {4.5, 4.5, 0}, {4.5, 5.5, 0}, {5.5, 5.5, 0}, {5.5, 4.5, 0}});
  const Loops loops = {{0, 1, 2, 3}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {16, 17, 18, 19}};
  src->elements.Append(islandfix::Island(*src, loops, 0).release());
  const auto& island = *static_cast<PolygonIsland*>(src->elements[0]);
  ASSERT_TRUE(PolygonIsland::ProjectToPlane(island, PolygonIsland::Projection::kModelPointsOfRefs,
                                            nullptr));
  DynamicArray<PntIhPntI> ring;
  ASSERT_TRUE(TripleNurbs::BuildRing(ring, island, PolygonIsland::ProjectedPoints(), 1e-10));
  // B is entered from A, never from the outline.
  for (std::int32_t i = 0; i < ring.GetCount(); ++i)
    if (ring[i].loop == 2) {
      EXPECT_NE(ring[(i + ring.GetCount() - 1) % ring.GetCount()].loop, 0);
    }
  EXPECT_EQ(ring.GetCount(), 20 + 2 * 2);

  auto t = Triangulate(*src);
  // Points plus twice the holes, less two.
  EXPECT_EQ(t->elements.GetCount(), 20 + 2 * 2 - 2);
  EXPECT_NEAR(ResultArea(*t), 100 - (36 - 16 - 0.4) - 1, 1e-9);
}

// A star-shaped outline of n points (radii 5 to 10) around four star-shaped
// holes of m points (radii 0.6 to 1) at (±2, ±2), in a tilted plane; the
// outline counter-clockwise about the plane's normal, the holes the other
// way, every island undecided. Answers the area.
double RandomIsland(Nurbs& m, std::mt19937& rng, int n, int holes, int per, Loops& loops) {
  std::uniform_real_distribution<double> outer(5, 10), inner(0.6, 1), turn(0.2, 0.8);
  const V3 x = Unit(V3{1, 0.3, 0.2}), z0 = Unit(V3{0.1, -0.4, 1});
  const V3 y = Unit(Cross(z0, x));
  const V3 origin{3, -2, 7};
  auto add = [&](double u, double v) {
    const V3 p = origin + x * u + y * v;
    m.points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    return m.points.GetCount() - 1;
  };
  // Shoelace area of a star loop with the given radii, in (u, v).
  auto star = [&](double cu, double cv, int count, auto& radius, bool ccw,
                  std::vector<std::int32_t>& loop) {
    std::vector<double> us, vs;
    for (int i = 0; i < count; ++i) {
      const double a = 2 * std::numbers::pi * (i + turn(rng)) / count * (ccw ? 1 : -1);
      const double r = radius(rng);
      us.push_back(cu + r * std::cos(a));
      vs.push_back(cv + r * std::sin(a));
      loop.push_back(add(us.back(), vs.back()));
    }
    double area = 0;
    for (int i = 0; i < count; ++i) {
      const int j = (i + 1) % count;
      area += us[i] * vs[j] - us[j] * vs[i];
    }
    return std::fabs(area) / 2;
  };
  loops.assign(1, {});
  double area = star(0, 0, n, outer, true, loops[0]);
  const double centres[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  for (int h = 0; h < holes; ++h) {
    loops.emplace_back();
    area -= star(centres[h][0], centres[h][1], per, inner, false, loops.back());
  }
  return area;
}

TEST(TripleNurbs, RandomIslandsWithHolesKeepTheirArea) {
  std::mt19937 rng(20261218);
  for (int round = 0; round < 24; ++round) {
    const int n = 12 + round * 3, holes = round % 5, per = 3 + round % 7;
    auto src = ModelOf({});
    Loops loops;
    const double area = RandomIsland(*src, rng, n, holes, per, loops);
    src->elements.Append(islandfix::Island(*src, loops, -1).release());
    auto t = Triangulate(*src);
    const int points = n + holes * per;
    EXPECT_EQ(t->elements.GetCount(), points + 2 * holes - 2) << round;
    EXPECT_NEAR(ResultArea(*t), area, 1e-9 * area) << round;
  }
}

// --- the seeded families of the cover property

// Appends a loop through the corners, each side split by up to `extra`
// collinear points at random places; with `repeat` > 0 a corner is doubled
// with that chance, as the same model point twice or as a second point in
// its place.
void AddLoop(Nurbs& m, Loops& loops, const std::vector<V3>& corners, std::mt19937& rng, int extra,
             double repeat) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> count(0, extra);
  auto add = [&m](const V3& p) {
    m.points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
    return m.points.GetCount() - 1;
  };
  std::vector<std::int32_t> loop;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const V3 &a = corners[i], &b = corners[(i + 1) % corners.size()];
    loop.push_back(add(a));
    if (repeat > 0 && unit(rng) < repeat) loop.push_back(unit(rng) < 0.5 ? loop.back() : add(a));
    std::vector<double> ts;
    for (int k = count(rng); k > 0; --k) ts.push_back(0.1 + 0.8 * unit(rng));
    std::sort(ts.begin(), ts.end());
    for (double t : ts) loop.push_back(add(a + (b - a) * t));
  }
  loops.push_back(loop);
}

// A star outline (radii 6 to 10) around up to four polygonal holes (radii
// 0.6 to 1) at (+-3, +-3), holes the other way round.
void StarWithHoles(Nurbs& m, Loops& loops, std::mt19937& rng, int extra, double repeat) {
  std::uniform_real_distribution<double> outer(6, 10), inner(0.6, 1), turn(0.2, 0.8);
  std::uniform_int_distribution<int> points(8, 20), holes(0, 4), per(3, 7);
  auto star = [&](double cx, double cy, int n, auto& radius, double sense) {
    std::vector<V3> c;
    for (int i = 0; i < n; ++i) {
      const double a = sense * 2 * std::numbers::pi * (i + turn(rng)) / n;
      const double r = radius(rng);
      c.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    return c;
  };
  AddLoop(m, loops, star(0, 0, points(rng), outer, 1), rng, extra, repeat);
  const double centres[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
  for (int h = holes(rng) - 1; h >= 0; --h)
    AddLoop(m, loops, star(centres[h][0], centres[h][1], per(rng), inner, -1), rng, extra, repeat);
}

// The square 0..6 with a point at every integer of its sides, around unit
// square holes in some of the cells (1..5)^2, side by side where
// neighbours, each with its own points, and small triangles standing on
// the bottom side's points. Every face cell stays joined to the rim by
// sides, so the face is one piece (pinched where holes meet corner to
// corner).
void TouchingHoles(Nurbs& m, Loops& loops, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<V3> rim;
  for (int i = 0; i < 6; ++i) rim.push_back({double(i), 0, 0});
  for (int i = 0; i < 6; ++i) rim.push_back({6, double(i), 0});
  for (int i = 6; i > 0; --i) rim.push_back({double(i), 6, 0});
  for (int i = 6; i > 0; --i) rim.push_back({0, double(i), 0});
  AddLoop(m, loops, rim, rng, 0, 0);
  bool hole[6][6] = {};
  for (int x = 1; x < 5; ++x)
    for (int y = 1; y < 5; ++y) hole[x][y] = unit(rng) < 0.4;
  for (bool changed = true; changed;) {
    bool reached[6][6] = {};
    std::vector<std::pair<int, int>> todo;
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 6; ++y)
        if ((x == 0 || y == 0 || x == 5 || y == 5) && !hole[x][y]) {
          reached[x][y] = true;
          todo.push_back({x, y});
        }
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& d : step) {
        const int u = x + d[0], v = y + d[1];
        if (u < 0 || v < 0 || u > 5 || v > 5 || hole[u][v] || reached[u][v]) continue;
        reached[u][v] = true;
        todo.push_back({u, v});
      }
    }
    changed = false;
    for (int x = 1; x < 5; ++x)
      for (int y = 1; y < 5; ++y)
        if (!hole[x][y] && !reached[x][y]) {
          // Opened up towards the rim: the hole below goes.
          hole[x][y - 1] = false;
          changed = true;
        }
  }
  for (int x = 1; x < 5; ++x)
    for (int y = 1; y < 5; ++y)
      if (hole[x][y])
        AddLoop(m, loops, {{double(x), double(y), 0}, {double(x), y + 1.0, 0},
                           {x + 1.0, y + 1.0, 0}, {x + 1.0, double(y), 0}},
                rng, 0, 0);
  for (int k = 1; k < 6; ++k)
    if (unit(rng) < 0.3)
      AddLoop(m, loops, {{double(k), 0, 0}, {k - 0.4, 0.8, 0}, {k + 0.4, 0.8, 0}}, rng, 0, 0);
}

// Over seeded families, in both senses (loops as made, all turned round)
// and with every stored winding: the triangles cover the region exactly.
TEST(TripleNurbs, TriangulationsCoverTheirRegionOverSeededFamilies) {
  struct Family {
    const char* what;
    std::uint32_t seedFrom, seedTo;
    void (*make)(Nurbs&, Loops&, std::mt19937&);
  } families[] = {
      {"star with holes", 1, 20, [](Nurbs& m, Loops& l, std::mt19937& r) {
         StarWithHoles(m, l, r, 0, 0);
       }},
      {"collinear runs", 101, 120, [](Nurbs& m, Loops& l, std::mt19937& r) {
         StarWithHoles(m, l, r, 2, 0);
       }},
      {"repeated points", 201, 220, [](Nurbs& m, Loops& l, std::mt19937& r) {
         StarWithHoles(m, l, r, 1, 0.3);
       }},
      {"touching holes", 301, 330, TouchingHoles},
  };
  for (const Family& f : families)
    for (std::uint32_t seed = f.seedFrom; seed <= f.seedTo; ++seed)
      for (bool turned : {false, true})
        for (std::int32_t winding : {0, 1, -1}) {
          std::mt19937 rng(seed);
          auto src = ModelOf({});
          Loops loops;
          f.make(*src, loops, rng);
          if (turned)
            for (auto& loop : loops) std::reverse(loop.begin(), loop.end());
          src->elements.Append(islandfix::Island(*src, loops, winding).release());
          auto t = Triangulate(*src);
          const auto region = RegionOf(*src, loops);
          EXPECT_EQ(CoverFaults(*t, region, 1e-9 * std::max(1.0, testref::SignedArea(region))),
                    "")
              << f.what << " seed " << seed << (turned ? " turned" : "") << " winding "
              << winding;
          EXPECT_EQ(t->Status(), EditStatus::kBuilt) << f.what << " seed " << seed;
        }
}

TEST(TripleNurbs, CarriesFacesAndNamesAndDropsCurvesAndFreeformSurfaces) {
  auto src = modelfix::AllKinds();
  src->elements.Append(islandfix::Island(*src, {{0, 1, 3, 2}}, -1).release());
  src->BuildPointTopology();
  auto t = Triangulate(*src);
  // AllKinds: a curve, two triangles, a 3-point island with a winding, a
  // quad, a curve-bounded face and a freeform patch; then the undecided
  // square, clipped and merged into a quad.
  EXPECT_EQ(t->points.GetCount(), src->points.GetCount());
  EXPECT_EQ(t->points.uvs.GetCount(), src->points.uvs.GetCount());
  EXPECT_EQ(t->points.topo.GetCount(), 0);
  EXPECT_EQ(t->uvMapNames.GetCount(), src->uvMapNames.GetCount());
  EXPECT_EQ(t->materialNames.GetCount(), src->materialNames.GetCount());
  for (const Element* e : t->elements) {
    EXPECT_TRUE(e->GetTypeId() == kTypeTriangle || e->GetTypeId() == kTypeQuad);
    EXPECT_EQ(e->nurbs, t.get());
  }
  EXPECT_EQ(Types(*t).back(), kTypeQuad);
  // The curve-bounded face and the patch are left out: a gap.
  EXPECT_EQ(t->Status(), EditStatus::kGap);
  // A second rebuild makes the same result, not twice as much.
  const std::int32_t count = t->elements.GetCount();
  t->Rebuild();
  EXPECT_EQ(t->elements.GetCount(), count);
}

TEST(TripleNurbs, GrowthEstimateNeverBelowWhatIsAppended) {
  auto m = ModelOf({{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 2, 0}});
  struct Row {
    const char* what;
    std::int32_t origin, sourceCount, capacity;
  } rows[] = {
      // m = 2 of 10: g = 1.5, ceil(((2.5)(0.5)(0.8) + (0.2)(1.5)) 8) = 11.
      {"estimate", 1, 10, 3 + 11},
      // m = 1: g = 3, ceil(((4)(0.5)(0.9) + (0.1)(3)) 9) = 19.
      {"no origin", -1, 10, 3 + 19},
      {"origin past the source", 25, 10, 3},
      {"single element", 0, 1, 3},
  };
  for (const Row& r : rows) {
    auto island = islandfix::Island(*m, {{0, 1, 2, 3, 4}}, 0);
    island->srcI = r.origin;
    TripleNurbs edit;
    edit.points.CopyFrom(m->points);
    TripleNurbs::TriangulateIsland(edit, *island, r.sourceCount);
    EXPECT_EQ(edit.elements.GetCount(), 3) << r.what;
    EXPECT_EQ(edit.elements.GetCapacity(), r.capacity) << r.what;
  }
}

// A straight or doubled first corner takes the frame from the next point
// that has a distinct successor: the island keeps its area.
TEST(TripleNurbs, IslandWithoutPlaneOrWithPointsTheModelLacksAddsNothing) {
  auto m = ModelOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 0, 0}});
  struct Row {
    const char* what;
    Loops loops;
    std::int32_t triangles;
  } rows[] = {{"straight first corner", {{1, 2, 3, 4, 0}}, 3},
              {"doubled first corner", {{1, 5, 2, 3, 4, 0}}, 3},
              {"all on a line", {{0, 1, 2}}, 0}};
  for (const Row& r : rows) {
    TripleNurbs edit;
    edit.points.CopyFrom(m->points);
    TripleNurbs::TriangulateIsland(edit, *islandfix::Island(*m, r.loops, 0), 5);
    EXPECT_EQ(edit.elements.GetCount(), r.triangles) << r.what;
    EXPECT_EQ(edit.GetSourceElements().GetCount(), r.triangles > 0 ? 1 : 0) << r.what;
    EXPECT_EQ(edit.Status(), r.triangles > 0 ? EditStatus::kBuilt : EditStatus::kGap) << r.what;
    if (r.triangles > 0) {
      EXPECT_NEAR(ResultArea(edit), 2, 1e-12) << r.what;
    }
  }
  // The result model holds fewer points than the island names.
  TripleNurbs edit;
  auto island = islandfix::Island(*m, {{1, 2, 3, 4}}, -1);
  TripleNurbs::TriangulateIsland(edit, *island, 5);
  EXPECT_EQ(edit.elements.GetCount(), 0);
}

// Read models can hold any double: a hole point at infinity or NaN, or an
// outline so large that its plane overflows, adds nothing (and never reaches
// the edge grid with a non-finite cell).
TEST(TripleNurbs, NonFiniteOrHugeCoordinatesStayInBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {inf, -inf, nan}) {
    auto src = SquareWithHole();
    src->points.points[6].x = bad;
    src->elements.Append(islandfix::Island(*src, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0).release());
    auto t = Triangulate(*src);
    EXPECT_EQ(t->elements.GetCount(), 0) << bad;
  }
  auto src = ModelOf({{-1e308, -1e308, 0},
                      {1e308, -1e308, 0},
                      {1e308, 1e308, 0},
                      {-1e308, 1e308, 0},
                      {-1, -1, 0},
                      {-1, 1, 0},
                      {1, 1, 0},
                      {1, -1, 0}});
  src->elements.Append(islandfix::Island(*src, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0).release());
  auto t = Triangulate(*src);
  EXPECT_EQ(t->elements.GetCount(), 0);
}

TEST(TripleNurbs, SegmentsMeet2D) {
  using V2 = Vec2<double>;
  struct Row {
    const char* what;
    V2 p, q, r, s;
    bool meet;
  } rows[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"parallel overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
      {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
      {"touching within tol", {0, 0}, {1, 0}, {1 + 5e-11, -1}, {1 + 5e-11, 1}, true},
      {"T at an end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(TripleNurbs::SegmentsMeet2D(r.p, r.q, r.r, r.s, 1e-10), r.meet) << r.what;
}

TEST(TripleNurbs, ClassIdUndoRecordAndAddResultElement) {
  EXPECT_EQ(TripleNurbs::kClassId, TestCrc64We("TRINURBD"));
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("TRINURBD"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, EditNurbs::kClassId);
  EXPECT_STREQ(e->name(), "TRINURBD");
  std::unique_ptr<Cell> made(ClassRegistry::Create(TripleNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->SinceVersion(), 2020.0);

  auto src = modelfix::TwoTriangles();
  auto t = Triangulate(*src);
  std::unique_ptr<VaultObj> v(t->NewVaultObj());
  EXPECT_EQ(v->operationClass, TripleNurbs::kClassId);

  // Without an element only the value goes in; the source list then grows
  // by the source's element count.
  TripleNurbs edit;
  edit.ProcessObj(src.get());
  edit.AddResultElement(nullptr, 9, 0);
  EXPECT_EQ(edit.elements.GetCount(), 0);
  EXPECT_EQ(List(edit.GetSourceElements()), std::vector<std::int32_t>{9});
  EXPECT_EQ(edit.GetSourceElements().GetCapacity(), 2);
  edit.AddResultElement(trifix::Tri(*src, 0, 1, 2).release(), 3, 5);
  EXPECT_EQ(edit.elements.GetCount(), 1);
  EXPECT_EQ(edit.elements.GetCapacity(), 5);
  EXPECT_EQ(List(edit.GetSourceElements()), (std::vector<std::int32_t>{9, 3}));
}

}  // namespace
