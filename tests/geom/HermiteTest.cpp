// The cubic through points with given tangent directions.
#include <gtest/gtest.h>

#include <vector>

#include "geom/BSeg3.h"

namespace {

using V3 = Vec3<double>;

std::vector<double> KnotsOf(const BSeg3<double>& s) {
  return std::vector<double>(s.knots.GetItems(), s.knots.GetItems() + s.knots.GetCount());
}

TEST(BSeg3Hermite, PassesThroughItsSamplesAlongTheirDirections) {
  DynamicArray<BRay3<double>> samples;
  samples.Add({{0, 0, 0}, {1, 0, 0}}, 0);
  samples.Add({{3, 0, 0}, {0, 1, 0}}, 0);
  BSeg3<double> two;
  // Both directions are unit vectors and the chord is 3 long, so the inner points lie 1 past (0,
  // 0, 0) along x and 1 before (3, 0, 0) along y.
  BSeg3<double>::InitHermite(two, samples, 3);
  ASSERT_EQ(two.GetPointCount(), 4);
  EXPECT_EQ(KnotsOf(two), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(two.knots.degree, 3);
  // Handles a third of the chord along the directions.
  const V3 want[4] = {{0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(two.points[i].Pos(), want[i]) << i;
    EXPECT_EQ(two.points[i].index, -1) << i;
  }

  // A third sample adds a second cubic piece that shares the joint point, giving 3 + 3 + 1 = 7
  // points. Both chords are 3 long, which puts the joint, a triple knot, at 0.5.
  samples.Add({{3, 3, 0}, {0, 1, 0}}, 0);
  BSeg3<double> three;
  BSeg3<double>::InitHermite(three, samples, 3);
  ASSERT_EQ(three.GetPointCount(), 7);
  EXPECT_EQ(KnotsOf(three), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  V3 p{0, 0, 0};
  three.PointAt(p, 0.5);
  EXPECT_EQ(p, (V3{3, 0, 0}));
  three.PointAt(p, 1);
  EXPECT_EQ(p, (V3{3, 3, 0}));
  V3 t{0, 0, 0};
  // At the joint the tangent must run along the middle sample's direction, +y, whatever its
  // length.
  three.TangentAt(t, 0.5);
  EXPECT_NEAR(t.x, 0, 1e-12);
  EXPECT_GT(t.y, 0);
  EXPECT_TRUE(three.box.IsValid());
}

TEST(BSeg3Hermite, OneSampleBuildsNothing) {
  DynamicArray<BRay3<double>> samples;
  samples.Add({{1, 2, 3}, {1, 0, 0}}, 0);
  BSeg3<double> seg;
  BSeg3<double>::InitHermite(seg, samples, 3);
  EXPECT_EQ(seg.GetPointCount(), 0);
  EXPECT_EQ(seg.knots.GetCount(), 0);
}

}  // namespace
