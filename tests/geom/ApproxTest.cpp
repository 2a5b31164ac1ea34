/*
 * Checks the search strategies behind nearest-point and crossing queries by calling them directly
 * with hand-sized rays, pieces and trees. A strategy turns a ray into a trial parameter, then
 * accepts or refuses the point found there by its squared distance, and TestPiece does both for a
 * straight piece and appends a foot. RayXApprox carries state between those steps: RayParam sets
 * its mode and a later Accept judges by it, so the order of calls in a test matters. Most numbers
 * are chosen to come out exact, which is why plain equality is used widely.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "geom/Approx.h"
#include "geom/RecordingVpt.h"

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Foot2 = CurFootPnt<double, V2>;
using Foot3 = CurFootPnt<double, V3>;

TEST(Approx, RayCrossingParameters) {
  // A nearly horizontal ray above the tolerance band that meets the query
  // level beyond its end, then before its start.
  RayXApprox<double> ray({0, 0}, 0.1);
  // No ray has been classified yet; the RayParam calls below replace this value.
  EXPECT_EQ(ray.mode, -1);
  double t = 0;
  ASSERT_TRUE(ray.RayParam(t, BRay2<double>{{-5, 0.5}, {1, -0.05}}, kRayChord));
  // The true meeting is at t = 0.5 / 0.05 = 10. In mode 2 the answer is not that far value but
  // 1.5, just past the end; the mirrored slope below meets at -10 and gives -0.5.
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(ray.mode, 2);
  ASSERT_TRUE(ray.RayParam(t, BRay2<double>{{-5, 0.5}, {1, 0.05}}, kRayChord));
  EXPECT_EQ(t, -0.5);
  EXPECT_EQ(ray.mode, 2);
  // Now a candidate counts only on the ray right of Q, within tolerance.
  EXPECT_TRUE(ray.Accept({3, 0.05}, 0.0025));
  // The tolerance of 0.1 also reaches left of Q, so x = -0.05 passes and x = -1 does not.
  EXPECT_TRUE(ray.Accept({-0.05, 0}, 0));
  EXPECT_FALSE(ray.Accept({-1, 0}, 0));
  // Refused for its height, 0.2 against a band of 0.1, although the distance passed in is 0.
  EXPECT_FALSE(ray.Accept({3, 0.2}, 0));
  // The second argument is a squared distance: 0.02 exceeds 0.1 * 0.1 = 0.01.
  EXPECT_FALSE(ray.Accept({3, 0}, 0.02));
  // A steep ray: where it meets the level, mode 1.
  ASSERT_TRUE(ray.RayParam(t, BRay2<double>{{2, -1}, {0, 4}}, kRayChord));
  // Height -1 + 4t reaches 0 at t = 0.25.
  EXPECT_EQ(t, 0.25);
  EXPECT_EQ(ray.mode, 1);
  // Along the level: the parameter of Q itself, mode 0; a vertical-free
  // degenerate ray has none.
  ASSERT_TRUE(ray.RayParam(t, BRay2<double>{{-2, 0.05}, {4, 0}}, kRayChord));
  // The ray's height of 0.05 lies inside the band, so the level gives no single crossing; x = -2 +
  // 4t reaches Q at t = 0.5.
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(ray.mode, 0);
  EXPECT_TRUE(ray.Accept({0.05, 0.05}, 0.005));
  // In mode 0 being right of Q is not enough: x = 0.5 is outside the tolerance around Q itself.
  // The point accepted above has squared distance 0.05² + 0.05² = 0.005.
  EXPECT_FALSE(ray.Accept({0.5, 0}, 0.005));
  EXPECT_FALSE(ray.RayParam(t, BRay2<double>{{0, 0.05}, {0, 0}}, kRayStartTangent));
  EXPECT_FALSE(ray.AcceptClamped());
}

// Each row gives a piece and the feet expected from it. The last number of a foot is its plain
// distance along the level, not squared: the crossing at (4, 2) is 3 from Q at x = 1.
TEST(Approx, PiecesAndPoints) {
  struct Row {
    const char* name;
    V2 a, b;
    std::vector<Foot2> expect;
  };
  const V2 q{1, 2};
  const std::vector<Row> rows = {
      {"horizontal through Q", {0, 2}, {4, 2}, {{{1, 2}, 0.25, -1, 1, {-1, -1}, 0}}},
      {"horizontal beside Q", {2, 2}, {4, 2}, {}},
      {"horizontal below the band", {0, 1}, {4, 1}, {}},
      {"crossing right of Q", {3, 0}, {5, 4}, {{{4, 2}, 0.5, -1, 1, {-1, -1}, 3}}},
      {"crossing left of Q", {-3, 0}, {-3, 4}, {}},
      {"ending on the level", {3, 0}, {3, 2}, {{{3, 2}, 1, -1, 1, {-1, -1}, 2}}},
      {"starting on the level", {3, 2}, {3, 4}, {{{3, 2}, 0, -1, 1, {-1, -1}, 2}}},
  };
  for (const Row& row : rows) {
    RayXApprox<double> ray(q, 1e-9);
    DynamicArray<Foot2> out;
    ray.TestPiece(out, row.a, row.b);
    // Must stop the test on a mismatch, as the loop below indexes both lists by this count.
    ASSERT_EQ(out.GetCount(), static_cast<int>(row.expect.size())) << row.name;
    for (int i = 0; i < out.GetCount(); ++i) {
      EXPECT_EQ(out[i].point, row.expect[i].point) << row.name;
      EXPECT_EQ(out[i].param, row.expect[i].param) << row.name;
      EXPECT_EQ(out[i].dist, row.expect[i].dist) << row.name;
      EXPECT_EQ(out[i].flag0, -1);
      EXPECT_EQ(out[i].flag1, 1);
      EXPECT_EQ(out[i].vertex.kind, -1);
      EXPECT_EQ(out[i].vertex.index, -1);
    }
  }
  // A ray through the shared end of two pieces: once per piece.
  RayXApprox<double> ray(q, 1e-9);
  // TestPiece does not merge feet at a shared end, so whoever counts crossings has to deal with
  // the pair, here parameter 1 of one piece and 0 of the next.
  DynamicArray<Foot2> both;
  ray.TestPiece(both, {3, 0}, {3, 2});
  ray.TestPiece(both, {3, 2}, {3, 4});
  ASSERT_EQ(both.GetCount(), 2);
  EXPECT_EQ(both[0].param, 1);
  EXPECT_EQ(both[1].param, 0);

  VecApprox<double, V3> near({1, 1, 0}, 2);
  DynamicArray<Foot3> feet;
  // A zero-length piece counts as its point with parameter 0. Its distance, the root of 2, is
  // within the tolerance of 2.
  near.TestPiece(feet, {0, 0, 0}, {0, 0, 0});
  ASSERT_EQ(feet.GetCount(), 1);
  EXPECT_EQ(feet[0].point, (V3{0, 0, 0}));
  EXPECT_EQ(feet[0].param, 0);
  near.TestPiece(feet, {0, 0, 0}, {4, 0, 0});
  ASSERT_EQ(feet.GetCount(), 2);
  EXPECT_EQ(feet[1].point, (V3{1, 0, 0}));
  EXPECT_EQ(feet[1].dist, 1);
  // The nearest end (-3, 0, 0) is about 4.12 from the query point, beyond 2, so nothing is
  // appended and the count stays at 2.
  near.TestPiece(feet, {-4, 0, 0}, {-3, 0, 0});
  EXPECT_EQ(feet.GetCount(), 2);
  EXPECT_EQ(near.LineDist2({0, 0, 0}, {4, 0, 0}), 1);
  // With equal ends there is no line direction, and the distance to the point is used: 16 + 16 +
  // 25 = 57.
  EXPECT_EQ(near.LineDist2({5, 5, 5}, {5, 5, 5}), 57);
  double t = 0;
  ASSERT_TRUE(near.RayParam(t, BRay3<double>{{0, 0, 0}, {2, 0, 0}}, kRayChord));
  EXPECT_EQ(t, 0.5);
  // The line through the query point along y meets the ray at x = 1, so -1 + t = 1 gives t = 2.
  ASSERT_TRUE(near.RayClosest(t, BRay3<double>{{-1, 0, 0}, {1, 0, 0}}, {0, 1, 0}));
  EXPECT_EQ(t, 2);
  ASSERT_TRUE(near.RayClosest(t, BRay3<double>{{-1, 0, 0}, {1, 0, 0}}, {2, 0, 0}));
  // A direction parallel to the ray has no such meeting, yet the call still succeeds; DBL_MAX
  // stands for a parameter beyond any range.
  EXPECT_EQ(t, DBL_MAX);
  EXPECT_TRUE(near.AcceptClamped());
  EXPECT_TRUE(near.Accept({9, 9, 9}, 4));
  // The limit is the squared tolerance, 2 * 2 = 4, and includes its end. The far-off point passed
  // in plays no part.
  EXPECT_FALSE(near.Accept({9, 9, 9}, 4.0001));
}

// The pair strategy has no query geometry of its own, so its line distance is 0 and it offers no
// closest parameter. The surface strategy measures against a query line.
TEST(Approx, PairAndSurfaceStrategies) {
  IntSegApprox<double> pair(1e-3);
  EXPECT_EQ(pair.LineDist2({0, 0, 0}, {1, 0, 0}), 0);
  EXPECT_EQ(pair.LineDist2({7, 7, 7}, {7, 7, 7}), 0);
  double t = 5;
  EXPECT_FALSE(pair.RayClosest(t, BRay3<double>{{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}));
  EXPECT_TRUE(pair.Accept({0, 0, 0}, 1e-6));
  EXPECT_FALSE(pair.Accept({0, 0, 0}, 1.1e-6));

  // The query line is the z axis through (1, 0, 0).
  IntSurApprox<double> sur(BRay3<double>{{1, 0, 0}, {0, 0, 1}}, 1e-6);
  // Skew lines one apart; parallel lines by the distance of a to the line.
  EXPECT_DOUBLE_EQ(sur.LineDist2({0, 0, 5}, {0, 1, 5}), 1);
  // The point (3, 0, 0) is 2 away from the query line at x = 1, and the result is squared.
  EXPECT_DOUBLE_EQ(sur.LineDist2({3, 0, 0}, {3, 0, 1}), 4);
  // The plane through the query line spanned by v = y: x = 1.
  ASSERT_TRUE(sur.RayClosest(t, BRay3<double>{{0, 0, 0}, {2, 0, 0}}, {0, 1, 0}));
  EXPECT_EQ(t, 0.5);
  // A ray almost parallel to the plane is refused rather than giving a huge parameter. The cut
  // lies between the x components 1e-11 and 2e-10.
  EXPECT_FALSE(sur.RayClosest(t, BRay3<double>{{0, 0, 0}, {1e-11, 1, 0}}, {0, 1, 0}));
  EXPECT_TRUE(sur.RayClosest(t, BRay3<double>{{0, 0, 0}, {2e-10, 1, 0}}, {0, 1, 0}));
  // A zero v spans no plane, but the ray can still be brought nearest to the line: 4t = 1.
  ASSERT_TRUE(sur.RayClosest(t, BRay3<double>{{0, 0, 0}, {4, 0, 0}}, {0, 0, 0}));
  EXPECT_EQ(t, 0.25);
  // A query line without direction acts as the point (1, 0, 0).
  IntSurApprox<double> dot(BRay3<double>{{1, 0, 0}, {0, 0, 0}}, 1e-6);
  EXPECT_DOUBLE_EQ(dot.LineDist2({0, 0, 0}, {0, 1, 0}), 1);
  ASSERT_TRUE(dot.RayClosest(t, BRay3<double>{{-1, 0, 0}, {1, 0, 0}}, {0, 3, 0}));
  EXPECT_EQ(t, 2);
}

TEST(Approx, LeavesAreSortedByKey) {
  // None of these counts shares a factor with 7, so (i * 7) % n takes each value below n once and
  // no two leaves have the same centre.
  for (int n : {1, 2, 15, 16, 40}) {
    BBtree<double> root;
    root.bubble.centre = {0, 0, 0};
    root.bubble.radius = 1000;
    for (int i = 0; i < n; ++i) {
      auto* leaf = new BBtree<double>();
      leaf->index = i;
      // Keys in a scrambled order.
      leaf->bubble.centre = {double((i * 7) % n), 0, 0};
      leaf->bubble.radius = 0.5;
      root.children.Append(leaf);
    }
    // The reach of 1000 covers every leaf, so the count must equal n and just the order is in
    // question.
    VecApprox<double, V3> near({0, 0, 0}, 1000);
    DynamicArray<IdT<double>> out;
    near.CollectLeaves(out, root);
    ASSERT_EQ(out.GetCount(), n);
    for (int i = 1; i < n; ++i) EXPECT_LE(out[i - 1].value, out[i].value) << n;
    if (n == 1) {
      EXPECT_EQ(out[0].id, 0);
    }
  }
}

// Given the end rays of a curve piece, the strategy proposes parameter intervals to search. An
// interval with equal ends, such as 2, 2, marks a single parameter, and a piece that may touch the
// level yields one at each end.
TEST(Approx, RayRangeIntervals) {
  RayXApprox<double> ray({0, 0}, 0.1);
  const double range[2] = {2, 3};
  struct Row {
    const char* name;
    BRay2<double> start, end;
    std::vector<double> expect;  // lo, hi pairs
  };
  const std::vector<Row> rows = {
      {"crossing, tangents meet between", {{0, -1}, {1, 1}}, {{2, 1}, {1, 1}}, {2, 3}},
      {"crossing, tangents meet above", {{0, -1}, {1, 3}}, {{2, 1}, {1, -1}}, {2, 2}},
      {"along the line", {{0, 0.05}, {1, 0}}, {{2, -0.05}, {1, 0}}, {2, 3}},
      {"touching from above", {{0, 1}, {1, -1}}, {{2, 1}, {1, 1}}, {2, 2, 3, 3}},
  };
  for (const Row& row : rows) {
    ParamIntervals<double> out;
    ray.RangeIntervals(out, range, row.start, row.end);
    ASSERT_EQ(out.count * 2, static_cast<int>(row.expect.size())) << row.name;
    for (int i = 0; i < out.count; ++i) {
      EXPECT_EQ(out.range[i][0], row.expect[2 * i]) << row.name;
      EXPECT_EQ(out.range[i][1], row.expect[2 * i + 1]) << row.name;
    }
  }
  VecApprox<double, V3> near({0, 0, 0}, 1);
  ParamIntervals<double> whole;
  // The point strategy does not narrow the range, so even default rays give it back whole.
  near.RangeIntervals(whole, range, BRay3<double>{}, BRay3<double>{});
  ASSERT_EQ(whole.count, 1);
  EXPECT_EQ(whole.range[0][1], 3);
}

// The drawing calls are compared as recorded text. The scale multiplies the model points: at scale
// 2 the query point (1, 1, 1) appears as 2 2 2.
TEST(Approx, DebugDrawing) {
  const double open[2] = {0, 1}, collapsed[2] = {0.5, 0.5};
  RecordingVpt vpt;
  VecApprox<double, V3> near({1, 1, 1}, 1);
  near.DrawDebug(vpt, 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, open);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{
                           "Line3D 2 0 0 2 2 2 | 8",
                           "Line3D 0 0 0 2 2 0 | 13",
                           "Line3D 0 2 0 2 0 0 | 10",
                           "Point3D 0 2 0 | 4 13",
                       }));
  vpt.calls.clear();
  near.DrawDebug(vpt, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, collapsed);
  // A collapsed range turns the second line, solid for the open range, into a dashed one in view
  // coordinates.
  EXPECT_EQ(vpt.calls[1], "Dashed2D 0 0 10 -10 | 10 3 13");
  vpt.calls.clear();
  RayXApprox<double> ray({0, 0}, 0.1);
  // Set by hand, since no RayParam call has classified a ray here.
  ray.mode = 2;
  ray.DrawDebug(vpt, 1, {1, 0}, {0, 1}, {0, 0}, {1, 1}, open);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{
                           "Line3D 0 0 0 1 1 0 | 3",
                           "Line3D 0 1 0 1 0 0 | 10",
                           "Point3D 0 1 0 | 4 3",
                       }));
  vpt.calls.clear();
  IntSurApprox<double> sur(BRay3<double>{{1, 0, 0}, {0, 0, 1}}, 1e-6);
  sur.DrawDebug(vpt, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, open);
  EXPECT_EQ(vpt.calls.size(), 3u);
}
