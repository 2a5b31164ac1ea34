// The surface's constructions: the grid routines' results taken over with
// the box of the new control grid.
#include <gtest/gtest.h>

#include <cmath>

#include "SegmentFixture.h"
#include "surface/BezierSurface.h"

namespace {

using namespace segtest;

// Within the box up to the rounding of the basis sums.
bool InBox(const Box3<double>& b, const V3& p) {
  // An absolute slack: it suits the coordinates of 0 to 3 used here, whose rounding errors are far
  // smaller, but would be too tight for very large models.
  const double e = 1e-12;
  return b.min.x - e <= p.x && p.x <= b.max.x + e && b.min.y - e <= p.y && p.y <= b.max.y + e &&
         b.min.z - e <= p.z && p.z <= b.max.z + e;
}

// The middle section is at z = 1 and the spacing in y is uneven (1, then 2), so the surface rises
// above z = 1 between sections. A box of the sections alone would end at 1 and fail the samples
// there; the control grid's box encloses them.
TEST(SurfaceConstruction, LoftBoxHoldsTheSurfaceWhereItBulgesPastItsSections) {
  Segs sections;
  for (const auto& [y, z] : std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {3, 0}})
    sections.Append(Line({0, y, z}, {1, y, z}));
  BezierSurface s;
  ASSERT_TRUE(s.LoftSections(sections, false, nullptr, nullptr));
  ASSERT_TRUE(s.box.valid);
  double top = -INFINITY;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      V3 p{0, 0, 0};
      // Dividing by 20 takes both parameter ranges to be 0 to 1, ends included.
      s.PointAt(p, i / 20.0, j / 20.0);
      top = std::max(top, p.z);
      EXPECT_TRUE(InBox(s.box, p)) << i << "," << j;
    }
  EXPECT_GT(top, 1.01);  // above every section
}

TEST(SurfaceConstruction, RefusalsLeaveTheSurfaceAsItWas) {
  BezierSurface s;
  Segs one;
  one.Append(Line({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(s.LoftSections(one, false, nullptr, nullptr));
  EXPECT_FALSE(s.BuildFromBoundaries(one, one));
  EXPECT_FALSE(s.BuildFromCurveLists(one, one));
  DynamicGrid<V3> crossings;
  EXPECT_FALSE(s.BuildFromNetwork(one, one, crossings, true, 1e-9));
  EXPECT_EQ(s.GetPointCountU(), 0);
  EXPECT_FALSE(s.box.valid);
}

TEST(SurfaceConstruction, SquareFromBoundariesListsAndNetwork) {
  const V3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{1, 1, 0};
  auto pair = [](Seg3<double>* p, Seg3<double>* q) {
    Segs s;
    s.Append(p);
    s.Append(q);
    return s;
  };
  Segs alongU = pair(Line(a, b), Line(c, d)), alongV = pair(Line(a, c), Line(b, d));
  BezierSurface boundaries, lists, network;
  ASSERT_TRUE(boundaries.BuildFromBoundaries(alongU, alongV));
  ASSERT_TRUE(lists.BuildFromCurveLists(alongU, alongV));
  DynamicGrid<V3> crossings;
  ASSERT_TRUE(crossings.SetSize(2, 2));
  // The first index picks the curve of alongV, the second the curve of alongU: (0, 1) is where a-c
  // meets c-d, which is c. Swapping them would exchange b and c.
  crossings(0, 0) = a;
  crossings(0, 1) = c;
  crossings(1, 0) = b;
  crossings(1, 1) = d;
  ASSERT_TRUE(network.BuildFromNetwork(alongU, alongV, crossings, false, 1e-9));
  for (const BezierSurface* s : {&boundaries, &lists, &network}) {
    EXPECT_EQ(s->GetPointCountU(), 2);
    EXPECT_EQ(s->GetPointCountV(), 2);
    EXPECT_TRUE(s->box.valid);
    // The square is flat, so its box has no height in z and must still count as valid.
    EXPECT_EQ(s->box.min, (V3{0, 0, 0}));
    EXPECT_EQ(s->box.max, (V3{1, 1, 0}));
  }
}

}  // namespace
