#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/QuadFixture.h"

namespace {

using curvefix::V3;
using Edge = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

std::vector<Edge> Sorted(const DynamicArray<EdgTopo>& list) {
  std::vector<Edge> out;
  for (const EdgTopo& e : list) out.emplace_back(e.elemI, e.loopI, e.edgI);
  std::sort(out.begin(), out.end());
  return out;
}

void AddFace(Nurbs& m, std::initializer_list<Seg3<double>*> segs) {
  m.elements.Append(new CurSurface(&m, 5, curvefix::Curve(m, segs, true).release(), 0));
}

// Points 0 (2, 0) and 3 (-2, 0) with bulge points above (1, 2) and below
// (4, 5): two half discs sharing the diameter, each face a cubic arc and a
// line between the same two corners.
std::unique_ptr<Nurbs> TwoHalfDiscs() {
  auto m = curvefix::Model(
      {{2, 0, 0}, {2, 2, 0}, {-2, 2, 0}, {-2, 0, 0}, {-2, -2, 0}, {2, -2, 0}});
  AddFace(*m, {curvefix::Cubic(*m, 0, 1, 2, 3), curvefix::Line(*m, 3, 0)});
  AddFace(*m, {curvefix::Cubic(*m, 3, 4, 5, 0), curvefix::Line(*m, 0, 3)});
  return m;
}

TEST(UniqueEdges, DifferentEdgesBetweenTheSameCornersStayAndASharedOneCountsOnce) {
  auto m = TwoHalfDiscs();
  DynamicArray<EdgTopo> out;
  Nurbs::CollectUniqueEdges(*m, out, nullptr);
  const std::vector<Edge> got = Sorted(out);
  ASSERT_EQ(got.size(), 3u);
  // Both arcs; one of the two diameters (which one is not fixed).
  EXPECT_EQ(got[0], Edge(0, 0, 0));
  EXPECT_EQ(got[2], Edge(1, 0, 0));
  EXPECT_TRUE(got[1] == Edge(0, 0, 1) || got[1] == Edge(1, 0, 1));
}

TEST(UniqueEdges, CurveSegmentsWithTheSameEndsAreNeverDropped) {
  auto m = TwoHalfDiscs();
  // A closed curve of two half arcs and a second curve over the first arc.
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3), curvefix::Cubic(*m, 3, 4, 5, 0)}, true)
          .release());
  m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3)}, false).release());
  const std::int32_t curves = 3;
  DynamicArray<EdgTopo> out;
  Nurbs::CollectUniqueEdges(*m, out, &curves);
  EXPECT_EQ(Sorted(out), (std::vector<Edge>{{2, 0, 0}, {2, 0, 1}, {3, 0, 0}}));
  const std::int32_t surfaces = static_cast<std::int32_t>(kSurfaceKindBits);
  out.Clear();
  Nurbs::CollectUniqueEdges(*m, out, &surfaces);
  EXPECT_EQ(out.GetCount(), 3);
}

TEST(UniqueEdges, NeighbouringQuadsListTheirSharedEdgeOnce) {
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(quadfix::MakeQuad(*m, 1, 4, 5, 2).release());
  DynamicArray<EdgTopo> out;
  Nurbs::CollectUniqueEdges(*m, out, nullptr);
  const std::vector<Edge> got = Sorted(out);
  ASSERT_EQ(got.size(), 7u);
  // Edge 1 of the first quad (1-2) and edge 3 of the second (2-1): one stays.
  const bool first = std::count(got.begin(), got.end(), Edge(0, 0, 1)) == 1;
  const bool second = std::count(got.begin(), got.end(), Edge(1, 0, 3)) == 1;
  EXPECT_NE(first, second);
}

// The faces' cubics join the same corners; the second's inner control points
// are other model points moved off the first's by shift.
TEST(UniqueEdges, InnerControlPointsMatchByModelPointOrWithinTheAcceptance) {
  struct Case {
    const char* what;
    double shift;
    std::size_t count;
  };
  const Case cases[] = {
      {"other points at the same place", 0.0, 3},
      {"other points just within the acceptance", 9e-6, 3},
      {"other points beyond the acceptance", 2e-5, 4},
  };
  for (const Case& c : cases) {
    auto m = curvefix::Model({{2, 0, 0},
                              {2, 2, 0},
                              {-2, 2, 0},
                              {-2, 0, 0},
                              {2 + c.shift, 2, 0},
                              {-2, 2 + c.shift, 0},
                              {0, -2, 0}});
    AddFace(*m, {curvefix::Cubic(*m, 0, 1, 2, 3), curvefix::Line(*m, 3, 0)});
    // Run against the first face's cubic, then a different way back.
    AddFace(*m, {curvefix::Cubic(*m, 3, 5, 4, 0), curvefix::Cubic(*m, 0, 6, 6, 3)});
    DynamicArray<EdgTopo> out;
    Nurbs::CollectUniqueEdges(*m, out, nullptr);
    EXPECT_EQ(Sorted(out).size(), c.count) << c.what;
  }
}

TEST(UniqueEdges, ListedElementsAndEdgesPassOverIndexesNamingNothing) {
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(quadfix::MakeQuad(*m, 1, 4, 5, 2).release());
  DynamicArray<std::int32_t> elements;
  for (std::int32_t i : {-1, 1, 7, INT32_MIN}) elements.Add(i);
  DynamicArray<EdgTopo> out;
  Nurbs::CollectUniqueElemEdges(*m, out, nullptr, elements);
  EXPECT_EQ(Sorted(out), (std::vector<Edge>{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}));

  // In place: the list is read, then emptied and refilled.
  DynamicArray<EdgTopo> edges;
  for (const EdgTopo& e : {EdgTopo{0, 0, 1}, EdgTopo{-1, 0, 0}, EdgTopo{2, 0, 0},
                           EdgTopo{0, 1, 0}, EdgTopo{0, -1, 0}, EdgTopo{0, 0, 4},
                           EdgTopo{0, 0, -1}, EdgTopo{1, 0, 3}, EdgTopo{1, 0, 0}})
    edges.Add(e);
  Nurbs::CollectUniqueSelEdges(*m, edges, nullptr, edges);
  const std::vector<Edge> got = Sorted(edges);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], Edge(1, 0, 0));
  EXPECT_TRUE(got[0] == Edge(0, 0, 1) || got[0] == Edge(1, 0, 3));

  const std::int32_t curves = 3;
  Nurbs::CollectUniqueSelEdges(*m, edges, &curves, edges);
  EXPECT_EQ(edges.GetCount(), 0);
}

}  // namespace
