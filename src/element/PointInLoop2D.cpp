/*
 * Classifies a point against a closed polygon in one pass over its edges, testing each for the
 * boundary before its crossing is added to the signed sum.
 */
#include "element/PointInLoop2D.h"

#include <cmath>

std::int32_t PointInLoop2D(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p, double tol,
                           std::int32_t* edge) {
  if (q == nullptr || n < 3) return kLoopOutside;
  const double tol2 = tol * tol;
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<double>& a = q[i];
    const Vec2<double>& b = q[i + 1 < n ? i + 1 : 0];
    // Edges wholly above, below or left of the point by more than tol can neither touch it nor
    // cross the ray.
    if (a.y > p.y + tol && b.y > p.y + tol) continue;
    if (a.y < p.y - tol && b.y < p.y - tol) continue;
    if (a.x < p.x - tol && b.x < p.x - tol) continue;
    // The nearest point of the edge; a for an edge without length.
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    double f = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0;
    f = f < 0 ? 0.0 : (f > 1 ? 1.0 : f);
    const double nx = a.x + ex * f - p.x, ny = a.y + ey * f - p.y;
    if (nx * nx + ny * ny <= tol2) {
      if (edge != nullptr) *edge = i;
      return kLoopBoundary;
    }
    // Nearly level edges count no crossing; the test for 0 prevents a division by zero when tol is
    // 0.
    if (!(std::fabs(ey) >= tol) || ey == 0) continue;
    const double x = a.x + (p.y - a.y) / ey * ex;
    if (p.x > x) continue;
    // A crossing at an edge end is shared with the neighbouring edge.
    const double ax = x - a.x, ay = p.y - a.y, bx = x - b.x, by = p.y - b.y;
    const bool atEnd = ax * ax + ay * ay <= tol2 || bx * bx + by * by <= tol2;
    const int w = atEnd ? 1 : 2;
    // In a counter-clockwise square around p, only the right side counts, giving 2.
    s += ey > 0 ? w : -w;
  }
  return s == 0 ? kLoopOutside : kLoopInside;
}
