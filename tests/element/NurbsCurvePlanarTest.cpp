// Points of an element in plane coordinates.
#include <gtest/gtest.h>

#include "CurveFixture.h"
#include "geom/CSys.h"

namespace {

using namespace curvefix;

// Three lines have six ends but only three distinct points, so each joint, including the one that
// closes the loop, must give one entry. The null frame drops z: (2, 0, 6) gives (2, 0) and (2, 3,
// 7) gives (2, 3).
TEST(NurbsCurvePlanarPoints, SharedEndsOnceInEachPlane) {
  auto m = Model({{0, 0, 5}, {2, 0, 6}, {2, 3, 7}});
  auto c = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 0)}, true);
  DynamicArray<Vec2<double>> out;
  NurbsCurve::PlanarPoints(*c, out, static_cast<const CSys<double>*>(nullptr));
  ASSERT_EQ(out.GetCount(), 3);
  EXPECT_EQ(out[1].x, 2);
  EXPECT_EQ(out[2].y, 3);

  // Appends; a frame measures from its origin.
  const CSys<double> frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0});
  // The first three entries stay, so the new ones start at 3. Measured from (1, 1, 0), the point
  // (0, 0, 5) gives x = -1 and (2, 3, 7) gives y = 2.
  NurbsCurve::PlanarPoints(*c, out, &frame);
  ASSERT_EQ(out.GetCount(), 6);
  EXPECT_EQ(out[3].x, -1);
  EXPECT_EQ(out[5].y, 2);

  out.Clear();
  NurbsCurve::PlanarPoints(*c, out, AxisPlane{0});
  ASSERT_EQ(out.GetCount(), 3);
  // Plane 0 takes z as the first coordinate and y as the second, so (2, 3, 7) gives (7, 3).
  EXPECT_EQ(out[2].x, 7);
  EXPECT_EQ(out[2].y, 3);
}

}  // namespace

#include "QuadFixture.h"

namespace {

TEST(ElementIsPlanar, CurvesAndFacesThatNameAPlane) {
  auto m = curvefix::Model({{0, 0, 5}, {2, 0, 6}, {2, 3, 7}, {4, 0, 7}, {0, 0, 0}, {0, 0, 9}});
  struct Row {
    const char* what;
    std::unique_ptr<Element> e;
    bool planar;
  };
  using curvefix::Curve;
  using curvefix::Line;
  // The collinear row runs through z = 0, 5 and 9 on one axis: two segments, yet no single plane.
  Row rows[] = {
      {"closed triangle", Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 0)}, true), true},
      {"one line", Curve(*m, {Line(*m, 0, 1)}, false), false},
      {"collinear lines", Curve(*m, {Line(*m, 4, 0), Line(*m, 0, 5)}, false), false},
      {"no segment", std::make_unique<NurbsCurve>(m.get()), false},
      {"quad", quadfix::FreeQuad(m.get(), {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), true},
  };
  for (const Row& r : rows) EXPECT_EQ(r.e->IsPlanar(), r.planar) << r.what;
}

}  // namespace
