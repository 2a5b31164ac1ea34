/*
 * Decides whether a point lies in a triangle by the side it takes of each directed edge, with a
 * small distance allowance; one shared test serves both windings through a sign.
 */
#include "element/InsideTriangle2D.h"

#include "geom/Polygon2D.h"

#include <cmath>

namespace {

using V2 = Vec2<double>;

double Cross2(const V2& a, const V2& b) {
  return a.x * b.y - a.y * b.x;
}

double DistToEdge(const V2& p, const V2& a, const V2& b) {
  const V2 e = b - a;
  const double len2 = Length2(e);
  // An edge of zero length takes t 0, which measures to its start.
  double t = len2 > 0 ? Dot(p - a, e) / len2 : 0.0;
  t = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
  return Length(p - (a + e * t));
}

// outside is the sign of the cross product on an edge's outer side.
bool Inside(const V2& p, const V2& a, const V2& b, const V2& c, double outside) {
  const V2* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const V2& s = *corners[i];
    const V2& e = *corners[(i + 1) % 3];
    // For corners (0,0), (1,0), (0,1) and p (0.5,-1), the first cross product is -1; times outside
    // -1 it is positive, and the distance 1 rejects p.
    if (Cross2(e - s, p - s) * outside > 0 && DistToEdge(p, s, e) > 1e-10) return false;
  }
  return true;
}

}  // namespace

bool IsCounterClockwise2D(const V2& a, const V2& b, const V2& c) {
  const V2 corners[3] = {a, b, c};
  return PolygonWinding2D(corners, 3);
}

bool InsideTriangle2D(const V2& p, const V2& a, const V2& b, const V2& c) {
  return Inside(p, a, b, c, -1);
}

bool InsideTriangle2DRev(const V2& p, const V2& a, const V2& b, const V2& c) {
  return Inside(p, a, b, c, 1);
}
