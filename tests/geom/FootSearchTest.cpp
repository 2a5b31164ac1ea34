// Global foot searches against a dense scan of the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geom/BSeg3.h"

namespace {

using V3 = Vec3<double>;
using Foot = Seg3<double>::Foot;

struct FootCase {
  int degree;
  std::vector<double> knots;
  std::vector<V3> points;
  V3 query;
};

void Curve(BSeg3<double>& seg, const FootCase& c) {
  seg.SetPointCount(static_cast<int>(c.points.size()));
  for (int i = 0; i < seg.GetPointCount(); ++i) seg.points[i].SetFree(c.points[i]);
  seg.knots.Clear();
  for (double k : c.knots) seg.knots.Add(k);
  seg.knots.degree = c.degree;
  seg.UpdateBounds();
}

// Smallest distance over 20001 samples, measured by `dist`.
template <class D>
double Scan(const Seg3<double>& seg, D dist) {
  double best = 1e300;
  for (int i = 0; i <= 20000; ++i) {
    V3 p;
    seg.PointAt(p, seg.StartParam() + (seg.EndParam() - seg.StartParam()) * i / 20000);
    best = std::min(best, dist(p));
  }
  return best;
}

// Curves with a repeated inner knot, whose zero-length span collapses at
// once; each query's nearest point lies on the far side of it.
const std::vector<FootCase>& Cases() {
  static const std::vector<FootCase> cases = {
      {2,
       {0, 0, 0, 0.6233, 0.6233, 1, 1, 1},
       {{-1.9, 3.35, -1.21},
        {5.63, 3.69, 4.73},
        {-0.21, 9.08, -6.93},
        {2.98, 1.15, 7.37},
        {-7.13, -1.04, 3.18}},
       {3.23, 6.77, 0.65}},
      {2,
       {0, 0, 0, 0.2489, 0.2489, 0.778, 1, 1, 1},
       {{0.52, 8.73, -7.64},
        {5.93, -6.75, -8.8},
        {6.26, 7.01, 2.65},
        {-6.33, 5.73, 7.36},
        {6.03, 3.03, 9.36},
        {-2.69, -7.81, -2.25}},
       {8.28, 9.59, -8.64}},
      {3,
       {0, 0, 0, 0, 0.3465, 0.3465, 0.8323, 0.9161, 1, 1, 1, 1},
       {{6.25, -3.5, -9.35},
        {5.86, -7.83, -4.68},
        {-9.31, 1.98, -7.6},
        {-1.57, -5.39, 3.36},
        {-1.61, 7.85, -4.73},
        {1.57, -8.05, 2.2},
        {-2.84, 7.35, -3.63},
        {6.63, 8.96, 3.96}},
       {-0.33, -4.87, -8.91}},
      {3,
       {0, 0, 0, 0, 0.3496, 0.3496, 1, 1, 1, 1},
       {{-8.03, -8.1, -8.32},
        {-2.02, -0.41, 0.62},
        {2.28, -7.29, -8.46},
        {-7.69, 2.99, 5.35},
        {-8, 5.66, -1.56},
        {0.95, -2.05, 2.75}},
       {6.06, -8.51, 0.48}},
      {2,
       {0, 0, 0, 0.3923, 0.3923, 0.9019, 0.9825, 1, 1, 1},
       {{8.92, -5.44, 3},
        {-1.93, -7.52, 7.69},
        {8.57, -9.86, -4},
        {2.91, 0.24, 0.9},
        {5.35, 5.28, 6.08},
        {-7.22, 3.62, 8.98},
        {-6.74, -4.42, -2.36}},
       {7.97, -4.4, 3.66}},
      {3,
       {0, 0, 0, 0, 0.3215, 0.3215, 0.8817, 1, 1, 1, 1},
       {{-7.41, 8.74, 3.75},
        {1.46, -6.46, -5.88},
        {-9.87, 9.66, -4.81},
        {5.93, -9.06, 2.18},
        {-0.35, 2.54, 7.68},
        {2.27, 0.13, 0.55},
        {-3.38, -6.08, 0.73}},
       {1.11, 7.04, -0.04}},
  };
  return cases;
}

}  // namespace

TEST(FootSearch, GlobalSearchesFindTheNearestPoint) {
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    const FootCase& c = Cases()[i];
    BSeg3<double> seg;
    Curve(seg, c);
    const double nearest = Scan(seg, [&](const V3& p) { return Length(p - c.query); });
    Foot f = Foot::Fresh();
    ASSERT_TRUE(seg.FootPoint(f, c.query, 100.0, 1e-10)) << i;
    EXPECT_NEAR(f.dist, nearest, 1e-6) << i;
    EXPECT_NEAR(Length(f.point - c.query), f.dist, 1e-12) << i;
    // In the XY view: the in-plane distance.
    auto inPlane = [&](const V3& p) { return std::hypot(p.x - c.query.x, p.y - c.query.y); };
    Foot v = Foot::Fresh();
    ASSERT_TRUE(seg.FootPointView(v, c.query, 2, 100.0, 1e-10)) << i;
    EXPECT_NEAR(v.dist, Scan(seg, inPlane), 1e-6) << i;
  }
}

// Spans are left out when their control points all lie farther than a point
// found: a rational curve (a heavy weight pulls it to one control point)
// and a periodic one still give the nearest point of a dense scan.
TEST(FootSearch, KindsAgainstAScan) {
  std::vector<V3> pts;
  for (int i = 0; i < 9; ++i) pts.push_back({i * 1.0, (i % 3) * 2.0 - 2, (i % 2) * 1.5});
  BSeg3<double> open;
  Curve(open, {3, {}, pts, {}});
  open.knots.Init(3, false, 9);
  std::unique_ptr<Seg3<double>> rational(Seg3<double>::CopyAsKind(open, 2, 0));
  rational->SetPointWeight(4, 20);
  rational->SetPointWeight(6, 0.1);
  rational->UpdateBounds();
  BSeg3<double> closed;
  Curve(closed, {2, {}, pts, {}});
  closed.knots.Init(2, true, 9);
  closed.points[7].SetFree(pts[0]);
  closed.points[8].SetFree(pts[1]);
  closed.UpdateBounds();
  const std::vector<const Seg3<double>*> kinds{&open, rational.get(), &closed};
  for (const Seg3<double>* seg : kinds) {
    for (int i = 0; i < 12; ++i) {
      const V3 q{i * 0.77 - 0.5, std::sin(i * 1.7) * 3, std::cos(i * 0.9) * 2};
      Foot f = Foot::Fresh();
      ASSERT_TRUE(seg->FootPoint(f, q, 100.0, 1e-10)) << i;
      EXPECT_NEAR(f.dist, Scan(*seg, [&](const V3& p) { return Length(p - q); }), 1e-6) << i;
    }
  }
}

// The plane search runs the same brackets: past the zero-length span it
// reaches the crossing nearest to the plane's origin.
TEST(FootSearch, PlaneCrossingPastARepeatedKnot) {
  const std::vector<FootCase> cases = {
      {3,
       {0, 0, 0, 0, 0.0816, 0.0816, 0.561, 0.8477, 1, 1, 1, 1},
       {{8.4, -8.1, -1.88},
        {0.77, 2.99, -3.8},
        {6.83, -0.07, 4.07},
        {3.58, 2.47, 9.96},
        {-6.81, 6.39, -3.95},
        {-7.88, -4.27, 4.27},
        {-5.23, 3.95, -9.49},
        {8.57, -2.74, 6}},
       {4.39, 2.05, 0}},
      {3,
       {0, 0, 0, 0, 0.0862, 0.0862, 0.3427, 0.8555, 1, 1, 1, 1},
       {{-9.88, -8.98, 9.11},
        {5.64, 0.8, 9.95},
        {7.78, -8.34, -5.59},
        {7.02, 7.68, -0.38},
        {-5.46, 5.35, -8.78},
        {-6.62, -3.94, -9.26},
        {9.97, 2.71, -1.49},
        {-1.47, 0.47, 4.8}},
       {6.54, -1.13, 0}},
      {2,
       {0, 0, 0, 0.0276, 0.0276, 1, 1, 1},
       {{-7.94, -0.78, -2.45},
        {2.36, 7.78, 4.06},
        {-9.12, -6.88, -7.57},
        {4.24, -2.5, 1.28},
        {8.61, 5.27, -0.58}},
       {-9.12, 0.25, 0}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    BSeg3<double> seg;
    Curve(seg, cases[i]);
    const V3 o = cases[i].query;
    // Crossings of x = o.x by sign change; the one nearest to o.
    double nearest = 1e300;
    V3 prev;
    seg.PointAt(prev, 0);
    for (int k = 1; k <= 20000; ++k) {
      V3 p;
      seg.PointAt(p, k / 20000.0);
      if ((p.x - o.x) * (prev.x - o.x) <= 0) nearest = std::min(nearest, Length(p - o));
      prev = p;
    }
    Foot f = Foot::Fresh();
    ASSERT_TRUE(seg.PlaneCrossing(f, BRay3<double>{o, {1, 0, 0}}, 100.0, 1e-10)) << i;
    EXPECT_LE(f.dist, 1e-9) << i;
    EXPECT_NEAR(f.point.x, o.x, 1e-9) << i;
    EXPECT_NEAR(Length(f.point - o), nearest, 1e-2) << i;
  }
}
