// The rational circle of four quarter arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "element/PolygonIsland.h"
#include "geom/Seg3.h"

namespace {

using V3 = Vec3<double>;

// The arcs run counter-clockwise, each beginning where the one before it ends.
TEST(CircleSegs, FourQuarterArcsFromTheBottom) {
  Container<Seg3<double>> segs;
  AddCircleSegs(segs, 1);
  ASSERT_EQ(segs.GetCount(), 4);
  const V3 starts[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  // The middle control point is where the tangents at the two ends meet: the arc from (0, -1) to
  // (1, 0) turns at (1, -1).
  const V3 corners[4] = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
  for (int k = 0; k < 4; ++k) {
    const Seg3<double>& s = *segs[k];
    ASSERT_EQ(s.GetPointCount(), 3);
    V3 p{0, 0, 0};
    s.GetControlPoint(p, 0);
    EXPECT_NEAR(p.x, starts[k].x, 1e-15);
    EXPECT_NEAR(p.y, starts[k].y, 1e-15);
    s.GetControlPoint(p, 1);
    EXPECT_NEAR(p.x, corners[k].x, 1e-15);
    EXPECT_NEAR(p.y, corners[k].y, 1e-15);
    s.GetControlPoint(p, 2);
    // The modulo closes the ring: arc 3 must end at starts[0].
    EXPECT_NEAR(p.x, starts[(k + 1) % 4].x, 1e-15);
    EXPECT_NEAR(p.y, starts[(k + 1) % 4].y, 1e-15);
    Vec4<double> w{0, 0, 0, 0};
    s.GetControlPointW(w, 1);
    // Between end weights of 1, a quadratic traces a true quarter circle with a middle weight of
    // cos 45 degrees, sqrt(0.5).
    EXPECT_NEAR(w.w, std::sqrt(0.5), 1e-12);
    s.GetControlPointW(w, 0);
    EXPECT_EQ(w.w, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.GetPoint(i)->index, -1);
    // On the circle halfway.
    V3 mid{0, 0, 0};
    s.PointAt(mid, (s.StartParam() + s.EndParam()) / 2);
    EXPECT_NEAR(std::hypot(mid.x, mid.y), 1, 1e-12);
  }
}

}  // namespace
