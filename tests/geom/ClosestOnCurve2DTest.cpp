/*
 * Checks the nearest-point and ray-crossing queries on planar segments, mostly against a
 * brute-force scan of 200001 samples. Each test builds a segment, wraps the query in a ray
 * approximator (crossings ahead of a point in +x) or a distance approximator (a point within a
 * reach), and reads the feet that ClosestOnCurve2D appends. The curve's bounding tree supplies
 * candidate ranges, and SegRefine2D narrows a parameter interval inside one of them. Two tests
 * drive that refinement directly, and the last one checks the debug context that limits a query to
 * a single candidate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Curve2D.h"
#include "RecordingVpt.h"
#include "geom/ClosestOnCurve2D.h"
#include "geom/LineSegment2D.h"
#include "geom/SegRefine.h"

using V2 = Vec2<double>;
using Foot2 = CurFootPnt<double, V2>;
using Feet = DynamicArray<Foot2>;
using Search = SegRefine2D<double>;

namespace {

// Crosses y = 0 five times, between heights -2 and 2.
void Zigzag(BSplineSegment2D<double>& s) {
  // Six points of degree 3 take 6 + 3 + 1 = 10 knots. The inner knots 1/3 and 2/3 give three
  // spans, so crossings are tested on a curve of several pieces.
  MakeCurve2D(s, {{0, -1}, {1, 2}, {2, -2}, {3, 2}, {4, -2}, {5, 1}}, 3,
              {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1});
}

// Crosses y = 0 three times.
void SCurve(BSplineSegment2D<double>& s) {
  // Evenly spaced x values make x = 3t, and the heights are antisymmetric, so the middle crossing
  // is (1.5, 0) at t = 0.5.
  MakeCubic2D(s, {0, -1}, {1, 3}, {2, -3}, {3, 1});
}

// The curve sampled densely.
std::vector<V2> Samples(const Seg2<double>& s, int n) {
  // Both ends are included, so sample i has parameter i / n; the nearest-point test relies on this
  // to recover parameters from indices.
  std::vector<V2> out(n + 1);
  for (int i = 0; i <= n; ++i) s.PointAt(out[i], double(i) / n);
  return out;
}

// Counts PointAt calls.
class CountingCurve : public BSplineSegment2D<double> {
 public:
  Vec2<double>* PointAt(Vec2<double>& out, double t) const override {
    ++calls;
    return BSplineSegment2D<double>::PointAt(out, t);
  }
  // Mutable because PointAt is const; the test sets it back to zero before each search.
  mutable int calls = 0;
};

}  // namespace

TEST(ClosestOnCurve2D, LineAsksThePieceOnlyAndKeepsOrder) {
  LineSegment2D<double> line;
  line.InitLinePoints({1, -1}, {3, 1});
  Feet out;
  // A foot already in the list, with a larger parameter than the new one. It must stay first, so
  // results are appended without clearing or sorting what the caller had.
  out.Add(Foot2::Hit({9, 9}, 5.0));
  RayXApprox<double> ray({0, 0}, 1e-9);
  ClosestOnCurve2D(ray, out, line);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out[0].param, 5.0);
  EXPECT_EQ(out[1].param, 0.5);
  EXPECT_EQ(out[1].point, (V2{2, 0}));
  EXPECT_EQ(out[1].dist, 2.0);
  // A line is answered directly, without a bounding tree being built for it.
  EXPECT_EQ(line.tree.Get(), nullptr);
}

TEST(ClosestOnCurve2D, RayCrossingsAgainstDenseScan) {
  BSplineSegment2D<double> s;
  Zigzag(s);
  const std::vector<V2> dense = Samples(s, 200000);
  int checked = 0;
  for (double y : {-0.9, -0.3, 0.0, 0.2, 0.75, 1.1}) {
    for (double x : {-1.0, 0.7, 1.6, 2.5, 3.3, 4.6, 6.0}) {
      std::vector<double> xs;
      for (size_t i = 1; i < dense.size(); ++i) {
        const double a = dense[i - 1].y - y, b = dense[i].y - y;
        // Zero counts as non-negative on both sides, so a crossing that lands exactly on a sample
        // is counted once, not twice.
        if ((a < 0) != (b < 0)) xs.push_back(dense[i].x);
      }
      int expected = 0;
      bool clear = true;
      for (double cx : xs) {
        // x grows by at most 9 per unit of parameter, or 4.5e-5 per sample. Crossings within 1e-3
        // of the query are skipped, so sampling error cannot change the expected count.
        if (std::fabs(cx - x) < 1e-3) clear = false;
        if (cx >= x) ++expected;
      }
      if (!clear) continue;
      ++checked;
      RayXApprox<double> ray({x, y}, 1e-9);
      Feet out;
      ClosestOnCurve2D(ray, out, s);
      // A crossing at a joint of two ranges comes from each of them.
      int distinct = 0;
      // Comparing neighbours is enough because the parameters come out ascending, which the loop
      // below also checks.
      for (int i = 0; i < out.GetCount(); ++i)
        if (i == 0 || out[i].param - out[i - 1].param > 1e-9) ++distinct;
      ASSERT_EQ(distinct, expected) << x << " " << y;
      for (int i = 0; i < out.GetCount(); ++i) {
        EXPECT_NEAR(out[i].point.y, y, 1e-9);
        EXPECT_GE(out[i].point.x, x - 1e-9);
        EXPECT_EQ(out[i].flag0, -1);
        EXPECT_EQ(out[i].flag1, 1);
        EXPECT_EQ(out[i].vertex.kind, -1);
        EXPECT_EQ(out[i].vertex.index, -1);
        // Exact equality here and for the point below: the distance, point and parameter of a foot
        // must belong to the same evaluation.
        EXPECT_EQ(out[i].dist, Length(out[i].point - V2{x, y}));
        V2 at;
        s.PointAt(at, out[i].param);
        EXPECT_EQ(at, out[i].point);
        if (i > 0) {
          EXPECT_LE(out[i - 1].param, out[i].param);
        }
      }
    }
  }
  // Of the 6 x 7 = 42 queries more than 30 must survive the skip, or the test would prove little.
  EXPECT_GT(checked, 30);
}

TEST(ClosestOnCurve2D, SCurveThreeCrossingsNearestStopsAtFirst) {
  BSplineSegment2D<double> s;
  SCurve(s);
  RayXApprox<double> ray({-1, 0.1}, 1e-9);
  Feet out;
  ClosestOnCurve2D(ray, out, s);
  ASSERT_EQ(out.GetCount(), 3);
  EXPECT_LT(out[0].param, out[1].param);
  EXPECT_LT(out[1].param, out[2].param);

  // Every range lies within reach, yet the first point ends the query.
  VecApprox<double, V2> near({1.5, 0}, 100.0);
  Feet one;
  ClosestOnCurve2D(near, one, s);
  EXPECT_EQ(one.GetCount(), 1);
}

TEST(ClosestOnCurve2D, NearestPointAgainstDenseScan) {
  BSplineSegment2D<double> s;
  Zigzag(s);
  const std::vector<V2> dense = Samples(s, 200000);
  for (int i = 0; i <= 40; ++i) {
    // Each t is itself a scan sample: i = 1 gives 0.0365, which is sample 7300 of 200000. The scan
    // therefore holds the point q is offset from, up to rounding, which is why the lower bound
    // below can use a slack of 1e-12.
    const double t = 0.0125 + i * 0.024;
    PntVec2<double> pd;
    s.PointDerivAt(pd, t);
    const V2 n = V2{-pd.v.y, pd.v.x} / Length(pd.v);
    // Offsets stay below the reach of 0.01, so a foot exists for every query.
    for (double off : {0.0, 0.004, -0.004}) {
      const V2 q = pd.p + off * n;
      VecApprox<double, V2> near(q, 0.01);
      // The query takes the first point found: in the range whose chord
      // middle lies nearest.
      DynamicArray<IdT<double>> candidates;
      near.CollectLeaves(candidates, s.GetSegBB()->root);
      ASSERT_GT(candidates.GetCount(), 0);
      const SegBB2<double>::Range& r = s.GetSegBB()->ranges[candidates[0].id];
      V2 e0, e1;
      s.PointAt(e0, r.t0);
      s.PointAt(e1, r.t1);
      // Seeded with the range's ends, since r.t0 and r.t1 need not fall on samples.
      double best = std::fmin(Length(e0 - q), Length(e1 - q)), bestAll = best;
      for (size_t j = 0; j < dense.size(); ++j) {
        const double d = Length(dense[j] - q), tj = double(j) / (dense.size() - 1);
        bestAll = std::fmin(bestAll, d);
        if (tj >= r.t0 && tj <= r.t1) best = std::fmin(best, d);
      }
      Feet out;
      ClosestOnCurve2D(near, out, s);
      ASSERT_EQ(out.GetCount(), 1) << t << " " << off;
      EXPECT_NEAR(out[0].dist, best, 1e-7) << t << " " << off;
      EXPECT_GE(out[0].dist, bestAll - 1e-12);
      EXPECT_GE(out[0].param, r.t0);
      EXPECT_LE(out[0].param, r.t1);
      EXPECT_EQ(out[0].dist, Length(out[0].point - q));
    }
  }
  // Nothing within reach.
  VecApprox<double, V2> far({2.5, 10}, 1.0);
  Feet none;
  ClosestOnCurve2D(far, none, s);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(SegRefine2D, EstimateBeyondTheRangeCollapsesOntoItsEnd) {
  BSplineSegment2D<double> s;
  MakeCubic2D(s, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  const SegBB2<double>* t = s.GetSegBB();
  const SegBB2<double>::Range& r = t->ranges[t->ranges.GetCount() - 1];
  ASSERT_EQ(r.obb.valid, 1);
  const V2 b = r.endRay.origin, apex = r.obb.apex;
  const V2 tu = r.endRay.direction / Length(r.endRay.direction);
  V2 cu = b - r.startRay.origin;
  cu = cu / Length(cu);
  // Beyond B along the chord, behind the apex along the end tangent.
  V2 n{-tu.y, tu.x};
  if (Dot(n, cu) < 0) n = n * -1.0;
  // With B as origin, q lies at -back along the end tangent, twice as far back as the apex. Along
  // the chord it lies at 4 * back * cosine - back * cosine = 3 * back * cosine, which is past B.
  const double back = 2 * Length(apex - b);
  const double sine = Dot(n, cu), cosine = Dot(tu, cu);
  const V2 q = b + (4 * back * cosine / sine) * n - back * tu;
  VecApprox<double, V2> near(q, 1e6);
  Search sr;
  const double box[2] = {r.t0, r.t1};
  Search::Init(sr, &s, &r, box);
  Foot2 out = Foot2::Fresh();
  // One search step by hand, in order: Refine, TryPoint, UpdateBounds. The raw estimate keeps its
  // overshoot while param is clamped to r.t1, and both bounds then close on that end.
  ASSERT_TRUE(Search::Refine(sr, near));
  EXPECT_GT(sr.rawParam, r.t1);
  EXPECT_EQ(sr.param, r.t1);
  EXPECT_FALSE(Search::TryPoint(sr, out, near));
  Search::UpdateBounds(sr);
  EXPECT_EQ(sr.lo, r.t1);
  EXPECT_EQ(sr.hi, r.t1);
  // Along the end tangent, stopped at the apex.
  ASSERT_TRUE(Search::Refine(sr, near));
  EXPECT_NEAR(sr.target.x, apex.x, 1e-12);
  EXPECT_NEAR(sr.target.y, apex.y, 1e-12);
  EXPECT_EQ(sr.rawParam, r.t1 + sr.footParams[1]);
  // The offset is counted from r.t1, so a negative value leads back into the range and param needs
  // no clamping.
  EXPECT_LT(sr.footParams[1], 0.0);
  EXPECT_EQ(sr.param, sr.rawParam);
}

TEST(SegRefine2D, StalledSearchEndsEarly) {
  CountingCurve s;
  MakeCubic2D(s, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  const SegBB2<double>* t = s.GetSegBB();
  // The curve meets the query's level only left of it: the searches
  // converge but no point is accepted.
  RayXApprox<double> near({2, 0.3}, 1e-9);
  for (const SegBB2<double>::Range& r : t->ranges) {
    Search sr;
    const double box[2] = {r.t0, r.t1};
    Search::Init(sr, &s, &r, box);
    Foot2 out = Foot2::Fresh();
    s.calls = 0;
    EXPECT_FALSE(Search::Run(out, sr, near, nullptr));
    EXPECT_LT(s.calls, 64);
    // Guards the upper limit: a count of zero would mean that the search never reached the
    // counting override.
    EXPECT_GT(s.calls, 0);
  }
}

TEST(ClosestOnCurve2D, DebugSearchesOneCandidate) {
  BSplineSegment2D<double> s;
  Zigzag(s);
  const V2 q{-1, 0};
  RayXApprox<double> probe(q, 1e-9);
  DynamicArray<IdT<double>> candidates;
  probe.CollectLeaves(candidates, s.GetSegBB()->root);
  ASSERT_GE(candidates.GetCount(), 5);
  const SegBB2<double>::Range& r = s.GetSegBB()->ranges[candidates[3].id];

  // What the fourth candidate gives searched alone.
  Feet alone;
  {
    RayXApprox<double> ray(q, 1e-9);
    ParamIntervals<double> parts;
    const double span[2] = {r.t0, r.t1};
    ray.RangeIntervals(parts, span, r.startRay, r.endRay);
    for (int k = 0; k < parts.count; ++k) {
      Search sr;
      Search::Init(sr, &s, &r, parts.range[k]);
      Foot2 f = Foot2::Fresh();
      if (Search::Run(f, sr, ray, nullptr)) alone.Add(f);
    }
  }
  // Exactly one foot is needed for the comparison with the debug run to be unambiguous.
  ASSERT_EQ(alone.GetCount(), 1);

  RecordingVpt vpt;
  IterDebugCtx debug;
  debug.vpt = &vpt;
  debug.single = 1;
  // Zero-based position in the candidate list, not a range id, so it matches candidates[3] above.
  debug.singleBBTreeId = 3;
  debug.maxIterCnt = 1000;
  debug.drawMultiply = 2;
  RayXApprox<double> ray(q, 1e-9);
  Feet out;
  ClosestOnCurve2D(ray, out, s, &debug);
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_EQ(out[0].param, alone[0].param);
  // The range's circle, scaled: 64 chords from angle 0 round to 2 pi.
  ASSERT_EQ(vpt.calls.size(), 64u);
  for (const std::string& call : vpt.calls) EXPECT_EQ(call.substr(call.size() - 3), "| 3");
  const V2 c = r.bubble.centre * 2.0;
  const double rad = r.bubble.radius * 2.0;
  char first[128];
  // Replaces a negative zero, which %g would print as "-0".
  std::snprintf(first, sizeof first, "Line3D %g %g", c.x + rad, c.y == 0 ? 0.0 : c.y);
  EXPECT_EQ(vpt.calls[0].rfind(first, 0), 0u) << vpt.calls[0];

  // Switched off: every candidate, nothing drawn.
  debug.single = 0;
  RecordingVpt quiet;
  debug.vpt = &quiet;
  Feet all, plain;
  ClosestOnCurve2D(ray, all, s, &debug);
  ClosestOnCurve2D(ray, plain, s);
  EXPECT_GE(all.GetCount(), 5);
  ASSERT_EQ(all.GetCount(), plain.GetCount());
  for (int i = 0; i < all.GetCount(); ++i) EXPECT_EQ(all[i].param, plain[i].param);
  EXPECT_TRUE(quiet.calls.empty());
}
