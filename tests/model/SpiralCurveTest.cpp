// The arc tool's spiral: sample counts by the sweep, the samples of the
// spiral law (computed here), the ends, the box, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "element/CurveHelpers.h"
#include "element/NurbsCurve.h"
#include "model/SpiralCurve.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

V3 At(const Seg3<double>& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}
V3 Ctrl(const Seg3<double>& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}
double Dist(const V3& a, const V3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The spiral law over `samples` points, written out from its definition.
CurvePoints LawSamples(double r0, double r1, double sweep, double h, int samples) {
  CurvePoints out;
  const int m = samples - 1;
  for (int i = 0; i <= m; ++i) {
    const double t = double(i) / m, r = r0 + (r1 - r0) * i / m;
    out.Add(V3{std::cos(sweep * i / m) * r, std::sin(sweep * i / m) * r, h * t});
  }
  return out;
}

struct SpiralCase {
  const char* what;
  double r0, r1, sweep, h;
  int samples, controls;
};

TEST(SpiralCurve, SamplesTheSpiralLawByWholeQuarterTurns) {
  const SpiralCase cases[] = {
      {"100 degrees: one whole quarter, n = 8", 1, 1, 100 * kDeg, 0, 17, 9},
      {"89 degrees: no whole quarter", 2, 2, 89 * kDeg, 0, 9, 5},
      {"just short of a quarter, whole in single precision", 1, 1, kPi / 2 * (1 - 1e-9), 0, 17,
       9},
      {"flat spiral to the centre over 450 degrees", 2, 0, 450 * kDeg, 0, 49, 25},
      {"clockwise spring", 1.5, 1.5, -270 * kDeg, 3, 33, 17},
      {"one full turn", 1, 0.5, 2 * kPi, 0, 41, 21},
  };
  for (const SpiralCase& c : cases) {
    std::unique_ptr<NurbsCurve> curve(MakeSpiralCurve(nullptr, c.r0, c.r1, c.sweep, c.h));
    ASSERT_NE(curve, nullptr) << c.what;
    EXPECT_FALSE(curve->IsClosed()) << c.what;
    ASSERT_EQ(curve->GetSegmentCount(), 1) << c.what;
    const Seg3<double>& seg = *curve->GetSegments()[0];
    EXPECT_EQ(seg.GetKind(), 2) << c.what;
    BKnot<double> k;
    seg.GetKnotVector(k);
    EXPECT_EQ(k.degree, 3) << c.what;
    ASSERT_EQ(seg.GetPointCount(), c.controls) << c.what;
    // The same least-squares fit over the law's samples gives the same
    // control points: the curve was fitted to exactly those samples.
    const CurvePoints law = LawSamples(c.r0, c.r1, c.sweep, c.h, c.samples);
    BKnot<double> refKnots;
    ObjectArray<PntPw4<double>> refCtrl;
    DynamicArray<double> params;
    ASSERT_TRUE(FitCurveLeastSquares(law, 3, c.controls - 1, refKnots, refCtrl, params));
    for (int i = 0; i < c.controls; ++i)
      EXPECT_LT(Dist(Ctrl(seg, i), refCtrl[i].Pos()), 1e-9) << c.what << " control " << i;
    // Ends exact; in between the curve keeps to the law's radius and height.
    EXPECT_LT(Dist(At(seg, seg.StartParam()), V3{c.r0, 0, 0}), 1e-12) << c.what;
    const V3 end{std::cos(c.sweep) * c.r1, std::sin(c.sweep) * c.r1, c.h};
    EXPECT_LT(Dist(At(seg, seg.EndParam()), end), 1e-12) << c.what;
    for (int i = 0; i < c.samples; ++i) {
      const V3 p = At(seg, params[i]);
      EXPECT_LT(Dist(p, law[i]), 2e-3 * c.r0) << c.what << " sample " << i;
    }
  }
}

TEST(SpiralCurve, BoxHoldsTheWholeCurveWhereItBulgesPastTheSamples) {
  // Nine samples over 89 degrees: the fit swings outside the samples' box,
  // which a box taken from the samples would cut off.
  std::unique_ptr<NurbsCurve> curve(MakeSpiralCurve(nullptr, 2, 2, 89 * kDeg, 0));
  ASSERT_NE(curve, nullptr);
  const Seg3<double>& seg = *curve->GetSegments()[0];
  const CurvePoints law = LawSamples(2, 2, 89 * kDeg, 0, 9);
  Box3<double> samples;
  for (const V3& p : law) samples.Add(p);
  const Box3<double>& box = curve->box;
  bool outsideSamples = false;
  constexpr int kSteps = 2000;
  for (int j = 0; j <= kSteps; ++j) {
    const double t = seg.StartParam() + (seg.EndParam() - seg.StartParam()) * j / kSteps;
    const V3 p = At(seg, t);
    EXPECT_TRUE(p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
                p.z >= box.min.z && p.z <= box.max.z)
        << j;
    outsideSamples = outsideSamples || p.x > samples.max.x || p.y > samples.max.y ||
                     p.x < samples.min.x || p.y < samples.min.y;
  }
  EXPECT_TRUE(outsideSamples);
}

TEST(SpiralCurve, RefusesWhatMakesNoSpiral) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double r0, r1, sweep, h;
  } cases[] = {
      {"start radius below 1e-10", 9e-11, 1, kPi, 0},
      {"negative start radius", -1, 1, kPi, 0},
      {"sweep below 1e-10", 1, 1, 9e-11, 0},
      {"negative sweep below 1e-10", 1, 1, -9e-11, 0},
      {"sweep not a number", 1, 1, nan, 0},
      {"infinite sweep", 1, 1, inf, 0},
      {"huge sweep", 1, 1, 1e300, 0},
      {"past ten thousand turns", 1, 1, 10001 * 2 * kPi, 0},
      {"end radius not a number", 1, nan, kPi, 0},
      {"infinite height", 1, 1, kPi, inf},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::unique_ptr<NurbsCurve>(MakeSpiralCurve(nullptr, c.r0, c.r1, c.sweep, c.h)),
              nullptr)
        << c.what;
  // The smallest accepted measures still make a curve.
  EXPECT_NE(std::unique_ptr<NurbsCurve>(MakeSpiralCurve(nullptr, 1e-10, 0, 1e-10, 0)), nullptr);
}

}  // namespace
