/*
 * Solves line, plane and segment problems in closed form, with no iteration and no stored state.
 * Directions need not have unit length, because the formulas divide by the lengths or their
 * squares. SegLineDistance clamps the parameter that SegLineParam finds, and NormalFrom3Points is
 * NormalAndChord with the chord thrown away.
 */
#include "geom/Solvers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geom/GeomConst.h"

template <class T>
void IntersectRayPlane(const CSys<T>& plane, Vec3<T>& hit, const BRay3<T>& ray) {
  const Vec3<T>& n = plane.zAxis;
  const Vec3<T>& p = ray.origin;
  const Vec3<T>& d = ray.direction;
  T lenD = Length(d), lenN = Length(n);
  T c = Dot(d, n);
  if (lenD * lenN != 0) {
    // Rounding can carry the quotient just past 1 or -1, where acos gives NaN; the clamp prevents
    // that.
    T angle = std::acos(std::clamp(c / (lenD * lenN), T(-1), T(1)));
    // pi/2 -+ 1e-10: the ray lies in the plane.
    if (angle > 1.5707963266948965 && angle < 1.5707963268948966) {
      T n2 = Length2(n);
      T r = n2 == 0 ? T(0) : Dot(n, p - plane.origin) / n2;
      hit = p - n * r;
      return;
    }
  }
  // With a zero direction or normal the angle test is skipped and c is 0, so this return also
  // avoids dividing by it.
  if (c >= -kGeomSlack && c <= kGeomSlack) return;
  // t solves Dot(n, p + d * t - plane.origin) = 0. With n = (0, 0, 1), the plane at z = 0, p at z
  // = 5 and d.z = -2, c is -2 and t = -5 / -2 = 2.5.
  T t = Dot(n, plane.origin - p) / c;
  hit = p + d * t;
}

template <class T>
bool LineLineClosest(const BRay3<T>& line1, Vec3<T>& q, const BRay3<T>& line2, T tol) {
  const Vec3<T>& p1 = line1.origin;
  const Vec3<T>& d1 = line1.direction;
  const Vec3<T>& p2 = line2.origin;
  const Vec3<T>& d2 = line2.direction;
  T a = Dot(d1, d1), b = Dot(d1, d2), e = Dot(d2, d2);
  Vec3<T> r = p1 - p2;
  T d = a * e - b * b;
  if (d == 0) return false;
  T s = (Dot(d2, r) * b - Dot(d1, r) * e) / d;
  if (s == std::numeric_limits<T>::max()) return false;
  q = p1 + d1 * s;
  T u = e == 0 ? T(0) : Dot(q - p2, d2) / e;
  Vec3<T> q2 = p2 + d2 * u;
  return Length(q2 - q) < tol;
}

template <class T>
bool NormalAndChord(Vec3<T>& n, Vec3<T>& v, const Vec3<T>& p0, const Vec3<T>& p1,
                    const Vec3<T>& p2, T minAngle) {
  v = Unit(p1 - p0);
  const Vec3<T> u = Unit(p2 - p0);
  // Of two unit vectors the dot is their cosine within 1e-15; as cos x >=
  // 1 - x^2/2, one clearly inside +-(1 - minAngle^2/2) puts the angle
  // clearly between minAngle and pi - minAngle, and acos is not needed.
  const bool clear = minAngle >= 0 && Length2(u) > T(0.5) && Length2(v) > T(0.5) &&
                     std::fabs(Dot(u, v)) < 1 - minAngle * minAngle / 2 - T(2e-12);
  if (!clear) {
    const T lu = Length(u), lv = Length(v);
    T angle = -1;
    if (lu * lv != 0) angle = std::acos(std::clamp(Dot(u, v) / (lu * lv), T(-1), T(1)));
    if (angle <= minAngle || angle >= std::numbers::pi_v<T> - minAngle) return false;
  }
  const Vec3<T> c = Cross(v, u);
  const T l = Length(c);
  if (l > 0) {
    n = c / l;
    // Above a half, the length passes without its root.
    return Length2(n) > T(0.25) || Length(n) >= kSearchAccept;
  }
  n = {0, 0, 0};
  return false;
}

template <class T>
bool NormalFrom3Points(Vec3<T>& n, const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2,
                       T minAngle) {
  Vec3<T> v;
  return NormalAndChord(n, v, p0, p1, p2, minAngle);
}

template <class T>
T SegLineParam(const BRay3<T>& line, const Vec3<T>& a, const Vec3<T>& b) {
  Vec3<T> e = b - a;
  Vec3<T> x = Cross(line.direction, e);
  T g = Length2(x);
  if (g == 0) return kUnset;
  // At the closest approach Cross(direction, a + e * u - origin) has no part along x; solving that
  // for u gives this quotient.
  return Dot(Cross(line.direction, line.origin - a), x) / g;
}

template <class T>
T SegLineDistance(const BRay3<T>& line, const Vec3<T>& a, const Vec3<T>& b) {
  T u = SegLineParam(line, a, b);
  Vec3<T> p;
  if (u == kUnset)
    p = b;
  else if (u < 0)
    p = a;
  else if (u > 1)
    p = b;
  else
    p = a + (b - a) * u;
  const Vec3<T>& o = line.origin;
  const Vec3<T>& d = line.direction;
  T dd = Length2(d);
  T s = dd == 0 ? T(0) : Dot(d, p - o) / dd;
  return Length(o + d * s - p);
}

template void IntersectRayPlane(const CSys<double>&, Vec3<double>&, const BRay3<double>&);
template bool LineLineClosest(const BRay3<double>&, Vec3<double>&, const BRay3<double>&, double);
template double SegLineParam(const BRay3<double>&, const Vec3<double>&, const Vec3<double>&);
template double SegLineDistance(const BRay3<double>&, const Vec3<double>&, const Vec3<double>&);
template bool NormalAndChord(Vec3<double>&, Vec3<double>&, const Vec3<double>&,
                             const Vec3<double>&, const Vec3<double>&, double);
template bool NormalFrom3Points(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                const Vec3<double>&, double);
