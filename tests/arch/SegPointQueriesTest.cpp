/*
 * Tests two point queries on single curve segments: a foot point search limited by distance, and
 * evaluation at a parameter. The search runs over a table of points near and far from a line and
 * an arc. Evaluation must match the control points at a segment's ends and PointAt in its middle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "arch/SegPointQueries.h"
#include "support/Plans.h"

namespace {

using V3 = Vec3<double>;

// The cast is not checked at run time: the model's first element must be a BaseCurve with at least
// one segment.
const Seg3<double>& FirstSeg(const Nurbs& m) {
  return *static_cast<const BaseCurve*>(m.elements[0])->GetSegments()[0];
}

TEST(SegPointWithin, BoxAndSphereBeforeTheSearch) {
  auto line = std::make_unique<Nurbs>();
  opsfix::Polyline(*line, {V3{0, 0, 0}, V3{4, 0, 0}}, false);
  auto arc = std::make_unique<Nurbs>();
  opsfix::Circle(*arc, 0, 0, 2);  // first quarter from (2, 0) to (0, 2)
  // The second value is the reach: x = 4.09 lies 0.09 past the line's end and is found, 4.11 is
  // not.
  const double limits[2] = {0, 0.1};
  struct Row {
    const Nurbs* model;
    V3 p;
    bool within;
    V3 foot;
  };
  // The arc's middle is (r, r), at distance 2 from the centre. Scaling by 1.04 gives 2.08, inside
  // the reach of 0.1; scaling by 1.2 gives 2.4, outside it.
  const double r = std::sqrt(2.0);
  const Row rows[] = {
      {line.get(), {1, 0.05, 0}, true, {1, 0, 0}},
      {line.get(), {4.09, 0, 0}, true, {4, 0, 0}},
      {line.get(), {4.11, 0, 0}, false, {}},  // beyond the box + d
      {line.get(), {2, 0.2, 0}, false, {}},
      {line.get(), {2, 0, -0.11}, false, {}},
      {arc.get(), {1.04 * r, 1.04 * r, 0}, true, {r, r, 0}},
      {arc.get(), {1.2 * r, 1.2 * r, 0}, false, {}},
      {arc.get(), {-2, -2, 0}, false, {}},  // beyond the sphere + d
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.p.x << " " << row.p.y << " " << row.p.z);
    CurFootPnt<double, V3> foot = CurFootPnt<double, V3>::Fresh();
    // Stops at a wrong answer, since the foot is compared only after a hit.
    ASSERT_EQ(SegPointWithin(FirstSeg(*row.model), foot, row.p, limits), row.within);
    if (!row.within) continue;
    EXPECT_NEAR(foot.point.x, row.foot.x, 1e-7);
    EXPECT_NEAR(foot.point.y, row.foot.y, 1e-7);
    EXPECT_NEAR(foot.point.z, row.foot.z, 1e-7);
    EXPECT_TRUE(std::isfinite(foot.param));
  }
}

TEST(SegPointAt, EndsAreTheControlPointsBitForBit) {
  auto arc = std::make_unique<Nurbs>();
  opsfix::Circle(*arc, 1000.1, -700.3, 2.7);
  for (const Seg3<double>* s : static_cast<const BaseCurve*>(arc->elements[0])->GetSegments()) {
    // The ends are compared with EXPECT_EQ, so even a rounding error in the last bit fails.
    const V3 a = SegPointAt(*s, s->StartParam());
    const V3 b = SegPointAt(*s, s->EndParam());
    const V3 first = s->GetPoint(0)->Pos();
    const V3 last = s->GetPoint(s->GetPointCount() - 1)->Pos();
    EXPECT_EQ(a.x, first.x);
    EXPECT_EQ(a.y, first.y);
    EXPECT_EQ(b.x, last.x);
    EXPECT_EQ(b.y, last.y);
    V3 mid{0, 0, 0};
    const double t = 0.5 * (s->StartParam() + s->EndParam());
    s->PointAt(mid, t);
    EXPECT_EQ(SegPointAt(*s, t), mid);
    EXPECT_NEAR(std::hypot(mid.x - 1000.1, mid.y + 700.3), 2.7, 1e-9);
  }
}

}  // namespace
