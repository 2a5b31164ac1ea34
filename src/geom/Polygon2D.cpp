#include "geom/Polygon2D.h"

#include <cmath>
#include <cstdint>

namespace {

// One edge's part of PointInPolygon2D: false when p lies within tol of the
// edge (its index then in *edge), else the edge's crossing weight added to s.
bool CrossingStep(const Vec2<double>* q, std::int32_t n, std::int32_t i, const Vec2<double>& p,
                  double tol, double tol2, std::int64_t& s, std::int32_t* edge, double* dist2) {
  const Vec2<double>& a = q[i];
  const Vec2<double>& b = q[i + 1 < n ? i + 1 : 0];
  if (a.y > p.y + tol && b.y > p.y + tol) return true;
  if (a.y < p.y - tol && b.y < p.y - tol) return true;
  if (a.x < p.x - tol && b.x < p.x - tol) return true;
  // The nearest point of the edge; a for an edge without length.
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  double f = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0;
  f = f < 0 ? 0.0 : (f > 1 ? 1.0 : f);
  const double nx = a.x + ex * f - p.x, ny = a.y + ey * f - p.y;
  const double d2 = nx * nx + ny * ny;
  if (dist2 != nullptr) *dist2 = d2;
  if (d2 <= tol2) {
    if (edge != nullptr) *edge = i;
    return false;
  }
  // p lies farther than tol from the edge: the plain half-open rule (an
  // edge counts on the heights from its lower end up to below its upper
  // one) counts a vertex at p's height once, a ring turning back there not
  // at all, and misses no edge however flat.
  if ((a.y > p.y) == (b.y > p.y)) return true;
  const double x = a.x + (p.y - a.y) / ey * ex;
  if (p.x > x) return true;
  s += ey > 0 ? 2 : -2;
  return true;
}

}  // namespace

std::int32_t PointInPolygon2D(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p,
                              double tol, std::int32_t* edge, double* dist2) {
  if (dist2 != nullptr) *dist2 = -1;
  if (q == nullptr || n < 3) return kLoopOutside;
  const double tol2 = tol * tol;
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < n; ++i)
    if (!CrossingStep(q, n, i, p, tol, tol2, s, edge, dist2)) return kLoopBoundary;
  return s == 0 ? kLoopOutside : kLoopInside;
}

bool PolygonBands::Build(const Vec2<double>* q, std::int32_t n, double tol) {
  ring = q;
  size = n;
  bands.count = 0;
  maxTol = tol;
  if (q == nullptr || n < 3 || !(tol >= 0)) return false;
  double y0 = q[0].y, y1 = q[0].y;
  for (std::int32_t i = 1; i < n; ++i) y0 = std::fmin(y0, q[i].y), y1 = std::fmax(y1, q[i].y);
  // Wide enough that rounding never leaves out an edge the plain walk
  // would look at.
  const double widen = 2 * tol + 1e-9 * (std::fabs(y0) + std::fabs(y1) + 1);
  hi = y1 + widen;
  return bands.Build(
      n, BandCountFor(n), y0 - widen, hi,
      [q, n, widen](std::int32_t i, double& a, double& b) {
        const double ya = q[i].y, yb = q[i + 1 < n ? i + 1 : 0].y;
        a = std::fmin(ya, yb) - widen;
        b = std::fmax(ya, yb) + widen;
        return true;
      },
      INT32_MAX);
}

std::int32_t PolygonBands::Classify(const Vec2<double>& p, double tol, std::int32_t* edge,
                                    double* dist2) const {
  if (bands.count == 0 || !(tol <= maxTol) || !std::isfinite(p.y))
    return PointInPolygon2D(ring, size, p, tol, edge, dist2);
  if (dist2 != nullptr) *dist2 = -1;
  // Beyond the bands no edge comes within tol of p's height.
  if (p.y < bands.lo || p.y > hi) return kLoopOutside;
  const double tol2 = tol * tol;
  std::int64_t s = 0;
  const Interval r = bands.runs[bands.Band(p.y)];
  for (std::int32_t m = r.first; m < r.first + r.count; ++m)
    if (!CrossingStep(ring, size, bands.members[m], p, tol, tol2, s, edge, dist2))
      return kLoopBoundary;
  return s == 0 ? kLoopOutside : kLoopInside;
}

namespace {

// Signed turn at every vertex of the ring, handed to f(angle, cross) for the
// vertices whose two edges both have a direction.
template <class F>
void ForEachTurn(const Vec2<double>* q, std::int32_t n, F&& f) {
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<double>& prev = q[i > 0 ? i - 1 : n - 1];
    const Vec2<double>& next = q[i + 1 < n ? i + 1 : 0];
    const Vec2<double> b = UnitOrZero(q[i] - prev, 1e-10);
    const Vec2<double> e = UnitOrZero(next - q[i], 1e-10);
    if ((b.x == 0 && b.y == 0) || (e.x == 0 && e.y == 0)) continue;
    double c = Dot(b, e);
    c = c < -1 ? -1.0 : (c > 1 ? 1.0 : c);
    f(std::acos(c), b.x * e.y - b.y * e.x);
  }
}

}  // namespace

std::int32_t PolygonOrientation2D(const Vec2<double>* q, std::int32_t n, double tol) {
  if (q == nullptr || n < 3) return -1;
  const double pi = std::acos(-1.0);
  double sum = 0;
  std::int32_t reversals = 0;
  ForEachTurn(q, n, [&](double angle, double cross) {
    if (angle < tol) return;
    if (angle >= pi - tol) {
      ++reversals;
      return;
    }
    if (cross > 0)
      sum += angle;
    else if (cross < 0)
      sum -= angle;
  });
  if (reversals > 0) {
    if (sum > tol)
      sum -= reversals * pi;
    else if (sum < -tol)
      sum += reversals * pi;
  }
  if (sum > tol) return 1;
  if (sum < -tol) return 0;
  return -1;
}

bool PolygonWinding2D(const Vec2<double>* q, std::int32_t n) {
  if (q == nullptr || n < 3) return true;
  double sum = 0;
  ForEachTurn(q, n, [&](double angle, double cross) {
    if (cross > 0)
      sum += angle;
    else if (cross < 0)
      sum -= angle;
  });
  return sum > 0;
}
