#pragma once
// 2D polygon predicates shared by the flat faces, the loop engine and the
// triangulation. A polygon is a closed ring q0 ... qn-1: edge i runs from qi
// to q(i+1) mod n.
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec2.h"

// Answers of PointInPolygon2D.
enum LoopSide : std::int32_t { kLoopInside = 0, kLoopOutside = 1, kLoopBoundary = 2 };

// Point in polygon by signed crossings of the horizontal ray from p towards
// growing x. Vertices within tol of p's height count as lying on it, and an
// edge crosses when its height range holds p's (half-open: one end below,
// the other on or above), so a ring passing through the ray at a vertex
// counts once and a ring turning back there counts nothing. The count is
// the winding number (non-zero rule), so the ring's direction does not
// matter.
// 0 inside, 1 outside, 2 on the boundary: the first edge in ring order whose
// nearest point lies within tol of p, its index into *edge when given. A ring
// of fewer than three points is outside. *dist2, when given, receives the
// last squared distance computed (-1 when none was).
std::int32_t PointInPolygon2D(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p,
                              double tol, std::int32_t* edge = nullptr, double* dist2 = nullptr);

// Index ranges [a, b] along one axis filed in equal bands between lo and
// hi: each band lists, ascending, the entries whose range meets it. An entry
// whose range holds x is listed in Band(x)'s run.
struct ValueBands {
  // range(i, a, b) gives entry i's range, or false to leave it out. Fails
  // without bands when the entries fill more than cap band slots in all.
  template <class F>
  bool Build(std::int32_t n, std::int32_t bandCount, double lo, double hi, F&& range,
             std::int64_t cap);
  std::int32_t Band(double x) const {
    const double k = std::floor((x - lo) / width);
    if (!(k > 0)) return 0;
    return k >= count ? count - 1 : static_cast<std::int32_t>(k);
  }

  double lo = 0, width = 1;
  std::int32_t count = 0;
  DynamicArray<Interval> runs;
  DynamicArray<std::int32_t> members;
};

template <class F>
bool ValueBands::Build(std::int32_t n, std::int32_t bandCount, double lowest, double highest,
                       F&& range, std::int64_t cap) {
  count = 0;
  lo = lowest;
  width = (highest - lowest) / bandCount;
  if (n < 1 || bandCount < 1 || !(width > 0) || !runs.SetCount(bandCount)) return false;
  count = bandCount;
  for (Interval& r : runs) r = {0, 0};
  // Counts, running sums, then the members in ascending order.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::int32_t i = 0; i < n; ++i) {
      double a = 0, b = 0;
      if (!range(i, a, b)) continue;
      const std::int32_t b1 = Band(b);
      for (std::int32_t k = Band(a); k <= b1; ++k) {
        if (pass == 0)
          ++runs[k].count;
        else
          members[runs[k].first + runs[k].count++] = i;
      }
    }
    if (pass == 0) {
      std::int64_t sum = 0;
      for (Interval& r : runs) {
        r.first = static_cast<std::int32_t>(sum);
        sum += r.count;
        r.count = 0;
      }
      if (sum > cap || sum > INT32_MAX || !members.SetCount(static_cast<std::int32_t>(sum))) {
        count = 0;
        return false;
      }
    }
  }
  return true;
}

// About four bands per square root of the count: short ranges meet a few
// entries each, long ones (a star's spikes) do not fill every band.
inline std::int32_t BandCountFor(std::int32_t n) {
  const auto root = static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)));
  return n < 4 * root + 1 ? n : 4 * root + 1;
}

// A ring's edges in horizontal bands, each band listing in ring order the
// edges whose height range, widened beyond tol, meets it: Classify walks
// only p's band and answers as PointInPolygon2D over the whole ring, for
// any tolerance up to the one it was built with (above it, or when Build
// failed, it walks the whole ring). The ring is not copied and must outlive
// the bands.
//
// Long edges (a star's spikes) fill many bands, so the bands are also cut
// into cells across x. An edge whose part in a band's strip runs from below
// it to above it crosses the ray of every point of the band at one place,
// so its crossing is summed ahead for the cells left of that part; the ray
// from p then asks only the edges near p's cell and those ending in the
// strip to its right. That walk leaves ring order, so Classify takes it
// only when no last distance is asked for (the first boundary edge is kept
// as the whole ring's by walking the near edges in ring order).
struct PolygonBands {
  bool Build(const Vec2<double>* q, std::int32_t n, double tol);
  std::int32_t Classify(const Vec2<double>& p, double tol, std::int32_t* edge = nullptr,
                        double* dist2 = nullptr) const;

  const Vec2<double>* ring = nullptr;
  std::int32_t size = 0;
  double maxTol = 0, hi = 0;
  ValueBands bands;
  // Cell (band r, column c) is r * cols + c; cols is 0 without cells.
  std::int32_t cols = 0;
  double xlo = 0, perColumn = 1;
  // Per cell: the edges whose strip part (widened) meets it, the edges
  // ending in the strip whose part starts in it, and the summed crossings of
  // the edges crossing the strip whose part starts right of it.
  DynamicArray<Interval> nearRuns, rightRuns;
  DynamicArray<std::int32_t> nearEdges, rightEdges, crossingsRight;
};

// Orientation by summed turning angles: 1 counter-clockwise, 0 clockwise, -1
// undecided or fewer than three points. Turns below tol are straight on; a
// turn within tol of a half turn is a reversal, which pulls a decided sum by
// pi towards zero instead of adding to it.
std::int32_t PolygonOrientation2D(const Vec2<double>* q, std::int32_t n, double tol);
// The polygon islands store this sign as their winding flag.
inline std::int32_t PolygonTurnSign2d(const Vec2<double>* q, std::int32_t n, double tol) {
  return PolygonOrientation2D(q, n, tol);
}

// Winding by signed turning with no angle tolerance: true when the summed
// turn is positive (counter-clockwise), and for fewer than three points.
bool PolygonWinding2D(const Vec2<double>* q, std::int32_t n);
