/*
 * Scores curve parameters for tangent and perpendicular searches from a source point: both Value
 * methods take their angle from IterAngle, and the score nears 0 at 0 or 180 degrees for tan and
 * at 90 for cos.
 */
#include "geom/IterVal.h"

#include <algorithm>
#include <cmath>

#include "geom/Seg3.h"

template <class T>
T IterAngle(const Seg3<T>& seg, const Vec3<T>& source, T at, int axisA, int axisB) {
  PntVec<T> pt;
  seg.PointTangentAt(pt, at);
  Vec3<T> tan = pt.v;
  Vec3<T> v = Unit(pt.p - source);
  if (axisA >= 0) {
    tan = {tan[axisA], tan[axisB], 0};
    v = {v[axisA], v[axisB], 0};
  }
  T m = Length(tan) * Length(v);
  if (m == 0) return -1;
  // Rounding can push the quotient just past 1, where acos would give NaN.
  return std::acos(std::clamp(Dot(tan, v) / m, T(-1), T(1)));
}

template <class T>
IterEval<T> IterSegTan<T>::Value(T at) {
  return {true, std::fabs(std::tan(IterAngle(*seg, source, at, axisA, axisB)))};
}

template <class T>
IterEval<T> IterSegPerp<T>::Value(T at) {
  return {true, std::fabs(std::cos(IterAngle(*seg, source, at, axisA, axisB)))};
}

template class IterVal<double>;
template class IterFootPos<double>;
template class IterSegTan<double>;
template class IterSegPerp<double>;
template class IterSegTanAxis<double>;
template class IterSegPerpAxis<double>;
template double IterAngle(const Seg3<double>&, const Vec3<double>&, double, int, int);
