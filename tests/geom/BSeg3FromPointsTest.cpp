// BSeg3::InitFromPoints: degree capping, periodic wrap and uniform knots
// checked against knot vectors typed by hand.
#include <gtest/gtest.h>

#include <vector>

#include "geom/BSeg3.h"

namespace {

using BSeg = BSeg3<double>;
using V3 = Vec3<double>;

DynamicArray<V3> Pts(int n) {
  DynamicArray<V3> pts;
  // Each x equals its index, so no two points coincide and a swapped or wrongly wrapped point
  // fails the comparison.
  for (int i = 0; i < n; ++i) pts.Add(V3{double(i), double(i * i % 3), 0.5 * i});
  return pts;
}

std::vector<double> Knots(const BSeg& s) {
  return std::vector<double>(s.knots.begin(), s.knots.end());
}

TEST(BSeg3FromPoints, DegreeCapKnotsAndPeriodicWrap) {
  struct Case {
    int n, degree;
    bool periodic;
    // The degree is at most n - 1, so 3 points asked for degree 3 give 2. A wrap adds as many
    // points as the degree: 5 + 3 = 8.
    int wantDegree, wantPoints;
    std::vector<double> knots;  // empty: only the range is checked
  };
  const Case cases[] = {
      {2, 3, false, 1, 2, {0, 0, 1, 1}},
      {3, 3, false, 2, 3, {0, 0, 0, 1, 1, 1}},
      {4, 3, false, 3, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
      {6, 3, false, 3, 6, {0, 0, 0, 0, 1 / 3.0, 2 / 3.0, 1, 1, 1, 1}},
      {5, 1, false, 1, 5, {0, 0, 0.25, 0.5, 0.75, 1, 1}},
      // Too few points for the requested degree: no wrap, clamped.
      {2, 3, true, 1, 2, {0, 0, 1, 1}},
      // Periodic: the first three points repeat at the end.
      {5, 3, true, 3, 8, {}},
  };
  for (const Case& c : cases) {
    BSeg s;
    const DynamicArray<V3> pts = Pts(c.n);
    BSeg::InitFromPoints(s, pts, c.degree, c.periodic);
    SCOPED_TRACE(testing::Message() << "n " << c.n << " degree " << c.degree << " periodic "
                                    << c.periodic);
    EXPECT_EQ(s.knots.degree, c.wantDegree);
    // Fatal on a mismatch, because the loop below indexes the points up to this count.
    ASSERT_EQ(s.points.GetCount(), c.wantPoints);
    for (int i = 0; i < c.wantPoints; ++i) {
      EXPECT_EQ(s.points[i].index, -1);
      // In the wrapped case points 5, 6 and 7 must equal 0, 1 and 2; without a wrap the modulo
      // changes nothing.
      EXPECT_EQ(s.points[i].Pos(), pts[i % c.n]);
    }
    // Also covers the periodic row, which lists no knots: 8 + 3 + 1 = 12.
    EXPECT_EQ(s.knots.GetCount(), c.wantPoints + c.wantDegree + 1);
    if (!c.knots.empty()) {
      const std::vector<double> got = Knots(s);
      ASSERT_EQ(got.size(), c.knots.size());
      for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.knots[k], 1e-15) << k;
    }
    // Asking for a periodic curve is not enough: 2 points at degree 3 gain no extra points and
    // must come out open.
    EXPECT_EQ(s.IsPeriodic(), c.periodic && c.wantPoints > c.n);
    EXPECT_DOUBLE_EQ(s.StartParam(), 0);
    EXPECT_DOUBLE_EQ(s.EndParam(), 1);
    EXPECT_TRUE(s.box.valid);
  }
}

TEST(BSeg3FromPoints, ClampedCurveRunsFromFirstToLastPointAndPeriodicCloses) {
  BSeg open, closed;
  const DynamicArray<V3> pts = Pts(6);
  BSeg::InitFromPoints(open, pts, 3, false);
  BSeg::InitFromPoints(closed, pts, 3, true);
  V3 a{}, b{}, c{}, d{};
  open.PointAt(a, 0);
  open.PointAt(b, 1);
  EXPECT_EQ(a, pts[0]);
  EXPECT_NEAR(b.x, pts[5].x, 1e-12);
  EXPECT_NEAR(b.y, pts[5].y, 1e-12);
  // The two ends are compared with each other, not with pts[0], since a periodic cubic with
  // uniform knots need not pass through its control points.
  closed.PointAt(c, closed.StartParam());
  closed.PointAt(d, closed.EndParam());
  EXPECT_NEAR(c.x, d.x, 1e-12);
  EXPECT_NEAR(c.y, d.y, 1e-12);
  EXPECT_NEAR(c.z, d.z, 1e-12);
}

}  // namespace
