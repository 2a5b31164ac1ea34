// The 2D polygon predicates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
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
  // A top corner (0, 0) between a steep edge and one falling 1 in 10000:
  // at 5e-4 above or below the corner the shallow edge lies 5 to its left.
  const std::vector<V2> shallow = {{-100, -20}, {10000, -20}, {10000, -1},
                                   {0, 0},      {0.5, -10},   {-100, -10}};
  // Its mirror: a bottom corner.
  const std::vector<V2> shallowLow = {{-100, 20}, {-100, 10}, {0.5, 10},
                                      {0, 0},     {10000, 1}, {10000, 20}};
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
      {"just above a steep and shallow top corner", &shallow, {-4, 5e-4}, 1e-3, 1, -1},
      {"just below a steep and shallow top corner", &shallow, {-4, -5e-4}, 1e-3, 1, -1},
      {"under the shallow edge", &shallow, {1, -0.5}, 1e-3, 0, -1},
      {"right of the steep edge near the corner", &shallow, {0.03, -0.3}, 1e-3, 0, -1},
      {"just below a steep and shallow bottom corner", &shallowLow, {-4, -5e-4}, 1e-3, 1, -1},
      {"just above a steep and shallow bottom corner", &shallowLow, {-4, 5e-4}, 1e-3, 1, -1},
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

// n corners at even turns about the origin, at seeded radii from r0 to
// r0 + span.
std::vector<V2> StarRing(int n, std::uint32_t seed, double r0, double span) {
  std::vector<V2> ring;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double r = r0 + span * (seed >> 8) / double(1u << 24);
    const double a = 2 * 3.14159265358979323846 * i / n;
    ring.push_back(V2{r * std::cos(a), r * std::sin(a)});
  }
  return ring;
}

// A smooth lobed ring of n corners about 100 across, its edges short
// against its height.
std::vector<V2> LobedRing(int n) {
  std::vector<V2> ring;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    const double r = 50 * (1 + 0.2 * std::sin(5 * t + 3) + 0.1 * std::sin(11 * t));
    ring.push_back(V2{r * std::cos(t), r * std::sin(t)});
  }
  return ring;
}

// The banded walk answers exactly as the whole ring: side, boundary edge
// and last distance, at corners, on edges, near them and far off, for
// tolerances up to the built one and (walking the whole ring) above it.
// A star keeps about four bands per square root of its corners; a smooth
// ring takes many more, each band only a few edges high.
void ExpectBandsAnswerAsTheWholeRing(const std::vector<V2>& ring, bool dense) {
  const std::int32_t n = static_cast<std::int32_t>(ring.size());
  PolygonBands bands;
  ASSERT_TRUE(bands.Build(ring.data(), n, 1e-3));
  ASSERT_GT(bands.bands.count, 1);
  if (dense) {
    EXPECT_GT(bands.bands.count, 2 * BandCountFor(n));
    EXPECT_LE(bands.bands.members.GetCount(), 3 * n);
  } else {
    EXPECT_EQ(bands.bands.count, BandCountFor(n));
  }
  std::vector<V2> probes;
  for (int i = -60; i <= 60; i += 3)
    for (int j = -60; j <= 60; j += 3) probes.push_back(V2{i + 0.25, j * 1.0});
  for (const V2& q : ring) {
    probes.push_back(q);
    probes.push_back(V2{q.x + 5e-4, q.y});
    probes.push_back(V2{q.x - 2e-3, q.y});
  }
  for (std::int32_t i = 0; i < n; ++i) probes.push_back((ring[i] + ring[(i + 1) % n]) * 0.5);
  probes.push_back(V2{0, 1e9});
  for (double tol : {0.0, 1e-5, 1e-3, 0.5}) {
    std::int32_t inside = 0;
    for (const V2& p : probes) {
      std::int32_t e0 = -7, e1 = -7;
      double d0 = -7, d1 = -7;
      const std::int32_t s0 = PointInPolygon2D(ring.data(), n, p, tol, &e0, &d0);
      const std::int32_t s1 = bands.Classify(p, tol, &e1, &d1);
      ASSERT_EQ(s0, s1) << tol << " at " << p.x << ", " << p.y;
      ASSERT_EQ(e0, e1);
      // The last distance measured, from the same last edge looked at.
      ASSERT_EQ(d0, d1);
      inside += s0 == kLoopInside;
    }
    EXPECT_GT(inside, 100);
  }
}

TEST(PolygonBands, AnswersAsTheWholeRing) {
  std::vector<V2> ring = StarRing(300, 7, 30, 20);
  // A horizontal run and a repeated corner, where crossings share ends.
  ring[10].y = ring[9].y;
  ring[40] = ring[41];
  ExpectBandsAnswerAsTheWholeRing(ring, false);
  std::vector<V2> smooth = LobedRing(2000);
  smooth[10].y = smooth[9].y;
  smooth[40] = smooth[41];
  ExpectBandsAnswerAsTheWholeRing(smooth, true);
  PolygonBands none;
  EXPECT_FALSE(none.Build(ring.data(), 2, 1e-3));
  EXPECT_EQ(none.Classify(V2{0, 0}, 1e-3), kLoopOutside);
}

// Without a last distance asked for, the walk by cells answers as the
// whole ring too (side and first boundary edge), on a spiky ring whose long
// edges cross many bands, with horizontal, vertical and repeated edges.
TEST(PolygonBands, CellsAnswerAsTheWholeRing) {
  std::vector<V2> ring = StarRing(800, 3, 10, 40);
  ring[10].y = ring[9].y;
  ring[500].x = ring[499].x;
  ring[40] = ring[41];
  ring[700] = ring[702];
  const std::int32_t n = static_cast<std::int32_t>(ring.size());
  PolygonBands bands;
  ASSERT_TRUE(bands.Build(ring.data(), n, 1e-3));
  ASSERT_GT(bands.cols, 1);
  std::vector<V2> probes;
  for (int i = -110; i <= 110; ++i)
    for (int j = -55; j <= 55; j += 5) probes.push_back(V2{i * 0.5 + 0.01, j + 0.5 * (i & 1)});
  for (std::int32_t i = 0; i < n; ++i) {
    const V2& q = ring[i];
    const V2 mid = (q + ring[(i + 1) % n]) * 0.5;
    for (const V2& d : {V2{0, 0}, V2{5e-4, 0}, V2{-2e-3, 0}, V2{0, 7e-4}, V2{1e-2, -1e-2}}) {
      probes.push_back(q + d);
      probes.push_back(mid + d);
    }
  }
  for (double tol : {0.0, 1e-5, 1e-3}) {
    std::int32_t inside = 0, boundary = 0;
    for (const V2& p : probes) {
      std::int32_t e0 = -7, e1 = -7;
      const std::int32_t s0 = PointInPolygon2D(ring.data(), n, p, tol, &e0);
      const std::int32_t s1 = bands.Classify(p, tol, &e1);
      ASSERT_EQ(s0, s1) << tol << " at " << p.x << ", " << p.y;
      ASSERT_EQ(e0, e1) << tol << " at " << p.x << ", " << p.y;
      inside += s0 == kLoopInside;
      boundary += s0 == kLoopBoundary;
    }
    EXPECT_GT(inside, 500);
    EXPECT_GT(boundary, 800);
  }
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

// Rings whose turning number is known by construction, each with the
// tolerance asked: turning numbers other than zero decide the sign, zero
// leaves it undecided, and a tolerance that skips every turn sees no turn.
TEST(PolygonOrientation2D, TurningNumberOfDenseSharpAndRepeatedRings) {
  // count points at radius r(t), t from 0 through `turns` whole turns.
  auto ring = [](std::int32_t count, double turns, double sharp) {
    std::vector<V2> out;
    for (std::int32_t i = 0; i < count; ++i) {
      const double t = 2 * std::numbers::pi * turns * i / count;
      const double r = (i % 2 == 1) ? 1 - sharp : 1.0;
      out.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return out;
  };
  auto reversed = [](std::vector<V2> v) { return std::vector<V2>(v.rbegin(), v.rend()); };
  const std::vector<V2> dense = ring(8000, 1, 0);
  const std::vector<V2> twice = ring(32, 2, 0);
  // A five-pointed star: its tips turn by 144 degrees.
  const std::vector<V2> star = ring(10, 1, 0.62);
  // A figure eight: one lobe each way round, no net turn.
  std::vector<V2> eight;
  for (std::int32_t i = 0; i < 64; ++i) {
    const double t = 2 * std::numbers::pi * i / 64;
    eight.push_back({std::sin(t), std::sin(t) * std::cos(t)});
  }
  // A dense ring with a repeated corner (an edge without direction).
  std::vector<V2> repeated = dense;
  repeated.insert(repeated.begin() + 100, repeated[100]);
  const std::vector<V2> polygon64 = ring(64, 1, 0);
  struct Row {
    const char* what;
    std::vector<V2> ring;
    double tol;
    std::int32_t orientation;
  } rows[] = {
      {"dense counter-clockwise", dense, 1e-10, 1},
      {"dense clockwise", reversed(dense), 1e-10, 0},
      {"twice round", twice, 1e-10, 1},
      {"twice round clockwise", reversed(twice), 1e-10, 0},
      {"star", star, 1e-10, 1},
      {"star clockwise", reversed(star), 1e-10, 0},
      {"figure eight", eight, 1e-10, -1},
      {"repeated corner", repeated, 1e-10, 1},
      {"repeated corner clockwise", reversed(repeated), 1e-10, 0},
      {"every turn under tol", polygon64, 0.2, -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(PolygonOrientation2D(r.ring.data(), static_cast<std::int32_t>(r.ring.size()), r.tol),
              r.orientation)
        << r.what;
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
