// Meeting points of a curve with a line or another curve: the count does
// not depend on the order of the two, and a touch is one meeting point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/SegCutEdg.h"

namespace {

using V3 = Vec3<double>;
using SegPtr = std::unique_ptr<Seg3<double>>;

SegPtr Curve(int degree, const std::vector<double>& knots, const std::vector<V3>& points) {
  auto b = std::make_unique<BSeg3<double>>();
  b->SetPointCount(static_cast<int>(points.size()));
  for (int i = 0; i < b->GetPointCount(); ++i) b->points[i].SetFree(points[i]);
  b->knots.Clear();
  for (double k : knots) b->knots.Add(k);
  b->knots.degree = degree;
  b->UpdateBounds();
  return b;
}

// Meeting points found with a first, on fresh edges.
int Meetings(Seg3<double>& a, Seg3<double>& b, double tol) {
  SegCutEdg<double> ea(&a), eb(&b);
  NewPntCnt counter;
  const int n = ea.Intersect(counter, eb, tol);
  EXPECT_EQ(ea.cuts.GetCount(), n);
  EXPECT_EQ(eb.cuts.GetCount(), n);
  return n;
}

}  // namespace

TEST(CurveCut, ShortLinesAcrossALongCurveInBothOrders) {
  // A gentle wave over 11 units, crossed at 200 places by lines of length
  // 0.2 at up to 60 degrees from its normal.
  std::vector<V3> wave;
  for (int i = 0; i < 12; ++i) wave.push_back({double(i), std::sin(i * 0.7), 0});
  BKnot<double> k;
  k.Init(3, false, 12);
  SegPtr curve = Curve(3, {k.begin(), k.end()}, wave);
  int curveFirst = 0, lineFirst = 0;
  for (int i = 0; i < 200; ++i) {
    const double t = (i + 0.5) / 200, angle = (i % 7 - 3) * 0.35;
    PntVec<double> pv;
    curve->PointDerivAt(pv, t);
    const V3 d = Unit(pv.v), n{-d.y, d.x, 0};
    const V3 dir = n * std::cos(angle) + d * std::sin(angle);
    LSeg3<double> line(pv.p - dir * 0.07, pv.p + dir * 0.13);
    curveFirst += Meetings(*curve, line, 1e-7) == 1 ? 0 : 1;
    lineFirst += Meetings(line, *curve, 1e-7) == 1 ? 0 : 1;
  }
  EXPECT_EQ(curveFirst, 0);
  EXPECT_EQ(lineFirst, 0);
}

TEST(CurveCut, ATouchIsOneMeetingPoint) {
  const std::vector<double> bezier2{0, 0, 0, 1, 1, 1};
  // Parabolas with their vertex at the origin, opening up and down.
  SegPtr cup = Curve(2, bezier2, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}});
  SegPtr cap = Curve(2, bezier2, {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}});
  // A cubic that touches the line y = 0 at x = 0.5 and stays above it.
  SegPtr bump = Curve(3, {0, 0, 0, 0, 1, 1, 1, 1},
                      {{0, 1, 0}, {0.4, -1.0 / 3, 0}, {0.6, -1.0 / 3, 0}, {1, 1, 0}});
  LSeg3<double> floor({-2, 0, 0}, {2, 0, 0});
  for (double tol : {1e-8, 1e-7, 1e-6, 1e-5, 1e-4}) {
    EXPECT_EQ(Meetings(*cup, floor, tol), 1) << tol;
    EXPECT_EQ(Meetings(floor, *cup, tol), 1) << tol;
    EXPECT_EQ(Meetings(*cup, *cap, tol), 1) << tol;
    EXPECT_EQ(Meetings(*cap, *cup, tol), 1) << tol;
    EXPECT_EQ(Meetings(*bump, floor, tol), 1) << tol;
  }
}
