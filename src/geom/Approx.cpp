/*
 * Supplies the geometry for finding where a curve meets a query, which is a point, a horizontal
 * ray running towards +x, or a line. The methods turn a tangent ray into a step parameter, measure
 * candidate points and straight pieces against the query, and choose the parameter intervals to
 * search. The ray query carries state between calls: RayParam stores mode, which Accept, DrawDebug
 * and the next RayParam read, so an Accept belongs to the RayParam call before it.
 */
#include "geom/Approx.h"

#include <cfloat>
#include <cmath>

#include "base/Sort.h"

namespace {

// Parameter of the point of the infinite line {o, d} nearest to q; 0 for a
// zero direction.
template <class V, class T = decltype(Dot(V{}, V{}))>
T NearestParam(const V& q, const V& o, const V& d) {
  const T d2 = Length2(d);
  return d2 == 0 ? T(0) : Dot(q - o, d) / d2;
}

// Squared distance from q to the infinite line through a and b. When a equals b the parameter is 0
// and the result is the distance to a.
template <class V, class T = decltype(Dot(V{}, V{}))>
T LinePointDist2(const V& q, const V& a, const V& b) {
  const T t = NearestParam(q, a, b - a);
  return Length2(q - (a + (b - a) * t));
}

// Parameter on {o, d} of its closest approach to the line through q along
// v; DBL_MAX for parallel lines.
template <class V, class T = decltype(Dot(V{}, V{}))>
T LineLineParam(const V& q, const V& o, const V& d, const V& v) {
  const T dv = Dot(d, v), vv = Dot(v, v);
  // The determinant of the two-line least-squares system; it is also 0 when either direction is
  // zero. For o = (0, 0), d = (1, 0), q = (3, -1), v = (0, 1) it is 1 and the parameter comes out
  // as 3.
  const T det = Dot(d, d) * vv - dv * dv;
  if (det == 0) return DBL_MAX;
  const V w = o - q;
  return (Dot(v, w) * dv - Dot(d, w) * vv) / det;
}

template <class T>
T Clamp01(T f) {
  return f < 0 ? T(0) : (f > 1 ? T(1) : f);
}

}  // namespace

// --- Approx

template <class T, class V>
void Approx<T, V>::DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1,
                             const V& b2, const T range[2]) const {
  DrawStep(vpt, scale, p, q, b1, b2, range, nullptr, 13);
}

template <class T, class V>
void Approx<T, V>::DrawStep(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1,
                            const V& b2, const T range[2], const V* query,
                            int bracketColour) const {
  const T s = static_cast<T>(scale);
  auto at = [s](const V& v) { return ApproxSpace<V>::To3(v) * s; };
  if (query != nullptr) vpt.DrawLine3D(at(p), at(*query), 8);
  if (range[1] > range[0]) {
    vpt.DrawLine3D(at(b1), at(b2), bracketColour);
  } else {
    // A collapsed bracket: dashes of 3 pixels, gaps of 10.
    vpt.DrawDashedLine2D(10, 3, bracketColour, vpt.WorldToScreen(at(b1)),
                         vpt.WorldToScreen(at(b2)));
  }
  vpt.DrawLine3D(at(q), at(p), 10);
  vpt.DrawPoint3D(at(q), 4, bracketColour);
}

// --- VecApprox

template <class T, class V>
T VecApprox<T, V>::LineDist2(const V& a, const V& b) const {
  return LinePointDist2(point, a, b);
}

template <class T, class V>
bool VecApprox<T, V>::RayParam(T& t, const Ray& ray, int) {
  t = NearestParam(point, ray.origin, ray.direction);
  return true;
}

template <class T, class V>
bool VecApprox<T, V>::RayClosest(T& t, const Ray& ray, const V& v) const {
  // Parallel lines are reported through t = DBL_MAX, not through the return value.
  t = LineLineParam(point, ray.origin, ray.direction, v);
  return true;
}

template <class T, class V>
void VecApprox<T, V>::DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1,
                                const V& b2, const T range[2]) const {
  this->DrawStep(vpt, scale, p, q, b1, b2, range, &point, 13);
}

template <class T, class V>
void VecApprox<T, V>::TestPiece(DynamicArray<Foot>& out, const V& a, const V& b) {
  const T f = Clamp01(NearestParam(point, a, b - a));
  // At f = 1 the end itself is taken, because a + (b - a) can differ from b by rounding.
  const V at = f == 1 ? b : a + (b - a) * f;
  const T dist = Length(at - point);
  if (dist <= maxDist) out.Add(Foot{at, f, -1, 1, {-1, -1}, dist});
}

template <class T, class V>
void VecApprox<T, V>::CollectLeaves(DynamicArray<IdT<T>>& out, const Tree& root) const {
  Tree::CollectNearPoint(root, out, point, maxDist);
  SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

template <class T, class V>
void VecApprox<T, V>::RangeIntervals(ParamIntervals<T>& out, const T range[2], const Ray&,
                                     const Ray&) const {
  // The tangents do not narrow the search here: the nearest point may lie anywhere in the range.
  out.Add(range[0], range[1]);
}

// --- RayXApprox

template <class T>
bool RayXApprox<T>::RayParam(T& t, const Ray& ray, int kind) {
  const V& o = ray.origin;
  const V& d = ray.direction;
  const V& q = this->point;
  const T md = this->maxDist;
  // The ray is steep enough when the sine of its angle to the horizontal exceeds maxDist; t is
  // then where it reaches the query's height, not limited to [0, 1]. With maxDist 0.01, direction
  // (1, 0.1) passes and (1, 0.001) does not.
  if (Length(d) * md < std::fabs(d.y)) {
    t = (q.y - o.y) / d.y;
    mode = 1;
    return true;
  }
  // A flat ray whose two ends both lie within maxDist of the query's height runs along the query
  // ray, so x decides instead of y. Once mode is 0 the x extent is no longer checked, so the
  // outcome depends on the previous call.
  const bool inBand = std::fabs(o.y - q.y) <= md && std::fabs(o.y + d.y - q.y) <= md;
  const bool along = kind == kRayStartTangent || kind == kRayEndTangent || mode == 0 ||
                     (q.x >= o.x - md && q.x <= o.x + d.x + md) ||
                     (q.x >= o.x + d.x - md && q.x <= o.x + md);
  if (inBand && along) {
    if (d.x == 0) return false;
    t = (q.x - o.x) / d.x;
    mode = 0;
    return true;
  }
  if (d.y == 0) return false;
  t = (q.y - o.y) / d.y;
  if (t >= 0 && t <= 1) {
    mode = 1;
  } else {
    // A crossing of a nearly flat ray can lie very far off, so only its side is kept. Origin
    // height 0, d.y = 0.001 and query height 1 would give t = 1000, which becomes 1.5.
    t = t < 0 ? T(-0.5) : T(1.5);
    mode = 2;
  }
  return true;
}

template <class T>
bool RayXApprox<T>::Accept(const V& p, T d2) const {
  if (d2 > this->maxDist2) return false;
  const V& q = this->point;
  const T md = this->maxDist;
  // A crossing may lie anywhere to the right of the query point, whereas mode 0 needs a point near
  // the query point itself. With any other mode nothing is accepted.
  if (mode == 1 || mode == 2) return p.x >= q.x - md && std::fabs(p.y - q.y) <= md;
  if (mode == 0) return Length(p - q) <= md;
  return false;
}

template <class T>
void RayXApprox<T>::DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1,
                              const V& b2, const T range[2]) const {
  const int colour = mode == 0 ? 0 : (mode == 2 ? 3 : 13);
  this->DrawStep(vpt, scale, p, q, b1, b2, range, nullptr, colour);
}

template <class T>
void RayXApprox<T>::TestPiece(DynamicArray<Foot>& out, const V& a, const V& b) {
  const V& q = this->point;
  const T md = this->maxDist;
  // The recorded distance is signed and measured along x from the query point, so it can be as low
  // as -maxDist.
  auto record = [&](T f, T x, T y) { out.Add(Foot{V{x, y}, f, -1, 1, {-1, -1}, x - q.x}); };
  // f at or beyond an end gives that end exactly.
  auto at = [&](T f, T& x, T& y) {
    if (f <= 0) {
      x = a.x;
      y = a.y;
      return T(0);
    }
    if (f >= 1) {
      x = b.x;
      y = b.y;
      return T(1);
    }
    x = a.x + f * (b.x - a.x);
    y = q.y;
    return f;
  };
  T x = 0, y = 0;
  // The piece rises enough to divide by its height. For a = (0, 0), b = (4, 2) and query (1, 1), f
  // is 0.5, x is 3 and the distance 2. A query height just past an end takes that end, and the
  // height test then decides.
  if (std::fabs(b.y - a.y) > md) {
    const T f = at((q.y - a.y) / (b.y - a.y), x, y);
    if (x >= q.x - md && std::fabs(y - q.y) <= md) record(f, x, y);
    return;
  }
  if (std::fabs(a.y - q.y) > md || std::fabs(b.y - q.y) > md) return;
  // A nearly horizontal piece: only when the query point lies on it. A
  // piece without width is tested at its first point.
  const T f = at(b.x == a.x ? T(0) : (q.x - a.x) / (b.x - a.x), x, y);
  if (std::fabs(x - q.x) <= md) record(f, x, y);
}

template <class T>
void RayXApprox<T>::CollectLeaves(DynamicArray<IdT<T>>& out, const Tree& root) const {
  Tree::CollectNearRay(root, out, this->point, this->maxDist);
  SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

template <class T>
void RayXApprox<T>::RangeIntervals(ParamIntervals<T>& out, const T range[2], const Ray& start,
                                   const Ray& end) const {
  const V& q = this->point;
  const T md = this->maxDist;
  // Heights are relative to the query ray, so 0 is the ray and a sign tells the side.
  const T ys = start.origin.y - q.y, ye = end.origin.y - q.y;
  // Height of the meeting point of the two tangent lines.
  const V& d1 = start.direction;
  const V& d2 = end.direction;
  const T cross = d1.x * d2.y - d1.y * d2.x;
  T ya = (ys + ye) * T(0.5);
  if (cross != 0) {
    const V w = end.origin - start.origin;
    // Crossing start + s d1 = end + u d2 with d2 removes u. Starting at relative height -1 with
    // direction (1, 1), and ending 4 further along x at -1 with direction (1, -1), gives s = 2 and
    // ya = 1.
    const T s = (w.x * d2.y - w.y * d2.x) / cross;
    ya = start.origin.y + s * d1.y - q.y;
  }
  const T t0 = range[0], t1 = range[1];
  // The ends lie on opposite sides. With ys = -1 and ye = 1, a meeting point at 3 suggests a
  // crossing close to the start, one at -3 a crossing close to the end, and one at 0 leaves the
  // whole range open.
  if ((ys < -md && ye > md) || (ys > md && ye < -md)) {
    const bool pastStart = ys < -md ? ya > md : ya < -md;
    const bool pastEnd = ye < -md ? ya > md : ya < -md;
    if (pastStart)
      out.Add(t0, t0);
    else if (pastEnd)
      out.Add(t1, t1);
    else
      out.Add(t0, t1);
    return;
  }
  // Both ends and the meeting point are within tolerance, so the curve runs along the ray and no
  // single end can stand for it.
  if (std::fabs(ys) <= md && std::fabs(ye) <= md && std::fabs(ya) <= md) {
    out.Add(t0, t1);
    return;
  }
  // Both ends are now on one side or touch the ray. An end is kept when the tangents bend from it
  // towards the ray: heights -1, -1 with ya = 1 keep both ends, since the curve may cross twice,
  // while 1, 1 with ya = 2 keep none.
  if ((ya >= ys && ys <= md) || (ys >= ya && ys >= -md)) out.Add(t0, t0);
  if ((ya >= ye && ye <= md) || (ye >= ya && ye >= -md)) out.Add(t1, t1);
}

// --- IntSegApprox

template <class T, class V>
bool IntSegApprox<T, V>::RayParam(T& t, const Ray& ray, int) {
  t = NearestParam(point, ray.origin, ray.direction);
  return true;
}

template <class T, class V>
void IntSegApprox<T, V>::DrawDebug(Vpt<T>& vpt, int scale, const V& p, const V& q, const V& b1,
                                   const V& b2, const T range[2]) const {
  this->DrawStep(vpt, scale, p, q, b1, b2, range, &point, 13);
}

// --- IntSurApprox

template <class T>
T IntSurApprox<T>::LineDist2(const V& a, const V& b) const {
  const V& d = line.direction;
  if (d.x == 0 && d.y == 0 && d.z == 0) return LinePointDist2(line.origin, a, b);
  const V e = b - a, w0 = line.origin - a;
  const T aa = Dot(d, d), bb = Dot(d, e), cc = Dot(e, e), dd = Dot(d, w0), ee = Dot(e, w0);
  // Zero when the lines are parallel or a equals b; the distance from a to the query line then
  // serves for both cases.
  const T det = aa * cc - bb * bb;
  if (det != 0) {
    const T s = (bb * ee - cc * dd) / det, u = (aa * ee - bb * dd) / det;
    return Length2(w0 + d * s - e * u);
  }
  const T p = NearestParam(a, line.origin, d);
  return Length2(a - (line.origin + d * p));
}

template <class T>
bool IntSurApprox<T>::RayParam(T& t, const Ray& ray, int) {
  t = NearestParam(line.origin, ray.origin, ray.direction);
  return true;
}

template <class T>
bool IntSurApprox<T>::RayClosest(T& t, const Ray& ray, const V& v) const {
  const T ld = Length(line.direction), lv = Length(v);
  if (ld > 0 && lv > 0) {
    // The plane through the query line spanned by v.
    const V n = Unit(Cross(Unit(line.direction), Unit(v)));
    const T nd = Dot(n, ray.direction);
    if (std::fabs(nd) <= T(1e-10)) return false;
    t = Dot(n, line.origin - ray.origin) / nd;
    return true;
  }
  if (lv == 0) {
    t = NearestParam(line.origin, ray.origin, ray.direction);
    return true;
  }
  // Reached only when the query line has no direction, so it counts as a point. Scaling v to unit
  // length does not change t.
  t = LineLineParam(line.origin, ray.origin, ray.direction, v / lv);
  return true;
}

// The template bodies are defined in this source file, so a further combination of scalar and
// vector type needs its own instantiation here to link.
template class Approx<double, Vec3<double>>;
template class Approx<double, Vec2<double>>;
template class VecApprox<double, Vec3<double>>;
template class VecApprox<double, Vec2<double>>;
template class RayXApprox<double>;
template class IntSegApprox<double>;
template class IntSegApprox<double, Vec2<double>>;
template class IntSurApprox<double>;
