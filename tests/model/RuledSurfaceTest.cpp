// Ruled surfaces between two segments and along an edge of a row of
// profiles; the name lists carried from one model into another.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "element/IslandFixture.h"
#include "element/Quad.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "model/MapStringIndices.h"
#include "model/ModelFixture.h"
#include "model/RuledSurface.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"

namespace {

using curvefix::V3;
using SegPtr = std::unique_ptr<Seg3<double>>;

// Points 0-3 along y = 0, 4-7 along y = 1 (z = i), 8-10 along y = 2.
std::unique_ptr<Nurbs> Rows() {
  // The third row stops at three points: only the quadratic in RefusedPairs uses it, and that
  // needs one control point fewer than a cubic.
  return curvefix::Model({{0, 0, 0},
                          {1, 0, 1},
                          {2, 0, 2},
                          {3, 0, 3},
                          {0, 1, 0},
                          {1, 1, 1},
                          {2, 1, 2},
                          {3, 1, 3},
                          {0, 2, 0},
                          {1, 2, 1},
                          {2, 2, 2}});
}

// The cast is unchecked, so the surface must be a Quad; a pair of straight segments gives one.
std::vector<std::int32_t> QuadCorners(const Surface& s) {
  const auto& q = static_cast<const Quad&>(s);
  return {q.pnt[0].index, q.pnt[1].index, q.pnt[2].index, q.pnt[3].index};
}

// An empty weight list is passed on as null rather than as an array of length zero. The segment is
// still rational, and its weights then read as 1.
SegPtr Rational(const Nurbs& m, std::vector<std::int32_t> ids, std::vector<double> w = {}) {
  DynamicArray<std::int32_t> idx;
  for (std::int32_t i : ids) idx.Add(i);
  DynamicArray<double> weights;
  for (double x : w) weights.Add(x);
  return SegPtr(new NSeg3<double>(m.points, idx, w.empty() ? nullptr : &weights, 3, false));
}

// Unflipped, the quad runs along the second line and back along the first: 4, 7, 3, 0. Flipped, it
// is 7, 4, 0, 3, the same loop walked the other way, so the normal turns over. A null flip counts
// as 0.
TEST(RuledSurface, TwoLinesMakeAQuadInBothFlips) {
  auto m = Rows();
  SegPtr a(curvefix::Line(*m, 0, 3)), b(curvefix::Line(*m, 4, 7));
  const std::int32_t zero = 0, one = 1;
  struct Row {
    const char* what;
    const std::int32_t* flip;
    std::vector<std::int32_t> corners;
  } rows[] = {{"flip 0", &zero, {4, 7, 3, 0}},
              {"no flip value", nullptr, {4, 7, 3, 0}},
              {"flip set", &one, {7, 4, 0, 3}}};
  for (const Row& r : rows) {
    std::unique_ptr<Surface> s(NewRuledSurface(m.get(), *a, *b, r.flip));
    ASSERT_NE(s, nullptr) << r.what;
    ASSERT_EQ(s->GetTypeId(), kTypeQuad) << r.what;
    EXPECT_EQ(QuadCorners(*s), r.corners) << r.what;
    // The surface knows its model but is not yet one of its elements, which is why its id is still
    // -1.
    EXPECT_EQ(s->nurbs, m.get()) << r.what;
    EXPECT_EQ(s->id, -1) << r.what;
    EXPECT_EQ(s->box.max, (V3{3, 1, 3})) << r.what;
  }
}

// Rows follow the cubics and columns go from one to the other, so row i pairs control point i of
// each. Flipping swaps the columns and leaves the row order alone; for flip 1, column 0 holds
// points 4 to 7.
TEST(RuledSurface, TwoCubicsMakeAGridOfTwoColumns) {
  auto m = Rows();
  SegPtr a(curvefix::Cubic(*m, 0, 1, 2, 3)), b(curvefix::Cubic(*m, 4, 5, 6, 7));
  for (std::int32_t flip : {0, 1}) {
    std::unique_ptr<Surface> s(NewRuledSurface(m.get(), *a, *b, &flip));
    ASSERT_NE(s, nullptr) << flip;
    ASSERT_EQ(s->GetTypeId(), kTypeBezierSurface) << flip;
    const auto& g = static_cast<const BezierSurface&>(*s);
    ASSERT_EQ(g.grid.GetRowCount(), 4);
    ASSERT_EQ(g.grid.GetColumnCount(), 2);
    // Column 0 is the first segment of the ordered pair.
    const std::int32_t first = flip == 0 ? 0 : 4, second = flip == 0 ? 4 : 0;
    for (std::int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(g.grid(i, 0).index, first + i);
      EXPECT_EQ(g.grid(i, 1).index, second + i);
      EXPECT_EQ(g.grid(i, 1).pos, curvefix::PosOf(*m, second + i));
    }
    // Two columns at degree 1 need 2 + 1 + 1 = 4 knots, and four rows at degree 3 need 4 + 3 + 1 =
    // 8. Full multiplicity at the ends makes the grid start and end on the given segments.
    EXPECT_EQ(std::vector<double>(g.knotV.begin(), g.knotV.end()),
              (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(g.knotV.degree, 1);
    EXPECT_EQ(g.knotU.degree, 3);
    EXPECT_EQ(std::vector<double>(g.knotU.begin(), g.knotU.end()),
              (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_TRUE(g.box.IsValid());
    EXPECT_EQ(g.box.max, (V3{3, 1, 3}));
  }
}

// Only the first segment has weights of its own, so the column holding 1, 0.5, 2, 1 shows where it
// went: column 0 unflipped, column 1 flipped. The other column must read 1 throughout.
TEST(RuledSurface, TwoRationalCubicsMakeARationalGridWithTheirWeights) {
  auto m = Rows();
  SegPtr a = Rational(*m, {0, 1, 2, 3}, {1, 0.5, 2, 1}), b = Rational(*m, {4, 5, 6, 7});
  for (std::int32_t flip : {0, 1}) {
    std::unique_ptr<Surface> s(NewRuledSurface(m.get(), *a, *b, &flip));
    ASSERT_NE(s, nullptr) << flip;
    ASSERT_EQ(s->GetTypeId(), kTypeNurbsSurface) << flip;
    const auto& g = static_cast<const NurbsSurface&>(*s);
    ASSERT_EQ(g.grid.GetRowCount(), 4);
    ASSERT_EQ(g.grid.GetColumnCount(), 2);
    const std::int32_t weighted = flip == 0 ? 0 : 1;
    const double w[] = {1, 0.5, 2, 1};
    for (std::int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(g.grid(i, weighted).index, i);
      EXPECT_EQ(g.grid(i, weighted).w, w[i]);
      // Pos gives the plain position, not one multiplied by the weight: point 1 with weight 0.5
      // still reads (1, 0, 1).
      EXPECT_EQ(g.grid(i, weighted).Pos(), curvefix::PosOf(*m, i));
      EXPECT_EQ(g.grid(i, 1 - weighted).w, 1);
    }
    EXPECT_EQ(g.knotV.degree, 1);
    EXPECT_EQ(g.knotU.degree, 3);
  }
}

// A ruled surface needs two segments of matching kind and equal control-point count; here a cubic
// has four and the quadratic three. Anything else gives null, whichever segment comes first and
// whatever the flip.
TEST(RuledSurface, RefusedPairs) {
  auto m = Rows();
  SegPtr line(curvefix::Line(*m, 0, 3)), cubic(curvefix::Cubic(*m, 0, 1, 2, 3));
  SegPtr quadratic(curvefix::Spline(*m, 2, {8, 9, 10}, {0, 0, 0, 1, 1, 1}));
  SegPtr ra = Rational(*m, {0, 1, 2, 3}), rb = Rational(*m, {4, 5, 6, 7});
  struct Row {
    const char* what;
    const Seg3<double>* a;
    const Seg3<double>* b;
  } rows[] = {
      {"line and rational", line.get(), ra.get()},
      {"rational and line", ra.get(), line.get()},
      {"control-point counts differ", cubic.get(), quadratic.get()},
      {"counts differ, reversed", quadratic.get(), cubic.get()},
  };
  for (const Row& r : rows)
    for (std::int32_t flip : {0, 1})
      EXPECT_EQ(NewRuledSurface(m.get(), *r.a, *r.b, &flip), nullptr) << r.what << " " << flip;
  // The Bezier builder refuses unequal counts itself, so a direct caller gets null as well.
  EXPECT_EQ(NewRuledBezierSurface(m.get(), *cubic, *quadratic, 0, 1), nullptr);
  EXPECT_EQ(NewRuledBezierSurface(m.get(), *quadratic, *cubic, 0, 1), nullptr);
}

TEST(RuledSurface, AlongAnEdgeOfARowOfProfiles) {
  // Three triangles stacked along z; edge 0 of each runs from its corner 0
  // to its corner 1.
  auto m = curvefix::Model({{0, 0, 0},
                            {1, 0, 0},
                            {0, 1, 0},
                            {0, 0, 1},
                            {1, 0, 1},
                            {0, 1, 1},
                            {0, 0, 2},
                            {1, 0, 2},
                            {0, 1, 2}});
  // With hole, each profile's loop 1 repeats its outline.
  auto profiles = [&](Container<Element>& out, std::int32_t winding, bool hole) {
    for (std::int32_t k = 0; k < 3; ++k) {
      // The first argument is the number of loops and the braces are one loop's points, so a hole
      // gives two equal loops. Profile k uses points 3k to 3k + 2.
      std::vector<std::vector<std::int32_t>> loops(hole ? 2 : 1, {3 * k, 3 * k + 1, 3 * k + 2});
      out.Append(islandfix::Island(*m, loops, winding).release());
    }
  };
  // Three profiles give two surfaces when open and three when closed. Surface i joins edge 0 of
  // profile i, as first segment, to that of the next: 0-1 and 3-4 give 3, 4, 1, 0. Winding 1 flips
  // the quad and so does a hole loop, so the two together cancel out.
  struct Row {
    const char* what;
    std::int32_t winding, loop;
    bool hole, closed;
    std::vector<std::vector<std::int32_t>> corners;  // one entry per surface, {} for null
  } rows[] = {
      {"open, winding 0", 0, 0, false, false, {{3, 4, 1, 0}, {6, 7, 4, 3}}},
      {"open, winding 1", 1, 0, false, false, {{4, 3, 0, 1}, {7, 6, 3, 4}}},
      {"closed wraps to the first", 0, 0, false, true, {{3, 4, 1, 0}, {6, 7, 4, 3}, {0, 1, 7, 6}}},
      {"hole loop, winding 0: flipped", 0, 1, true, false, {{4, 3, 0, 1}, {7, 6, 3, 4}}},
      {"hole loop, winding 1: not flipped", 1, 1, true, false, {{3, 4, 1, 0}, {6, 7, 4, 3}}},
      {"no such loop: null entries", 0, 1, false, false, {{}, {}}},
  };
  for (const Row& r : rows) {
    Container<Element> row;
    profiles(row, r.winding, r.hole);
    std::unique_ptr<Container<Surface>> out(
        NewRuledSurfacesAlongEdge(m.get(), row, EdgTopo{0, r.loop, 0}, r.closed));
    ASSERT_EQ(out->GetCount(), static_cast<std::int32_t>(r.corners.size())) << r.what;
    for (std::int32_t i = 0; i < out->GetCount(); ++i) {
      // A pair that gives no surface still keeps its slot as null, so index i goes on naming the
      // pair of profiles.
      if (r.corners[i].empty()) {
        EXPECT_EQ((*out)[i], nullptr) << r.what;
        continue;
      }
      ASSERT_NE((*out)[i], nullptr) << r.what;
      EXPECT_EQ(QuadCorners(*(*out)[i]), r.corners[i]) << r.what << " " << i;
    }
    // Appended after what a container holds, the same surfaces in order.
    Container<Surface> appended;
    appended.Append(nullptr);
    AppendRuledSurfacesAlongEdge(appended, 1, m.get(), row, EdgTopo{0, r.loop, 0}, r.closed);
    ASSERT_EQ(appended.GetCount(), out->GetCount() + 1) << r.what;
    EXPECT_EQ(appended[0], nullptr) << r.what;
    for (std::int32_t i = 0; i < out->GetCount(); ++i) {
      ASSERT_EQ(appended[i + 1] == nullptr, (*out)[i] == nullptr) << r.what << " " << i;
      if ((*out)[i] != nullptr) {
        EXPECT_EQ(QuadCorners(*appended[i + 1]), r.corners[i]) << r.what << " " << i;
      }
    }
  }
  Container<Element> one;
  // The helper builds three profiles, so the row is cut back to one. One open profile has no
  // neighbour, and the result is an empty list, not null.
  profiles(one, 0, false);
  while (one.GetCount() > 1) one.Remove(one.GetCount() - 1);
  std::unique_ptr<Container<Surface>> none(
      NewRuledSurfacesAlongEdge(m.get(), one, EdgTopo{0, 0, 0}, false));
  EXPECT_EQ(none->GetCount(), 0);
}

// The map has one entry for each name of the second list. B is found at 1; the first C is missing
// and is appended as 2, where the second C then finds it. A and B keep their places, so indices
// already in use stay valid.
TEST(MapStringIndices, SecondListMapsOntoTheFirstAndAppendsWhatIsMissing) {
  StringList names, other;
  names.Append(modelfix::Name("A"));
  names.Append(modelfix::Name("B"));
  for (const char* n : {"B", "C", "C"}) other.Append(modelfix::Name(n));
  DynamicArray<std::int32_t> map;
  ASSERT_TRUE(MapStringIndices(names, map, other));
  EXPECT_EQ(std::vector<std::int32_t>(map.begin(), map.end()),
            (std::vector<std::int32_t>{1, 2, 2}));
  ASSERT_EQ(names.GetCount(), 3);
  EXPECT_STREQ(names[2]->GetText(), "C");
}

}  // namespace
