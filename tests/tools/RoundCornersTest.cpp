#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "ops/Pt0ParamSel.h"
#include "tools/RoundWraps.h"

namespace {

using curvefix::Cubic;
using curvefix::Line;

constexpr double kPi = std::numbers::pi;
// One degree, the default threshold.
constexpr double kDegree = kPi / 180;

// The (element, segment) of every corner, in order; each corner's value v.
std::vector<std::pair<std::int32_t, std::int32_t>> Corners(const Pt0ParamSel& sel, double v) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (const PtParam& c : sel.corners) {
    EXPECT_EQ(c.loop, 0);
    EXPECT_EQ(c.point, 0);
    EXPECT_EQ(c.value, v);
    out.emplace_back(c.element, c.segment);
  }
  return out;
}

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(CornerAngle, MeasuredBetweenTheEndAndStartTangentsOfTheJunction) {
  // 0 (0,0), 1 (1,0), 2 (2,0), 3 (1,1), 4 (0,0) again elsewhere: lines and
  // a cubic whose end runs along +x though it starts upwards.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0, 0}});
  const struct Case {
    const char* what;
    std::vector<Seg3<double>*> segs;
    double angle;
  } cases[] = {
      {"straight on", {Line(*m, 0, 1), Line(*m, 1, 2)}, 0},
      {"square corner", {Line(*m, 0, 1), Line(*m, 1, 3)}, kPi / 2},
      {"reversal", {Line(*m, 0, 1), Line(*m, 1, 0)}, kPi},
      {"zero tangent", {Line(*m, 0, 1), Line(*m, 1, 1)}, kPi},
      {"curved end tangent", {Cubic(*m, 4, 3, 5, 1), Line(*m, 1, 2)}, 0},
  };
  for (const Case& c : cases) {
    Container<Seg3<double>> list;
    for (Seg3<double>* s : c.segs) list.Append(s);
    NurbsCurve curve(m.get(), list, false);
    EXPECT_NEAR(CornerAngle(curve, 0, 1), c.angle, 1e-12) << c.what;
  }
}

TEST(RoundCorners, WholeCurvesTakeTheirCornersAtOrAboveTheThreshold) {
  // Square 0-1-2-3 closed; open 4-5-6-7 with a collinear joint at 5 and a
  // bend at 6; one periodic segment over 8-11.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 5, 0}, {1, 5, 0}, {2, 5, 0}, {3, 6, 0},
                            {10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}});
  Nurbs& n = *m;
  n.elements.Append(
      curvefix::Curve(n, {Line(n, 0, 1), Line(n, 1, 2), Line(n, 2, 3), Line(n, 3, 0)}, true)
          .release());
  n.elements.Append(
      curvefix::Curve(n, {Line(n, 4, 5), Line(n, 5, 6), Line(n, 6, 7)}, false).release());
  n.elements.Append(curvefix::Curve(n, {curvefix::PeriodicCubic(n, {8, 9, 10, 11})}, true).release());
  const struct Case {
    const char* what;
    double threshold;
    std::int32_t element;
    Pairs corners;
  } cases[] = {
      {"closed square, its closing corner first", kDegree, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"open: the bend only, never the ends", kDegree, 1, {{1, 2}}},
      {"threshold 0: every inner junction", 0, 1, {{1, 1}, {1, 2}}},
      {"above a right angle: none", kPi / 2 + 1e-9, 0, {}},
      {"one periodic segment: none", 0, 2, {}},
      {"no such element", 0, 7, {}},
      {"negative element", 0, -1, {}},
  };
  for (const Case& c : cases) {
    Pt0ParamSel sel;
    RoundWraps::AddCurveCorners(c.threshold, 0.2, sel, n, c.element, 4);
    EXPECT_EQ(Corners(sel, 0.2), c.corners) << c.what;
  }
  Pt0ParamSel sel;
  for (std::int32_t s : {-1, 0, 1, 2, 3, 4}) RoundWraps::AddCorner(kDegree, 1, sel, n, 1, s, 1);
  EXPECT_EQ(Corners(sel, 1), (Pairs{{1, 2}}));
}

TEST(RoundCorners, PointsAndEdgesGiveTheirCornersByAscendingPoint) {
  // A closed square 0-1-2-3 and an open polyline 4-2-5 through its corner
  // 2, bending there.
  auto m = curvefix::Model(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {1, 3, 0}});
  Nurbs& n = *m;
  n.elements.Append(
      curvefix::Curve(n, {Line(n, 0, 1), Line(n, 1, 2), Line(n, 2, 3), Line(n, 3, 0)}, true)
          .release());
  n.elements.Append(curvefix::Curve(n, {Line(n, 4, 2), Line(n, 2, 5)}, false).release());

  DynamicArray<std::int32_t> points;
  for (std::int32_t p : {3, 2, 4, 0, -1, 99}) points.Add(p);
  Pt0ParamSel sel;
  RoundWraps::AddPointCorners(kDegree, 0.5, sel, n, points);
  // Point 0 starts segment 0 of the square, 2 its segment 2 and the
  // polyline's segment 1, 3 the square's segment 3; 4 is an open end.
  const Pairs byPoint = Corners(sel, 0.5);
  ASSERT_EQ(byPoint.size(), 4u);
  EXPECT_EQ(byPoint[0], (std::pair<std::int32_t, std::int32_t>{0, 0}));
  const Pairs atTwo(byPoint.begin() + 1, byPoint.begin() + 3);
  EXPECT_TRUE(atTwo == (Pairs{{0, 2}, {1, 1}}) || atTwo == (Pairs{{1, 1}, {0, 2}}));
  EXPECT_EQ(byPoint[3], (std::pair<std::int32_t, std::int32_t>{0, 3}));

  // Edges: 1-2 and 2-3 of the square meet at 2; 0-1 alone touches 0.
  DynamicArray<EdgTopo> edges;
  for (const EdgTopo& e : {EdgTopo{0, 0, 1}, EdgTopo{0, 0, 2}, EdgTopo{0, 0, 0},
                           EdgTopo{5, 0, 0}, EdgTopo{0, 2, 0}})
    edges.Add(e);
  Pt0ParamSel fromEdges;
  RoundWraps::AddEdgeCorners(kDegree, 0.5, fromEdges, n, edges);
  // 1 is touched by 0-1 and 1-2; 2 by 1-2 and 2-3.
  const Pairs got = Corners(fromEdges, 0.5);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::pair<std::int32_t, std::int32_t>{0, 1}));
}

}  // namespace
