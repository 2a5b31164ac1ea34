// The 2D polygon predicates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cell/LabelTables.h"
#include "geom/CSys.h"
#include "geom/Polygon2D.h"

namespace {

using V2 = Vec2<double>;

TEST(PointInPolygon2D, VerticesEdgesAndCrossings) {
  const std::vector<V2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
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
    std::int32_t edge = -1;
    const std::int32_t n = static_cast<std::int32_t>(r.loop->size());
    EXPECT_EQ(PointInPolygon2D(r.loop->data(), n, r.p, r.tol, &edge), r.result) << r.what;
    EXPECT_EQ(edge, r.edge) << r.what;
  }
}

TEST(PointInPolygon2D, LoopsOfFewerThanThreePointsAreOutside) {
  const V2 two[] = {{0, 0}, {2, 0}};
  EXPECT_EQ(PointInPolygon2D(two, 2, {1, 0}, 1e-9), kLoopOutside);
  EXPECT_EQ(PointInPolygon2D(nullptr, 0, {1, 0}, 1e-9), kLoopOutside);
}

TEST(PointInPolygon2D, ReportsTheLastSquaredDistance) {
  const V2 square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  double d2 = 0;
  // Edges 0 and 2 lie wholly below or above, edge 3 wholly to the left: edge
  // 1 is the last one measured.
  EXPECT_EQ(PointInPolygon2D(square, 4, {1.5, 1}, 1e-9, nullptr, &d2), kLoopInside);
  EXPECT_DOUBLE_EQ(d2, 0.25);
  EXPECT_EQ(PointInPolygon2D(square, 2, {2.5, 1}, 1e-9, nullptr, &d2), kLoopOutside);
  EXPECT_EQ(d2, -1);
}

TEST(PolygonOrientation2D, TurningSumsWithReversalsAndTolerance) {
  const std::vector<V2> ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<V2> cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const std::vector<V2> two = {{0, 0}, {1, 0}};
  // Collinear middle points and a repeated point turn nothing.
  const std::vector<V2> padded = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A spike doubling back at (3, 0.5): the other turns sum to pi and the
  // half turn, a reversal, pulls that back to zero. Winding has no reversal
  // rule and sees pi.
  const std::vector<V2> spike = {{0, 0}, {2, 0}, {2, 0.5}, {3, 0.5}, {2, 0.5}, {2, 1}, {0, 1}};
  // Back and forth on one line: only reversals, undecided.
  const std::vector<V2> flat = {{0, 0}, {1, 0}, {2, 0}};
  struct Row {
    const char* what;
    const std::vector<V2>* ring;
    std::int32_t orientation;
    bool winding;
  } rows[] = {
      {"counter-clockwise square", &ccw, 1, true},
      {"clockwise square", &cw, 0, false},
      {"two points", &two, -1, true},
      {"collinear and repeated points", &padded, 1, true},
      {"spike", &spike, -1, true},
      {"flat ring", &flat, -1, false},
  };
  for (const Row& r : rows) {
    const std::int32_t n = static_cast<std::int32_t>(r.ring->size());
    EXPECT_EQ(PolygonOrientation2D(r.ring->data(), n, 1e-10), r.orientation) << r.what;
    EXPECT_EQ(PolygonTurnSign2d(r.ring->data(), n, 1e-10), r.orientation) << r.what;
    EXPECT_EQ(PolygonWinding2D(r.ring->data(), n), r.winding) << r.what;
  }
}

TEST(PlaneCoords, AxisKindsAndFrames) {
  const Vec3<double> p{1, 2, 3};
  const V2 expected[6] = {{3, 2}, {1, 3}, {1, 2}, {3, 2}, {1, 3}, {1, 2}};
  for (std::int32_t k = 0; k < 6; ++k) {
    const V2 c = AxisPlane{k}.PlanePoint(p);
    EXPECT_EQ(c.x, expected[k].x) << k;
    EXPECT_EQ(c.y, expected[k].y) << k;
  }
  // The profile builder hands this kind to the loop engine.
  EXPECT_EQ(e_PAxis, 2);
  EXPECT_EQ(AxisPlane{e_PAxis}.PlanePoint(p).y, 2);
  // A frame measures from its origin; directions ignore it.
  const CSys<double> frame({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 1});
  EXPECT_EQ(frame.PlanePoint(p).x, 1);
  EXPECT_EQ(frame.PlanePoint(p).y, 2);
  EXPECT_EQ(frame.PlaneDir(p).x, 2);
  EXPECT_EQ(frame.PlaneDir(p).y, 3);
}

}  // namespace
