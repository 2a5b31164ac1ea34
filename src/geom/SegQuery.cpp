/*
 * Answers small questions about one segment from its derivatives: curvature and its rate, the
 * limiting tangent at a parameter, and the cosine between two tangents. SegTangentCos takes its
 * fixed reference from SegLimitTangent and differentiates only the tangent at t1; SegTangentCosAt
 * wraps it and drops the result flag. Foot points are left to SegFootWalk, which is handed the
 * routine that draws a range.
 */
#include "geom/SegQuery.h"

#include <cmath>

#include "geom/Seg3.h"
#include "geom/SegFootWalk.h"

namespace {

// The range's sphere as a circle of 64 chords around its screen point, the
// centre and radius scaled.
template <class T>
void DrawRangeCircle(Vpt<T>& vpt, const typename SegBB<T>::Range& range, T scale) {
  constexpr int kColour = 12;
  T pixel = 0;
  if (!vpt.GetPixelSizeAt(pixel, range.bubble.centre) || !(pixel > 0)) return;
  CircleChords(vpt.WorldToScreen(range.bubble.centre * scale), range.bubble.radius * scale / pixel,
               [&](const Vec2<T>& a, const Vec2<T>& b) { vpt.DrawLine2D(a, b, kColour); });
}

}  // namespace

template <class T>
void SegFootPoints(VecApprox<T, Vec3<T>>& strategy, DynamicArray<CurFootPnt<T, Vec3<T>>>& out,
                   const Seg3<T>& seg, const IterDebugCtx* debug) {
  SegFootWalk(strategy, out, seg, debug, DrawRangeCircle<T>);
}

template <class T>
bool SegCurvatureAndRate(const Seg3<T>& seg, T out[2], int order, T t) {
  if (seg.GetPointCount() == 2) return false;
  typename Seg3<T>::Derivs3 d{4, {}};
  seg.Derivs3At(d, t);
  if (order < 0) return true;
  const Vec3<T>&d1 = d.row[1], &d2 = d.row[2], &d3 = d.row[3];
  const Vec3<T> c = Cross(d1, d2);
  const T lc = Length(c);
  // The cross product also vanishes for a zero d1, so this keeps that case out of the divisions
  // below.
  if (!(lc > 0)) {
    out[0] = 0;
    out[1] = 0;
    return true;
  }
  const T l1 = Length(d1);
  const T l1sq = l1 * l1;
  // With d1 = (2, 0, 0), d2 = (2, 4, 0) and d3 = 0, lc is 8 and l1 is 2, so the curvature is 8 / 8
  // = 1 and its rate -768 / 256 = -3.
  out[0] = lc / (l1sq * l1);
  if (order > 0)
    out[1] = (l1sq * Dot(c, Cross(d1, d3)) - 3 * Dot(d1, d2) * lc * lc) / (lc * l1sq * l1sq * l1);
  return true;
}

template <class T>
Vec3<T> SegLimitTangent(const Seg3<T>& seg, T t0) {
  typename Seg3<T>::Derivs3 d{4, {}};
  seg.Derivs3At(d, t0);
  // A segment that stands still at t0 leaves it along its first
  // non-vanishing derivative.
  for (int r = 1; r <= 3; ++r) {
    const T l = Length(d.row[r]);
    if (l > 0) return d.row[r] / l;
  }
  return {0, 0, 0};
}

template <class T>
bool SegTangentCos(const Seg3<T>& seg, T out[3], int order, T t0, T t1) {
  if (order < 0) return true;
  const Vec3<T> ref = SegLimitTangent(seg, t0);
  if (order == 0) {
    Vec3<T> tan{0, 0, 0};
    seg.TangentAt(tan, t1);
    out[0] = Dot(ref, tan);
    return Length(tan) > 0;
  }
  typename Seg3<T>::Derivs3 d{4, {}};
  if (order == 1) {
    typename Seg3<T>::Derivs2 d2{3, {}};
    seg.Derivs2At(d2, t1);
    for (int r = 0; r < 3; ++r) d.row[r] = d2.row[r];
  } else {
    seg.Derivs3At(d, t1);
  }
  const Vec3<T>&u = d.row[1], &du = d.row[2], &ddu = d.row[3];
  const T l = Length(u);
  if (!(l > 0)) {
    // For order 1 out[2] is left as it was.
    for (int i = 0; i <= (order >= 2 ? 2 : 1); ++i) out[i] = 0;
    return false;
  }
  const T dl = Dot(u, du) / l;
  // Numerator of the quotient rule: with dl the derivative of the length l, the unit tangent u / l
  // has the derivative c / l^2.
  const Vec3<T> c = l * du - dl * u;
  out[0] = Dot(ref, u / l);
  out[1] = Dot(ref, c) / (l * l);
  if (order >= 2) {
    const T ddl = (Dot(du, du) + Dot(u, ddu)) / l - Dot(u, du) * Dot(u, du) / (l * l * l);
    // The dl * du terms cancel, so this is the whole derivative of c. For ref = u = (1, 0, 0), du
    // = (0, 1, 0) and ddu = 0 it is (-1, 0, 0), and out[2] becomes -1.
    const Vec3<T> dc = l * ddu - ddl * u;
    out[2] = Dot(ref, dc * (l * l) - (2 * l * dl) * c) / (l * l * l * l);
  }
  return true;
}

template <class T>
bool SegTangentCosAt(const Seg3<T>& seg, T out[3], int order, T t0, T t1) {
  SegTangentCos(seg, out, order, t0, t1);
  return true;
}

template void SegFootPoints(VecApprox<double, Vec3<double>>&,
                            DynamicArray<CurFootPnt<double, Vec3<double>>>&, const Seg3<double>&,
                            const IterDebugCtx*);
template bool SegCurvatureAndRate(const Seg3<double>&, double[2], int, double);
template Vec3<double> SegLimitTangent(const Seg3<double>&, double);
template bool SegTangentCosAt(const Seg3<double>&, double[3], int, double, double);
template bool SegTangentCos(const Seg3<double>&, double[3], int, double, double);
