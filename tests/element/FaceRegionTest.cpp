// Inside and outside of flat faces where the ray of the crossing count runs
// through a segment's ends: holes of one closed segment, joints on the ray's
// height, corners within the tolerance of it; and a seeded table of faces
// checked against a winding number on a dense polyline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "element/CSur2dCache.h"
#include "element/CurSurface.h"
#include "element/CurSurfaceFixture.h"
#include "element/EventPick.h"
#include "element/IslandFixture.h"
#include "element/PickFlags.h"
#include "element/TopView.h"
#include "support/PolygonRef.h"

namespace {

using curvefix::V3;
using Seg = Seg3<double>;
using V2 = Vec2<double>;
constexpr double kTol = 1e-9;
constexpr double kPi = 3.14159265358979323846;

std::int32_t AddPoint(Nurbs& m, double x, double y) {
  m.points.points.Add(Pnt<double>::New(x, y, 0));
  return m.points.GetCount() - 1;
}

// A closed curve of lines through new model points.
NurbsCurve* LineLoop(Nurbs& m, const std::vector<V2>& corners) {
  const std::int32_t first = m.points.GetCount();
  for (const V2& c : corners) AddPoint(m, c.x, c.y);
  const std::int32_t n = static_cast<std::int32_t>(corners.size());
  Container<Seg> segs;
  for (std::int32_t i = 0; i < n; ++i)
    segs.Append(curvefix::Line(m, first + i, first + (i + 1) % n));
  return new NurbsCurve(&m, segs, true);
}

NurbsCurve* OneSegmentLoop(Nurbs& m, Seg* s) {
  Container<Seg> segs;
  segs.Append(s);
  return new NurbsCurve(&m, segs, true);
}

// The square [-3, 3]^2 around the hole of one closed circle segment of
// radius 1 at the origin, starting at (1, 0).
std::unique_ptr<CurSurface> Plate(Nurbs& m) {
  auto f =
      std::make_unique<CurSurface>(&m, 4, LineLoop(m, {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}), 1);
  f->loops.Append(OneSegmentLoop(m, csurfix::Circle9(m, 0, 0, 1)));
  f->UpdateBox();
  return f;
}

// Every point of the hole's horizontal diameter lies in the hole, whose one
// segment starts and ends on the ray from it.
TEST(FaceRegion, HoleOfOneClosedSegmentHoldsItsDiameter) {
  auto m = std::make_unique<Nurbs>();
  auto f = Plate(*m);
  for (double x : {-0.9, -0.5, 0.0, 0.5, 0.9, 2.0}) {
    const bool face = x > 1;
    SurFootPnt c;
    c.Reset();
    f->ClosestPoint(c, {x, 0, 0}, kTol);
    EXPECT_EQ(c.kind, face ? 0 : 1) << x;
    SurFootPnt r;
    r.Reset();
    double s = 0;
    f->IntersectRay(r, s, BRay3<double>{{x, 0, 5}, {0, 0, -1}}, kTol);
    EXPECT_EQ(r.kind, face ? 0 : 1) << x;
    for (std::int32_t view : {6, 7}) {
      DownView v(view, x, 0);
      v.vpt.viewPlane = CSys<double>();
      Container<EventPick> picks;
      std::uint32_t kinds = kPickSurface;
      EXPECT_EQ(f->Pick(picks, v.event, &kinds, 4, 0.1).count, face ? 1 : 0) << x << " " << view;
    }
  }
  // On the segment's joint with itself: on the boundary.
  SurFootPnt b;
  b.Reset();
  f->ClosestPoint(b, {1, 0, 0}, kTol);
  EXPECT_EQ(b.kind, 2);
  EXPECT_EQ(b.ih, 1);
}

// A loop whose joint (4, 0) lies on the far side of the ray from a point
// 2.4 outside: the curve comes up to the joint from below, so at the
// point's height, a hair above the joint, its crossing lies beyond its end.
TEST(FaceRegion, JointOnTheRayHairBelowThePoint) {
  auto m = std::make_unique<Nurbs>();
  const std::vector<V2> at = {{-5, -3}, {0, -3}, {2, -1}, {4, 0}, {10, 3}, {10, -6}};
  for (const V2& p : at) AddPoint(*m, p.x, p.y);
  for (bool reversed : {false, true}) {
    Container<Seg> segs;
    segs.Append(curvefix::Cubic(*m, 0, 1, 2, 3));
    segs.Append(curvefix::Line(*m, 3, 4));
    segs.Append(curvefix::Line(*m, 4, 5));
    segs.Append(curvefix::Line(*m, 5, 0));
    Container<NurbsCurve> loops;
    loops.Append(new NurbsCurve(m.get(), segs, true));
    if (reversed) loops[0]->ReverseInPlace();
    CSur2dCache cache(loops, CSys<double>());
    for (double dy : {2.6e-15, -2.6e-15, 0.0, 5e-10}) {
      CSurLoopHit hit;
      EXPECT_EQ(cache.ClassifyPoint(1.6, dy, kTol, hit), 1) << dy << " " << reversed;
      EXPECT_EQ(cache.ClassifyPoint(6, dy, kTol, hit), 0) << dy << " " << reversed;
    }
  }
}

// Just above a top corner (0, 0) with a steep edge on one side and one
// falling 1 in 10000 on the other, at the model tolerance: the shallow edge
// reaches the point's height only 5 to the left of the corner, beyond the
// point.
TEST(FaceRegion, IslandCornerWithinTolOfThePointsHeight) {
  auto m = std::make_unique<Nurbs>();
  const std::vector<V3> ring = {{-100, -20, 0}, {10000, -20, 0}, {10000, -1, 0},
                                {0, 0, 0},      {0.5, -10, 0},   {-100, -10, 0}};
  auto s = islandfix::FreeIsland(m.get(), {ring});
  const double tol = 1e-3;
  for (double dy : {5e-4, -5e-4}) {
    SurFootPnt out;
    out.Reset();
    s->ClosestPoint(out, {-4, dy, 0}, tol);
    EXPECT_EQ(out.kind, 1) << dy;
    SurFootPnt r;
    r.Reset();
    double t = 0;
    s->IntersectRay(r, t, BRay3<double>{{-4, dy, 3}, {0, 0, -1}}, tol);
    EXPECT_EQ(r.kind, 1) << dy;
  }
  SurFootPnt in;
  in.Reset();
  s->ClosestPoint(in, {1, -5, 0}, tol);
  EXPECT_EQ(in.kind, 0);
}

// --- seeded faces against a plain reference

using Rng = std::mt19937;

double Uniform(Rng& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// The reference region: loops as dense polylines; inside the island's and
// outside every hole's, by winding number.
struct RefFace {
  std::vector<testref::Loop2> loops;

  bool Inside(const V2& p) const {
    const testref::P2 q{p.x, p.y};
    if (testref::WindingNumber(loops[0], q) == 0) return false;
    for (std::size_t l = 1; l < loops.size(); ++l)
      if (testref::WindingNumber(loops[l], q) != 0) return false;
    return true;
  }
  double Distance(const V2& p) const {
    double best = 1e300;
    for (const testref::Loop2& loop : loops) {
      const std::size_t n = loop.size();
      for (std::size_t i = 0; i < n; ++i) {
        const testref::P2& a = loop[i];
        const testref::P2& b = loop[(i + 1) % n];
        const double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
        double f = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0;
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        best = std::fmin(best, std::hypot(a.x + f * ex - p.x, a.y + f * ey - p.y));
      }
    }
    return best;
  }
};

struct Probes {
  std::vector<V2> points;
  // Points at each height, spread over [x0, x1].
  void AtHeights(Rng& rng, const std::vector<double>& heights, double x0, double x1) {
    for (double y : heights)
      for (double dy : {0.0, 2.6e-15, -2.6e-15, 3e-10, -3e-10})
        for (int k = 0; k < 3; ++k) points.push_back({Uniform(rng, x0, x1), y + dy});
  }
  void InBox(Rng& rng, int count, double lo, double hi) {
    for (int k = 0; k < count; ++k) points.push_back({Uniform(rng, lo, hi), Uniform(rng, lo, hi)});
  }
};

// A star of 6 to 9 cubics (radius 6 to 10, bulging in or out) with 0 to 2
// round holes of one closed segment; probes on the holes' diameters and at
// the joints' heights.
void CurveFaceFamily(std::uint32_t seed, int& checked) {
  Rng rng(seed);
  auto m = std::make_unique<Nurbs>();
  RefFace ref;
  const int n = 6 + static_cast<int>(rng() % 4);
  std::vector<V2> corner(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * (i + Uniform(rng, -0.2, 0.2)) / n, r = Uniform(rng, 6, 10);
    corner[i] = {r * std::cos(a), r * std::sin(a)};
  }
  // Some joints level with their neighbour, so the ray meets two at once.
  for (int i = 0; i + 1 < n; i += 3) corner[i + 1].y = corner[i].y;
  std::vector<std::int32_t> ids;
  for (const V2& c : corner) ids.push_back(AddPoint(*m, c.x, c.y));
  Container<Seg> segs;
  testref::Loop2 island;
  std::vector<double> heights;
  for (int i = 0; i < n; ++i) {
    const V2 a = corner[i], b = corner[(i + 1) % n];
    const V2 d = b - a, nrm{-d.y, d.x};
    const V2 c1 = a + d * (1.0 / 3) + nrm * Uniform(rng, -0.15, 0.15);
    const V2 c2 = a + d * (2.0 / 3) + nrm * Uniform(rng, -0.15, 0.15);
    const std::int32_t i1 = AddPoint(*m, c1.x, c1.y), i2 = AddPoint(*m, c2.x, c2.y);
    segs.Append(curvefix::Cubic(*m, ids[i], i1, i2, ids[(i + 1) % n]));
    for (int k = 0; k < 64; ++k) {
      const double t = k / 64.0, s = 1 - t;
      const V2 q = a * (s * s * s) + c1 * (3 * s * s * t) + c2 * (3 * s * t * t) + b * (t * t * t);
      island.push_back({q.x, q.y});
    }
    heights.push_back(a.y);
  }
  Container<NurbsCurve> loops;
  loops.Append(new NurbsCurve(m.get(), segs, true));
  ref.loops.push_back(island);
  Probes probes;
  const int holes = static_cast<int>(rng() % 3);
  std::vector<V2> centres;
  std::vector<double> radii;
  for (int h = 0; h < holes; ++h) {
    const V2 c{Uniform(rng, -2.5, 2.5), Uniform(rng, -2.5, 2.5)};
    const double r = Uniform(rng, 0.4, 1.2);
    bool clear = true;
    for (std::size_t k = 0; k < centres.size(); ++k)
      clear = clear && Length(c - centres[k]) > r + radii[k] + 0.1;
    if (!clear) continue;
    centres.push_back(c);
    radii.push_back(r);
    Seg* circle = csurfix::Circle9(*m, c.x, c.y, r);
    // Clockwise holes as often as counter-clockwise ones.
    if (rng() % 2 == 1) circle->Reverse();
    loops.Append(OneSegmentLoop(*m, circle));
    testref::Loop2 ring;
    for (int k = 0; k < 256; ++k) {
      const double a = 2 * kPi * k / 256;
      ring.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    ref.loops.push_back(ring);
    for (double f : {-0.95, -0.5, 0.0, 0.3, 0.95}) probes.points.push_back({c.x + f * r, c.y});
    heights.push_back(c.y);
  }
  probes.AtHeights(rng, heights, -11, 11);
  probes.InBox(rng, 60, -11, 11);
  CSur2dCache cache(loops, CSys<double>());
  for (const V2& p : probes.points) {
    // The polylines keep within 5e-4 of the curves.
    if (ref.Distance(p) < 2e-3) continue;
    CSurLoopHit hit;
    const std::int32_t got = cache.ClassifyPoint(p.x, p.y, kTol, hit);
    ASSERT_EQ(got, ref.Inside(p) ? 0 : 1) << "seed " << seed << " at " << p.x << ", " << p.y;
    ++checked;
  }
}

// A star polygon of 5 to 12 corners where some edges fall only a few
// tolerances over their length (shallow) next to steep ones; probes within
// the model tolerance of every corner's height.
void IslandFamily(std::uint32_t seed, int& checked) {
  Rng rng(seed);
  const double tol = 1e-3;
  const int n = 5 + static_cast<int>(rng() % 8);
  std::vector<V3> ring(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * (i + Uniform(rng, -0.3, 0.3)) / n, r = Uniform(rng, 3, 10);
    ring[i] = {r * std::cos(a), r * std::sin(a), 0};
  }
  for (int i = 0; i + 1 < n; ++i)
    if (rng() % 3 == 0) ring[i + 1].y = ring[i].y + Uniform(rng, -6, 6) * tol;
  auto m = std::make_unique<Nurbs>();
  auto s = islandfix::FreeIsland(m.get(), {ring});
  RefFace ref;
  ref.loops.emplace_back();
  std::vector<double> heights;
  for (const V3& q : ring) {
    ref.loops[0].push_back({q.x, q.y});
    heights.push_back(q.y);
  }
  Probes probes;
  for (double y : heights)
    for (double dy : {0.0, 0.3 * tol, -0.3 * tol, 0.9 * tol, -0.9 * tol})
      for (int k = 0; k < 4; ++k) probes.points.push_back({Uniform(rng, -11, 11), y + dy});
  probes.InBox(rng, 40, -11, 11);
  for (const V2& p : probes.points) {
    if (ref.Distance(p) <= 2 * tol) continue;
    SurFootPnt out;
    out.Reset();
    s->ClosestPoint(out, {p.x, p.y, 0}, tol);
    ASSERT_EQ(out.kind, ref.Inside(p) ? 0 : 1) << "seed " << seed << " at " << p.x << ", " << p.y;
    ++checked;
  }
}

TEST(FaceRegion, SeededFacesAgreeWithTheWindingNumber) {
  struct Family {
    const char* what;
    std::uint32_t seed0, seed1;
    void (*run)(std::uint32_t, int&);
  } families[] = {
      {"curve faces: round holes of one segment, joints level with the ray", 1, 40,
       CurveFaceFamily},
      {"polygon islands: steep and shallow corners at model tolerance", 1, 100, IslandFamily},
  };
  for (const Family& f : families) {
    int checked = 0;
    for (std::uint32_t seed = f.seed0; seed <= f.seed1; ++seed) {
      f.run(seed, checked);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(checked, 1000) << f.what;
  }
}

}  // namespace
