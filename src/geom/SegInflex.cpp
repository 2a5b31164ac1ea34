#include "geom/SegInflex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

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

// Samples of the bend per sub-interval: two sign changes closer than this
// spacing may hide each other, anything wider is bracketed.
constexpr int kBendSamples = 8;
// Samples over the whole segment for the reference normal.
constexpr int kNormalSamples = 32;
// A sub-interval whose tangent turns by less than this (radians) is straight.
constexpr double kNoTurn = 1e-9;
// A tangent this close (sine of the angle) to the start tangent is parallel
// to it.
constexpr double kParallelSine = 1e-6;
// Zeros this close (of the sub-interval) are one; a Newton zero this close
// to the reference parameter is the reference itself.
constexpr double kSameZero = 1e-7;
// Bracketing steps on one sign change.
constexpr int kBracketSteps = 200;

// D1 x D2 at t, and the unit tangent (zero where the segment stands still).
template <class T>
Vec3<T> BendVector(const Seg3<T>& seg, T t, Vec3<T>& tangent) {
  typename Seg3<T>::Derivs2 d{3, {}};
  seg.Derivs2At(d, t);
  const T speed = Length(d.row[1]);
  tangent = speed > 0 ? d.row[1] / speed : Vec3<T>{0, 0, 0};
  return Cross(d.row[1], d.row[2]);
}

// The signed bend about n: its sign says which side the curve bends to.
template <class T>
T SignedBend(const Seg3<T>& seg, const Vec3<T>& n, T t) {
  Vec3<T> tangent{0, 0, 0};
  return Dot(BendVector(seg, t, tangent), n);
}

// The zero of the signed bend between a and b, where it changes sign
// (regula falsi, Illinois variant: the end that stays has its value
// halved, so both ends move).
template <class T>
T BracketedBendZero(const Seg3<T>& seg, const Vec3<T>& n, T a, T b, T ga, T gb) {
  T x = a;
  int side = 0;
  for (int step = 0; step < kBracketSteps; ++step) {
    x = (a * gb - b * ga) / (gb - ga);
    if (!(x > a && x < b)) x = (a + b) / 2;
    const T gx = SignedBend(seg, n, x);
    if (gx == 0 || !(b - a > 4 * std::numeric_limits<T>::epsilon() * (std::fabs(a) + std::fabs(b))))
      break;
    if ((gx < 0) == (ga < 0)) {
      a = x;
      ga = gx;
      if (side == -1) gb /= 2;
      side = -1;
    } else {
      b = x;
      gb = gx;
      if (side == 1) ga /= 2;
      side = 1;
    }
  }
  return x;
}

template <class T>
void CubicInflexions(const Seg3<T>& seg, const BKnot<T>& knots, DynamicArray<T>& out) {
  // A segment that stands still to the third derivative has no start
  // tangent to turn from.
  Vec3<T> start = SegLimitTangent(seg, seg.StartParam());
  if (Length(start) == 0) return;
  start = start / Length(start);
  const T from = seg.StartParam(), to = seg.EndParam();
  // The reference normal: the largest bend vector along the segment; the
  // signed bend about it changes sign where a planar curve changes sides.
  Vec3<T> n{0, 0, 0};
  for (int i = 0; i <= kNormalSamples; ++i) {
    Vec3<T> tangent{0, 0, 0};
    const Vec3<T> c = BendVector(seg, from + (to - from) * T(i) / T(kNormalSamples), tangent);
    if (Length(c) > Length(n)) n = c;
  }
  if (!(Length(n) > 0)) return;
  n = n / Length(n);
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
      if (!(b > a)) continue;
      // The turn: the angles between the unit tangents of neighbouring
      // samples, summed (a sample that stands still counts as a turn).
      T ts[kBendSamples + 1], g[kBendSamples + 1];
      T turn = 0;
      Vec3<T> before{0, 0, 0};
      for (int i = 0; i <= kBendSamples; ++i) {
        ts[i] = i == kBendSamples ? b : a + (b - a) * T(i) / T(kBendSamples);
        Vec3<T> tangent{0, 0, 0};
        g[i] = Dot(BendVector(seg, ts[i], tangent), n);
        if (Length(tangent) == 0) turn = std::numeric_limits<T>::infinity();
        if (i > 0) turn += std::atan2(Length(Cross(before, tangent)), Dot(before, tangent));
        before = tangent;
      }
      // Where the tangent does not turn there is nothing to find (a
      // straight stretch would give a zero everywhere).
      if (!(turn > T(kNoTurn))) continue;
      T found[2 * kBendSamples + 2];
      int count = 0;
      const T half = (b - a) / T(2 * kBendSamples);
      for (int i = 0; i <= kBendSamples; ++i) {
        if (g[i] == 0) {
          // A zero on a sample counts when the bend changes sign across it.
          const T l = std::fmax(from, ts[i] - half), r = std::fmin(to, ts[i] + half);
          if (SignedBend(seg, n, l) * SignedBend(seg, n, r) < 0) found[count++] = ts[i];
        } else if (i < kBendSamples && g[i + 1] != 0 && (g[i] < 0) != (g[i + 1] < 0)) {
          found[count++] = BracketedBendZero(seg, n, ts[i], ts[i + 1], g[i], g[i + 1]);
        }
      }
      // The turn from the start tangent also stops where the tangent is
      // parallel to it again; the start itself is no such place.
      // The Newton zero is kept only as such a place: one that is an
      // inflexion is bracketed above already.
      T x = 0;
      if (NewtonZero<T>(f, a, b, x) && !(std::fabs(x - from) <= T(kSameZero) * (b - a))) {
        Vec3<T> tangent{0, 0, 0};
        BendVector(seg, x, tangent);
        bool keep = Length(Cross(tangent, start)) <= T(kParallelSine);
        for (int i = 0; i < count && keep; ++i)
          keep = std::fabs(x - found[i]) > T(kSameZero) * (b - a);
        if (keep) found[count++] = x;
      }
      std::sort(found, found + count);
      for (int i = 0; i < count; ++i) out.Add(found[i]);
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
