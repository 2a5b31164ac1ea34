// Foot points, curvature and tangent turn of one 3D segment, and the screen
// rectangle of a box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/Box3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/RecordingVpt.h"
#include "geom/SegFixture.h"
#include "geom/SegQuery.h"

namespace {

using V3 = Vec3<double>;
using Foot = CurFootPnt<double, V3>;
using Feet = DynamicArray<Foot>;

// A wave along x, two spans: several perpendicular feet from the axis.
void Wave(BSeg3<double>& seg, double lift = 0) {
  FillSeg(seg, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
          {{0, lift, 0}, {1, 2, 0}, {2, -2, 0}, {3, 2, 0.5}, {4, lift, 0}});
}

// The nearest-point strategy that records what it is asked.
struct SpyApprox : VecApprox<double, V3> {
  SpyApprox(const V3& q, double d) : VecApprox<double, V3>(q, d) {}
  void TestPiece(Feet& out, const V3& a, const V3& b) override {
    pieces.push_back({a, b});
    VecApprox<double, V3>::TestPiece(out, a, b);
  }
  void CollectLeaves(DynamicArray<IdT<double>>& out, const Tree& root) const override {
    ++leafWalks;
    VecApprox<double, V3>::CollectLeaves(out, root);
  }
  std::vector<std::pair<V3, V3>> pieces;
  mutable int leafWalks = 0;
};

// Keeps searching after each foot point.
struct AllFeet : VecApprox<double, V3> {
  AllFeet(const V3& q, double d) : VecApprox<double, V3>(q, d) {}
  bool AcceptClamped() const override { return false; }
};

// A record on the segment within reach of q, its distance filled in.
void ExpectOnSegment(const Seg3<double>& seg, const Foot& f, const V3& q, double reach) {
  V3 at;
  seg.PointAt(at, f.param);
  EXPECT_NEAR(Length(at - f.point), 0, 1e-12) << f.param;
  EXPECT_NEAR(f.dist, Length(f.point - q), 1e-15) << f.param;
  EXPECT_LE(f.dist, reach) << f.param;
}

}  // namespace

TEST(SegFootPoints, StraightSegmentGoesToThePieceTestWithoutATree) {
  LSeg3<double> line({1, 0, 0}, {5, 0, 0});
  SpyApprox s({2, 3, 0}, 10);
  Feet out;
  SegFootPoints(s, out, line);
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_EQ(s.pieces[0].first, (V3{1, 0, 0}));
  EXPECT_EQ(s.pieces[0].second, (V3{5, 0, 0}));
  EXPECT_EQ(s.leafWalks, 0);
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_DOUBLE_EQ(out[0].param, 0.25);
  EXPECT_DOUBLE_EQ(out[0].dist, 3);
}

// A loop that passes the query twice, near t = 0.113 and t = 0.887.
TEST(SegFootPoints, NearestPointStrategyGivesOneRecordAndANeverStoppingOneGivesAll) {
  BSeg3<double> seg;
  FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {4, 2, 0}, {-2, 2, 0}, {2, 0, 0}});
  const V3 q{1, 0.6, 0};
  AllFeet all(q, 0.05);
  Feet every;
  SegFootPoints(all, every, seg);
  ASSERT_GE(every.GetCount(), 2);
  for (int i = 0; i < every.GetCount(); ++i) {
    ExpectOnSegment(seg, every[i], q, 0.05);
    if (i > 0) {
      EXPECT_LE(every[i - 1].param, every[i].param);
    }
  }
  EXPECT_NEAR(every[0].param, 0.113, 0.02);
  EXPECT_NEAR(every[every.GetCount() - 1].param, 0.887, 0.02);

  SpyApprox nearest(q, 0.05);
  Feet one;
  one.Add(Foot::Hit({9, 9, 9}, -1));  // appended to, not replaced
  SegFootPoints(nearest, one, seg);
  EXPECT_EQ(nearest.leafWalks, 1);
  EXPECT_TRUE(nearest.pieces.empty());
  ASSERT_EQ(one.GetCount(), 2);
  EXPECT_EQ(one[0].param, -1);
  ExpectOnSegment(seg, one[1], q, 0.05);

  // Out of reach: nothing.
  VecApprox<double, V3> far({2, 50, 0}, 1);
  Feet none;
  SegFootPoints(far, none, seg);
  EXPECT_EQ(none.GetCount(), 0);
}

// Queries 0.01 off these cubics, where the search of the first candidate
// range runs into an end of the range beyond the reach: that range gives
// nothing, and a later one the point within reach.
TEST(SegFootPoints, ARangeEndBeyondReachIsNoResult) {
  struct Case {
    std::vector<V3> pts;
    V3 q;
  };
  const std::vector<Case> cases{
      {{{-1, 3, 0}, {0, 1, 0}, {1, 1, 0}, {-2, 4, 0}}, {-0.43, 2.3, 0}},
      {{{-1, 1, 0}, {-2, -2, 0}, {0, 3, 0}, {-1, -1, 0}}, {-1.19, 0.37, 0}},
      {{{-4, 0, 0}, {3, -2, 0}, {3, -3, 0}, {-3, 0, 0}}, {-2.64, -0.18, 0}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    BSeg3<double> seg;
    FillSeg(seg, 3, {0, 0, 0, 0, 1, 1, 1, 1}, cases[i].pts);
    VecApprox<double, V3> s(cases[i].q, 0.1);
    Feet out;
    SegFootPoints(s, out, seg);
    ASSERT_EQ(out.GetCount(), 1) << i;
    ExpectOnSegment(seg, out[0], cases[i].q, 0.1);
  }
}

// A watching context draws the searched range's sphere as a circle of 64
// screen chords in colour 12, centre and radius scaled by the multiplier.
TEST(SegFootPoints, WatchedRangeIsDrawnAsAScreenCircle) {
  BSeg3<double> seg;
  Wave(seg);
  const V3 q{2, 0.1, 0};
  RecordingVpt vpt;
  vpt.pixelSize = 0.5;
  IterDebugCtx debug;
  debug.vpt = &vpt;
  debug.single = 1;
  debug.singleBBTreeId = 1;
  debug.maxIterCnt = 1000;
  debug.drawMultiply = 2;
  VecApprox<double, V3> s(q, 100);
  Feet out;
  SegFootPoints(s, out, seg, &debug);

  DynamicArray<IdT<double>> leaves;
  s.CollectLeaves(leaves, seg.GetSegBB()->root);
  ASSERT_GE(leaves.GetCount(), 2);
  const Bubble3<double>& b = seg.GetSegBB()->ranges[leaves[1].id].bubble;
  const double cx = b.centre.x * 2 * 10, cy = -b.centre.y * 2 * 10, r = b.radius * 2 / 0.5;
  ASSERT_EQ(vpt.calls.size(), 64u);
  for (std::size_t k = 0; k < vpt.calls.size(); ++k) {
    const double a0 = k * 3.141592653589793 / 32, a1 = (k + 1) * 3.141592653589793 / 32;
    char want[200];
    std::snprintf(want, sizeof want, "Line2D %g %g %g %g | 12", cx + r * std::cos(a0),
                  cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1));
    // -0 prints as 0 in the recording.
    std::string w = want;
    for (std::size_t p; (p = w.find(" -0 ")) != std::string::npos;) w.replace(p, 4, " 0 ");
    EXPECT_EQ(vpt.calls[k], w) << k;
  }
  // Only the selected candidate was searched: its point lies in its range.
  ASSERT_EQ(out.GetCount(), 1);
  const auto& range = seg.GetSegBB()->ranges[leaves[1].id];
  EXPECT_GE(out[0].param, range.t0);
  EXPECT_LE(out[0].param, range.t1);
}

TEST(SegCurvatureAndRate, ArcCurveAndFailures) {
  // A rational quarter circle of radius 2.5: curvature 1 / r, rate 0.
  NSeg3<double> arc;
  arc.InitArc({2.5, 0, 0}, {2.5, 2.5, 0}, {0, 2.5, 0});
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    double out[2] = {-1, -1};
    ASSERT_TRUE(SegCurvatureAndRate<double>(arc, out, 1, t));
    EXPECT_NEAR(out[0], 0.4, 1e-12) << t;
    EXPECT_NEAR(out[1], 0, 1e-11) << t;
  }
  // Rate against a central difference of the curvature, on a space cubic.
  BSeg3<double> cubic;
  FillSeg(cubic, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 2}});
  for (double t : {0.1, 0.45, 0.8}) {
    double out[2], lo[2], hi[2];
    const double h = 1e-5;
    ASSERT_TRUE(SegCurvatureAndRate<double>(cubic, out, 1, t));
    SegCurvatureAndRate<double>(cubic, lo, 0, t - h);
    SegCurvatureAndRate<double>(cubic, hi, 0, t + h);
    EXPECT_NEAR(out[1], (hi[0] - lo[0]) / (2 * h), 1e-6 * (1 + std::fabs(out[1]))) << t;
  }
  // Order 0 leaves the rate, order below 0 everything.
  double keep[2] = {7, 7};
  ASSERT_TRUE(SegCurvatureAndRate<double>(cubic, keep, 0, 0.5));
  EXPECT_EQ(keep[1], 7);
  keep[0] = 7;
  ASSERT_TRUE(SegCurvatureAndRate<double>(cubic, keep, -1, 0.5));
  EXPECT_EQ(keep[0], 7);
  // Straight with three points: true, zero; two points: false, untouched.
  BSeg3<double> straight;
  FillSeg(straight, 2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}});
  double flat[2] = {7, 7};
  EXPECT_TRUE(SegCurvatureAndRate<double>(straight, flat, 1, 0.4));
  EXPECT_EQ(flat[0], 0);
  EXPECT_EQ(flat[1], 0);
  LSeg3<double> line({0, 0, 0}, {1, 0, 0});
  double none[2] = {7, 7};
  EXPECT_FALSE(SegCurvatureAndRate<double>(line, none, 1, 0.5));
  EXPECT_EQ(none[0], 7);
  EXPECT_EQ(none[1], 7);
}

TEST(SegTangentCosAt, ValueAndDerivativesAlongACubic) {
  BSeg3<double> cubic;
  FillSeg(cubic, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 2}});
  for (double t0 : {0.0, 0.3}) {
    double same[3];
    ASSERT_TRUE(SegTangentCosAt<double>(cubic, same, 2, t0, t0));
    EXPECT_NEAR(same[0], 1, 1e-15);
    EXPECT_NEAR(same[1], 0, 1e-14);
    for (double t1 : {0.2, 0.55, 0.9}) {
      V3 a, b;
      cubic.TangentAt(a, t0);
      cubic.TangentAt(b, t1);
      double c0[3] = {7, 7, 7}, c1[3] = {7, 7, 7}, c2[3], lo[3], hi[3];
      ASSERT_TRUE(SegTangentCosAt<double>(cubic, c0, 0, t0, t1));
      EXPECT_NEAR(c0[0], Dot(a, b), 1e-15);
      EXPECT_EQ(c0[1], 7);
      ASSERT_TRUE(SegTangentCosAt<double>(cubic, c1, 1, t0, t1));
      EXPECT_EQ(c1[2], 7);
      ASSERT_TRUE(SegTangentCosAt<double>(cubic, c2, 2, t0, t1));
      const double h = 1e-5;
      SegTangentCosAt<double>(cubic, lo, 2, t0, t1 - h);
      SegTangentCosAt<double>(cubic, hi, 2, t0, t1 + h);
      EXPECT_NEAR(c1[0], c0[0], 1e-15);
      EXPECT_NEAR(c1[1], (hi[0] - lo[0]) / (2 * h), 1e-7);
      EXPECT_NEAR(c2[2], (hi[1] - lo[1]) / (2 * h), 1e-6);
    }
  }
}

// Where the segment stands still at t0 the reference tangent is its limit
// tangent (D2, else D3); where it stands still at t1 every output is 0.
TEST(SegTangentCosAt, StandingStillAtEitherParameter) {
  BSeg3<double> cubic;
  FillSeg(cubic, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {2, 1, 0}, {3, 0, 0}});
  const V3 limit = SegLimitTangent<double>(cubic, 0);
  EXPECT_NEAR(Length(limit - Unit(V3{2, 1, 0})), 0, 1e-15);
  for (int order : {0, 1, 2}) {
    double out[3] = {7, 7, 7};
    ASSERT_TRUE(SegTangentCosAt<double>(cubic, out, order, 0.0, 1e-4));
    EXPECT_NEAR(out[0], 1, 1e-6) << order;
  }
  BSeg3<double> third;  // D1 and D2 vanish at 0: the limit tangent is D3's
  FillSeg(third, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 3, 0}});
  EXPECT_EQ(SegLimitTangent<double>(third, 0), (V3{0, 1, 0}));
  BSeg3<double> dot;  // all derivatives vanish
  FillSeg(dot, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(SegLimitTangent<double>(dot, 0), (V3{0, 0, 0}));

  for (int order : {1, 2}) {
    double out[3] = {7, 7, 7};
    EXPECT_FALSE(SegTangentCos<double>(cubic, out, order, 0.5, 0.0));
    EXPECT_TRUE(SegTangentCosAt<double>(cubic, out, order, 0.5, 0.0));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], order == 2 ? 0 : 7);
  }
}

TEST(Box2FromViewport, CornersOnScreen) {
  RecordingVpt rec;
  Box3<double> point;
  point.SetPoint({1.5, -2, 4});
  Box2<double> out;
  EXPECT_EQ(&out.FromViewport(rec, point), &out);
  EXPECT_TRUE(out.IsValid());
  EXPECT_EQ(out.min, (Vec2<double>{15, 20}));
  EXPECT_EQ(out.max, (Vec2<double>{15, 20}));

  // A view in which height moves points: every corner counts, and an
  // invalid box is projected all the same.
  struct Slanted : RecordingVpt {
    Vec2<double> WorldToScreen(const V3& p) const override {
      return {p.x * 10 + p.z * 3, -p.y * 10 + p.z * p.x};
    }
  } view;
  Box3<double> box;
  box.min = {-1, 2, -3};
  box.max = {2, 5, 4};
  box.valid = 0;
  Box2<double> want;
  for (double x : {-1.0, 2.0})
    for (double y : {2.0, 5.0})
      for (double z : {-3.0, 4.0}) want.Add(view.WorldToScreen({x, y, z}));
  out.Invalidate();
  out.FromViewport(view, box);
  EXPECT_TRUE(out.IsValid());
  EXPECT_EQ(out.min, want.min);
  EXPECT_EQ(out.max, want.max);
}

// Two threads query at once, each with its own segment; each thread's
// candidate list is its own.
TEST(SegFootPoints, ThreadsMatchSingleThreadRuns) {
  BSeg3<double> a, b;
  Wave(a);
  Wave(b, 0.7);
  auto run = [](const BSeg3<double>& seg, int k, std::vector<double>& params) {
    const V3 q{0.5 + 0.1 * (k % 30), 0.2, 0};
    AllFeet s(q, 100);
    Feet out;
    SegFootPoints(s, out, seg);
    for (int i = 0; i < out.GetCount(); ++i) params.push_back(out[i].param);
    params.push_back(-1);
  };
  std::vector<double> wantA, wantB, gotA, gotB;
  for (int k = 0; k < 200; ++k) run(a, k, wantA);
  for (int k = 0; k < 200; ++k) run(b, k, wantB);
  std::thread ta([&] {
    for (int k = 0; k < 200; ++k) run(a, k, gotA);
  });
  std::thread tb([&] {
    for (int k = 0; k < 200; ++k) run(b, k, gotB);
  });
  ta.join();
  tb.join();
  EXPECT_EQ(gotA, wantA);
  EXPECT_EQ(gotB, wantB);
}
