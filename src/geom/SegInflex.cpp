#include "geom/SegInflex.h"

#include <cfloat>
#include <cmath>

#include "geom/LSeg3.h"
#include "geom/SegQuery.h"

template <class T>
IterValSegCosAngleDer<T>::IterValSegCosAngleDer(const Seg3<T>* s)
    : IterValSegCos<T>(s, s->StartParam()) {}

template <class T>
IterEvalDer<T> IterValSegCosAngleDer<T>::ValueDer(T at) {
  T out[3] = {0, 0, 0};
  const bool has = SegTangentCos(*this->seg, out, 2, this->from, at);
  return {has, out[1], has, out[2]};
}

template <class T>
IterEvalDer<T> IterValSegCosAngle<T>::ValueDer(T at) {
  T out[3] = {0, 0, 0};
  const bool has = SegTangentCos(*this->seg, out, 1, this->from, at);
  return {has, out[0] - target, has, out[1]};
}

template <class T>
bool NewtonZero(IterValDer<T>& f, T a, T b, T& x, T zero) {
  x = (a + b) / 2;
  IterEvalDer<T> s = f.EvalDer(x);
  T bestUp = DBL_MAX, bestDown = DBL_MAX;
  for (int step = 0; step < kNewtonSteps; ++step) {
    if (!s.ok || !s.derOk || !std::isfinite(s.value) || !std::isfinite(s.der)) return false;
    if (s.value == 0) return true;
    T next = x - s.value / s.der;
    if (!std::isfinite(next)) return false;
    const T v = std::fabs(s.value);
    if (x < next) {
      if (!(v < bestUp)) break;
      bestUp = v;
      if (next > b) next = (b + x) / 2;
      a = x;
    } else if (next < x) {
      if (!(v < bestDown)) break;
      bestDown = v;
      b = x;
      if (next < a) next = (x + a) / 2;
    } else {
      break;
    }
    x = next;
    s = f.EvalDer(x);
  }
  if (!s.ok || !s.derOk || !std::isfinite(s.value) || !std::isfinite(s.der)) return false;
  return std::fabs(s.value) < zero;
}

namespace {

// The unit binormal direction D1 x D2 at t; zero when degenerate.
template <class T>
Vec3<T> Binormal(const Seg3<T>& seg, T t) {
  typename Seg3<T>::Derivs2 d{3, {}};
  seg.Derivs2At(d, t);
  const Vec3<T> b = Cross(d.row[1], d.row[2]);
  const T l = Length(b);
  return l > T(1e-10) ? b / l : Vec3<T>{0, 0, 0};
}

template <class T>
void CubicInflexions(const Seg3<T>& seg, const BKnot<T>& knots, DynamicArray<T>& out) {
  // A segment that stands still to the third derivative has no start
  // tangent to turn from.
  if (Length(SegLimitTangent(seg, seg.StartParam())) == 0) return;
  IterValSegCosAngleDer<T> f(&seg);
  const int p = 3;
  const int spans = knots.GetCount() - 2 * p - 1;
  const bool open = seg.IsOpen();
  for (int s = 0; s < spans; ++s) {
    const T k0 = knots[p + s], k1 = knots[p + s + 1];
    const int m = open && (s == 0 || s == spans - 1) ? 8 : 4;
    for (int j = 0; j < m; ++j) {
      const T a = k0 + (k1 - k0) * T(j) / T(m);
      const T b = j + 1 == m ? k1 : k0 + (k1 - k0) * T(j + 1) / T(m);
      T x = 0;
      if (NewtonZero<T>(f, a, b, x)) out.Add(x);
    }
  }
}

template <class T>
void QuadraticTurns(const Seg3<T>& seg, const BKnot<T>& knots, DynamicArray<T>& out) {
  constexpr T kOneDegree = T(0.017453292519943295);
  const int p = 2;
  const int count = knots.GetCount();
  const bool periodic = seg.IsPeriodic();
  if (periodic && count - p - 2 < 0) return;
  Vec3<T> b0 = Binormal(seg, periodic ? knots[count - p - 2] : seg.StartParam());
  for (int i = periodic ? 0 : 1; i < count - 2 * p - 1; ++i) {
    const T r = knots[p + i];
    const Vec3<T> b = Binormal(seg, r);
    const bool zero = Length(b0) == 0 || Length(b) == 0;
    const T angle = zero ? T(-1) : std::acos(std::fmax(T(-1), std::fmin(T(1), Dot(b0, b))));
    if (angle > kOneDegree) {
      out.Add(r);
      b0 = b;
    }
  }
}

}  // namespace

template <class T>
void LSeg3<T>::InflexParams(const Seg3<T>& seg, DynamicArray<T>& out, bool withEnds) {
  if (seg.GetPointCount() < 3) return;
  const int first = out.GetCount();
  if (withEnds) out.Add(seg.StartParam());
  const BKnot<T>* knots = seg.GetKnots();
  const int degree = seg.GetDegree();
  if (knots != nullptr && degree == 3)
    CubicInflexions(seg, *knots, out);
  else if (knots != nullptr && degree == 2)
    QuadraticTurns(seg, *knots, out);
  if (withEnds) out.Add(seg.EndParam());
  // A zero at the end of one sub-interval is found again at the start of
  // the next.
  int kept = first;
  for (int i = first; i < out.GetCount(); ++i)
    if (i == first || out[i] != out[kept - 1]) out[kept++] = out[i];
  if (kept - first > 1 && out[kept - 1] == out[first]) --kept;
  out.SetCount(kept);
}

template class IterValSegCosAngleDer<double>;
template class IterValSegCosAngle<double>;
template bool NewtonZero(IterValDer<double>&, double, double, double&, double);
template void LSeg3<double>::InflexParams(const Seg3<double>&, DynamicArray<double>&, bool);
