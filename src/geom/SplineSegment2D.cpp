/*
 * Evaluates planar plain and rational splines by one path: the knot vector gives span k and the
 * basis values, which weight control points k - p to k in homogeneous form; the rational kind then
 * divides by w. Evaluation changes no member and yields zeros when the knots and point count do
 * not fit. Assign fills the same points and knots through the source's virtual accessors.
 */
#include "geom/SplineSegment2D.h"

#include "geom/BSplineSegment2D.h"
#include "geom/NurbsSegment2D.h"

namespace {

// Homogeneous coordinates (w x, w y, w) without a virtual call.
template <class T>
Vec3<T> Coords(const PntP2<T>& r) {
  return {r.pos.x, r.pos.y, 1};
}
template <class T>
Vec3<T> Coords(const PntPw3<T>& r) {
  return {r.wx, r.wy, r.w};
}

}  // namespace

template <class T, class P, class D>
void SplineSegment2D<T, P, D>::Assign(const Seg2<T>& src) {
  if (const BKnot<T>* k = src.GetKnots()) knots.Assign(*k);
  const int n = src.GetPointCount();
  points.SetCount(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i)
    if (const PRef<T>* r = src.GetPoint(i)) points[i].CopyFrom(*r);
  this->box = src.box;
}

template <class T, class P, class D>
Vec2<T>* SplineSegment2D<T, P, D>::PointAt(Vec2<T>& out, T t) const {
  out = {0, 0};
  if (!knots.Fits(points.GetCount())) return &out;
  const int p = knots.degree, k = knots.FindSpan(t);
  // Room for p + 1 basis values, so degree 3 at most.
  T n[4];
  BKnot<T>::BasisFuns(n, k, knots, t);
  // Degree 3 in span 5 reads points 2 to 5.
  const P* at = points.GetItems() + k - p;
  Vec3<T> sum{0, 0, 0};
  for (int i = 0; i <= p; ++i) sum += n[i] * Coords(at[i]);
  out = kRational ? Vec2<T>{sum.x / sum.z, sum.y / sum.z} : Vec2<T>{sum.x, sum.y};
  return &out;
}

template <class T, class P, class D>
void SplineSegment2D<T, P, D>::PointDerivInSpan(PntVec2<T>& out, T t, int span) const {
  out = {{0, 0}, {0, 0}};
  if (!knots.Fits(points.GetCount())) return;
  const int p = knots.degree, k = knots.FindSpan(t, span);
  BasisDerivTable<T, 2> table;
  table.Prepare(p, k);
  BKnot<T>::template BasisDerivs<2>(k, 1, knots, table, t);
  const P* at = points.GetItems() + k - p;
  Vec3<T> c{0, 0, 0}, d{0, 0, 0};
  for (int i = 0; i <= p; ++i) {
    const Vec3<T> h = Coords(at[i]);
    c += table.row[0].values[i] * h;
    d += table.row[1].values[i] * h;
  }
  if (!kRational) {
    out = {{c.x, c.y}, {d.x, d.y}};
    return;
  }
  // Quotient rule: (C' - W' C / W) / W.
  const Vec2<T> point{c.x / c.z, c.y / c.z};
  out.p = point;
  // In x, with C = 4, C' = 6, W = 2 and W' = 1, the point is 2 and the derivative (6 - 1 * 2) / 2
  // = 2.
  out.v = {(d.x - d.z * point.x) / c.z, (d.y - d.z * point.y) / c.z};
}

template class SplineSegment2D<double, PntP2<double>, BSplineSegment2D<double>>;
template class SplineSegment2D<double, PntPw3<double>, NurbsSegment2D<double>>;
