#pragma once
// Plain references for planar curves, for tests that check an operation's
// result from outside the code under test: dense polylines of cubic Beziers
// (Bernstein form) and circular arcs (cosine and sine), and the distance of
// a point to a polyline.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "support/PolygonRef.h"

namespace testref {

using Bezier2 = std::array<P2, 4>;

inline P2 BezierAt(const Bezier2& c, double t) {
  const double s = 1 - t;
  const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
  return {b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
          b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y};
}

// n samples of the Bezier at t = k / n, k = 0 .. n - 1 (the end is the next
// piece's start), and the end too when withEnd.
inline void AppendBezier(Loop2& out, const Bezier2& c, int n, bool withEnd) {
  for (int k = 0; k < n; ++k) out.push_back(BezierAt(c, static_cast<double>(k) / n));
  if (withEnd) out.push_back(c[3]);
}

// n samples of the arc of radius r around c from angle a0 to a1 (either
// way round), like AppendBezier.
inline void AppendArc(Loop2& out, P2 c, double r, double a0, double a1, int n, bool withEnd) {
  for (int k = 0; k <= n; ++k) {
    if (k == n && !withEnd) break;
    const double a = a0 + (a1 - a0) * k / n;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
}

inline double SegmentDistance(P2 p, P2 a, P2 b) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double l2 = ux * ux + uy * uy;
  double t = l2 > 0 ? ((p.x - a.x) * ux + (p.y - a.y) * uy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * ux), p.y - (a.y + t * uy));
}

// Distance from p to the polyline (closed: the closing edge included).
inline double PolylineDistance(P2 p, const Loop2& poly, bool closed) {
  double best = 1e300;
  const std::size_t n = poly.size();
  if (n == 1) return std::hypot(p.x - poly[0].x, p.y - poly[0].y);
  for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i)
    best = std::min(best, SegmentDistance(p, poly[i], poly[(i + 1) % n]));
  return best;
}

}  // namespace testref
