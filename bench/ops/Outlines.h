#pragma once
// Deterministic outlines about 100 units across for the operation
// benchmarks, counter-clockwise, as corner lists.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "base/Vec3.h"
#include "ops/ModelFixtures.h"
#include "support/Outlines.h"

namespace opsbench {

using V3 = Vec3<double>;

// The loop offset outlines (one copy, shared with the tests): kind 0 the
// smooth blob, 1 the bumped square, 2 the blob with noise of 0.8 of its
// corner spacing, 3 the building with uneven bumps, notches, collinear runs
// and repeated corners; about n corners each.
using outlines::Blob;
using outlines::Building;
inline std::vector<V3> LoopOutline(int kind, int n) {
  switch (kind) {
    case 0:
      return Blob(n);
    case 1:
      return Building(n);
    case 2:
      return Blob(n, 0.8, 1);
    default:
      return outlines::BumpyBuilding(n, 1);
  }
}

// The boolean outlines, n corners, counter-clockwise: kind 0 "star" with
// random radii (fixed seed), kind 1 "blob" smooth and lobed, its phase set
// by the seed.
inline std::vector<V3> Outline(int kind, int n, std::uint32_t seed) {
  std::vector<V3> pts;
  std::uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    double r = 0;
    if (kind == 0) {
      s = s * 1664525u + 1013904223u;
      r = 50 * (0.6 + 0.4 * (s >> 8) / double(1u << 24));
    } else {
      r = 50 * (1 + 0.2 * std::sin(5 * t + seed) + 0.1 * std::sin(11 * t));
    }
    pts.push_back({r * std::cos(t), r * std::sin(t), 0});
  }
  return pts;
}

// B of a boolean pair: another outline of the same kind, shifted by 20 % of
// the size in x and 10 % in y.
inline std::vector<V3> OperandA(int kind, int n) {
  return Outline(kind, n, 7);
}
inline std::vector<V3> OperandB(int kind, int n) {
  std::vector<V3> b = Outline(kind, n, 11);
  for (V3& q : b) q = q + V3{20, 10, 0};
  return b;
}

// A closed outline of circular arcs: arc i runs from ends[i] to
// ends[i + 1], bulging outwards, with mids[i] where its end tangents meet.
struct ArcOutline {
  std::vector<V3> ends, mids;
};

// The bulge of every arc: its tangents turn by 2 atan(0.3) from the chord.
constexpr double kArcBulge = 0.15;

inline ArcOutline Arcs(const std::vector<V3>& corners) {
  ArcOutline out;
  out.ends = corners;
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const V3& p = corners[i];
    const V3& q = corners[(i + 1) % n];
    const V3 c = q - p;
    // Counter-clockwise: outwards is the right of the running direction.
    const V3 right{c.y, -c.x, 0};
    out.mids.push_back((p + q) * 0.5 + right * kArcBulge);
  }
  return out;
}

// The arcs as a polygon whose chords stray at most err from them; the arc
// ends are corners of it.
inline std::vector<V3> Polygonise(const ArcOutline& arcs, double err) {
  std::vector<V3> out;
  const std::size_t n = arcs.ends.size();
  for (std::size_t i = 0; i < n; ++i) {
    const V3& p = arcs.ends[i];
    const V3& q = arcs.ends[(i + 1) % n];
    const double c = Length(q - p);
    const V3 u = (q - p) / c;
    const V3 right{u.y, -u.x, 0};
    const double half = std::atan(2 * kArcBulge);  // half the arc's angle
    const double r = c / 2 / std::sin(half);
    const V3 centre = (p + q) * 0.5 - right * (r * std::cos(half));
    const double step = 2 * std::acos(1 - err / r);
    const int k = static_cast<int>(std::ceil(2 * half / step));
    for (int j = 0; j < k; ++j) {
      const double a = -half + 2 * half * j / k;
      out.push_back(centre + u * (r * std::sin(a)) + right * (r * std::cos(a)));
    }
  }
  return out;
}

inline double Perimeter(const std::vector<V3>& poly) {
  double s = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) s += Length(poly[(i + 1) % poly.size()] - poly[i]);
  return s;
}

// The signed area enclosed by offsetting the outline by d (d > 0 outwards),
// miter joins; the sum over the result outlines. Clipper's side.
double ClipperOffsetArea(const std::vector<V3>& outline, double d);

// Clipper's boolean of two outlines (0 union, 1 difference, 2 intersection),
// non-zero fill: the area of the result, and its outlines when asked.
double ClipperBoolArea(const std::vector<V3>& a, const std::vector<V3>& b, int type,
                       std::vector<std::vector<V3>>* outlines = nullptr);

}  // namespace opsbench

namespace opsbench {

// The argument lists shared by both sides of the boolean benchmarks.
// kind (0 star, 1 blob), segments, mode (1 union, 3 difference).
inline void BoolCases(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {200, 2000, 8000})
      for (int mode : {1, 3}) b->Args({kind, n, mode});
}
// kind, segments.
inline void IntersectCases(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {200, 2000}) b->Args({kind, n});
}
// The face cut: kind, segments.
inline void FaceCutCases(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {200, 2000, 8000}) b->Args({kind, n});
}
// Blob arcs: arcs, mode.
inline void ArcCases(benchmark::internal::Benchmark* b) {
  for (int n : {200, 2000})
    for (int mode : {1, 3}) b->Args({n, mode});
}

}  // namespace opsbench
