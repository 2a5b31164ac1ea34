#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/IsoFit.h"
#include "geom/NSeg3.h"
#include "geom/SplineFixture.h"

using NSeg = NSeg3<double>;

namespace {

std::unique_ptr<BSeg3<double>> Cubic() {
  Spline s("c", 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
           {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 1}, {4, 1, 0}});
  return MakeBSeg(s);
}

// Closed cubic through six points, its range moved to [1, 4] so that a
// wrap into [0, period) would leave it.
std::unique_ptr<NSeg> ClosedOffZero() {
  DynamicArray<Vec3<double>> pts;
  for (V3 p : std::vector<V3>{{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {2, 4, 1}, {0, 4, 0}, {-1, 2, 1}})
    pts.Add(p);
  std::unique_ptr<NSeg> s(NSeg::FromPoints(pts, nullptr, 3, true));
  s->knots.SetRange(true, 1, 4);
  s->UpdateBounds();
  return s;
}

double MaxPointMove(const Seg3<double>& a, const Seg3<double>& b) {
  double worst = 0;
  for (int i = 0; i < a.GetPointCount(); ++i) {
    V3 p, q;
    a.GetControlPoint(p, i);
    b.GetControlPoint(q, i);
    worst = std::fmax(worst, Length(p - q));
  }
  return worst;
}

}  // namespace

TEST(IsoFit, PointsOnTheTemplateMoveNothing) {
  auto c = Cubic();
  VectorArray<Vec3<double>> pts;
  for (int i = 0; i < c->GetPointCount(); ++i) pts.Add(At(*c, c->PeakParam(i)));
  std::unique_ptr<Seg3<double>> fit(Seg3<double>::FitToPoints(*c, pts, nullptr));
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->GetKind(), c->GetKind());
  EXPECT_EQ(MaxPointMove(*fit, *c), 0);
  // The copy is free of model points.
  EXPECT_EQ(fit->GetPointIndex(0), -1);
}

TEST(IsoFit, ShiftedTargetsShiftTheCurve) {
  // Every direction the same: the rows are the partition of unity, so every
  // control point moves by the common distance.
  auto c = Cubic();
  VectorArray<Vec3<double>> pts;
  DynamicArray<double> params;
  for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
    pts.Add(At(*c, t) + V3{0, 0, 0.75});
    params.Add(t);
  }
  std::unique_ptr<Seg3<double>> fit(Seg3<double>::FitToPoints(*c, pts, &params));
  ASSERT_NE(fit, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_LT(Length(At(*fit, params[i]) - pts[i]), 1e-12) << i;
  EXPECT_TRUE(fit->box.IsValid());
  EXPECT_NEAR(fit->box.min.z, c->box.min.z + 0.75, 1e-12);
  // Out-of-range parameters of an open template are clamped to its ends.
  params[0] = -3;
  params[4] = 7;
  std::unique_ptr<Seg3<double>> clamped(Seg3<double>::FitToPoints(*c, pts, &params));
  ASSERT_NE(clamped, nullptr);
  EXPECT_LT(MaxPointMove(*clamped, *fit), 1e-12);
  // A parameter list shorter than the points is refused.
  params.SetCount(3);
  EXPECT_EQ(Seg3<double>::FitToPoints(*c, pts, &params), nullptr);
}

TEST(IsoFit, ControlPointKFollowsSampleKModN) {
  // Two samples whose directions are at right angles: control points 0, 2
  // and 4 move along the first only, 1 and 3 along the second only.
  auto c = Cubic();
  DynamicArray<OIso<double>> o;
  o.Add({0.5, 0.25, At(*c, 0.25), {0, 0, 1}});
  o.Add({0.25, 0.75, At(*c, 0.75), {1, 0, 0}});
  auto moved = Cubic();
  NSeg::FitIso(*moved, o);
  for (int k = 0; k < 5; ++k) {
    V3 p, q;
    c->GetControlPoint(p, k);
    moved->GetControlPoint(q, k);
    const V3 d = q - p;
    const V3 off = d - Dot(d, o[k % 2].dir) * o[k % 2].dir;
    EXPECT_EQ(Length(off), 0) << k;
    EXPECT_NE(Length(d), 0) << k;
  }
}

TEST(IsoFit, NoSampleMovesNothing) {
  auto c = Cubic();
  DynamicArray<OIso<double>> none;
  NSeg::FitIso(*c, none);
  EXPECT_EQ(MaxPointMove(*c, *Cubic()), 0);
  VectorArray<Vec3<double>> pts;
  std::unique_ptr<Seg3<double>> fit(Seg3<double>::FitToPoints(*c, pts, nullptr));
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(MaxPointMove(*fit, *c), 0);
}

TEST(IsoFit, PeriodicParametersWrapIntoTheRange) {
  // Parameters one period past the range name the points inside it; a wrap
  // into [0, period) would sample the curve at the wrong place and move it.
  auto c = ClosedOffZero();
  ASSERT_EQ(c->StartParam(), 1);
  ASSERT_EQ(c->EndParam(), 4);
  VectorArray<Vec3<double>> pts;
  DynamicArray<double> params;
  for (double t : {1.25, 1.5, 2.0, 2.5, 3.0, 3.5}) {
    pts.Add(At(*c, t));
    params.Add(t + 3);
  }
  std::unique_ptr<Seg3<double>> fit(Seg3<double>::FitToPoints(*c, pts, &params));
  ASSERT_NE(fit, nullptr);
  EXPECT_LT(MaxPointMove(*fit, *c), 1e-12);
}

TEST(IsoFit, BuffersOnlyGrow) {
  SSlave<SMBuff<IsoFit>> hold = IsoFit::Take();
  IsoFit& fit = hold->buffer;
  ASSERT_TRUE(fit.Prepare(6));
  const int rows = fit.a.GetRowCapacity(), cols = fit.a.GetColumnCapacity();
  ASSERT_TRUE(fit.Prepare(2));
  EXPECT_EQ(fit.a.GetRowCount(), 2);
  EXPECT_EQ(fit.a.GetColumnCount(), 2);
  EXPECT_EQ(fit.a.GetRowCapacity(), rows);
  EXPECT_EQ(fit.a.GetColumnCapacity(), cols);
  EXPECT_GE(fit.x.GetCapacity(), 6);
}
