// The 2D point-in-loop test of the flat faces.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "element/PointInLoop2D.h"

namespace {

using V2 = Vec2<double>;

// Result 0 means inside, 1 outside and 2 on the boundary; the tables expect an edge index with 2
// and -1 otherwise. Edge k runs from vertex k to the next vertex, so (2, 1) lies on edge 1 of the
// square, from (2, 0) to (2, 2). A vertex belongs to two edges and the lower index is expected:
// (0, 0) ends edge 3 but reports edge 0.
TEST(PointInLoop2D, VerticesEdgesAndCrossings) {
  const std::vector<V2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // The square's corners in reverse order, so inside and outside must not depend on the loop's
  // direction.
  const std::vector<V2> squareCw = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  // The ray through (2, 1) passes the diamond's right vertex, where the
  // loop goes on upwards; the one through (2, 2) touches the roof's apex,
  // where the loop turns back down.
  const std::vector<V2> diamond = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  const std::vector<V2> roof = {{0, 0}, {4, 0}, {2, 2}};
  struct Row {
    const char* what;
    const std::vector<V2>* loop;
    V2 p;
    double tol;
    std::int32_t result, edge;
  } rows[] = {
      {"inside", &square, {1, 1}, 1e-9, 0, -1},
      {"outside right", &square, {3, 1}, 1e-9, 1, -1},
      {"outside left", &square, {-1, 1}, 1e-9, 1, -1},
      {"on an edge", &square, {2, 1}, 1e-9, 2, 1},
      {"within tol of an edge", &square, {1, 2 + 5e-10}, 1e-9, 2, 2},
      {"just beyond tol", &square, {1, 2 + 2e-9}, 1e-9, 1, -1},
      {"on a vertex: first edge", &square, {2, 0}, 1e-9, 2, 0},
      {"on vertex 0: edge 0, not the last", &square, {0, 0}, 1e-9, 2, 0},
      {"on a vertex, tol 0", &square, {2, 2}, 0, 2, 1},
      {"clockwise inside", &squareCw, {1, 1}, 1e-9, 0, -1},
      {"clockwise outside", &squareCw, {3, 1}, 1e-9, 1, -1},
      {"passing vertex counts once", &diamond, {0.5, 1}, 1e-9, 0, -1},
      {"passing vertex counts once, tol 0", &diamond, {0.5, 1}, 0, 0, -1},
      {"two passing vertices cancel", &diamond, {-0.5, 1}, 1e-9, 1, -1},
      {"turning vertex counts zero", &roof, {0, 2}, 1e-9, 1, -1},
      {"turning vertex counts zero, tol 0", &roof, {0, 2}, 0, 1, -1},
      {"below the apex", &roof, {1.5, 1}, 1e-9, 0, -1},
  };
  for (const Row& r : rows) {
    // Set anew for each row, so an index found by an earlier row can't satisfy a later one.
    std::int32_t edge = -1;
    const std::int32_t n = static_cast<std::int32_t>(r.loop->size());
    EXPECT_EQ(PointInLoop2D(r.loop->data(), n, r.p, r.tol, &edge), r.result) << r.what;
    EXPECT_EQ(edge, r.edge) << r.what;
  }
}

TEST(PointInLoop2D, LoopsOfFewerThanThreePointsAreOutside) {
  const V2 two[] = {{0, 0}, {2, 0}};
  // (1, 0) is the midpoint of the segment, yet the answer is outside: the point count decides
  // before any edge is tested.
  EXPECT_EQ(PointInLoop2D(two, 2, {1, 0}, 1e-9), kLoopOutside);
  EXPECT_EQ(PointInLoop2D(nullptr, 0, {1, 0}, 1e-9), kLoopOutside);
}

}  // namespace
