#pragma once
// Where a segment's tangent stops turning away from its start tangent: the
// slope of the tangent cosine and the safeguarded Newton search for its
// zeros (LSeg3::InflexParams).
#include "geom/IterVal.h"

template <class T>
class Seg3;

// The segment and reference parameter shared by the tangent-cosine
// criteria: c(t) is the cosine between the unit tangents at from and at t.
template <class T>
class IterValSegCos : public IterValDer<T> {
 public:
  IterValSegCos(const Seg3<T>* s, T at) : seg(s), from(at) {}

  const Seg3<T>* seg;
  T from;
};

// v = c'(t), d = c''(t) with c measured from the segment's start
// (SegTangentCos, order 2); both absent where the first derivative at t
// vanishes.
template <class T>
class IterValSegCosAngleDer : public IterValSegCos<T> {
 public:
  explicit IterValSegCosAngleDer(const Seg3<T>* s);
  IterEvalDer<T> ValueDer(T at) override;
};

// v = c(t) - target, d = c'(t) with c measured from a given parameter:
// where the tangent has turned by acos(target).
template <class T>
class IterValSegCosAngle : public IterValSegCos<T> {
 public:
  IterValSegCosAngle(const Seg3<T>* s, T at, T cosTarget)
      : IterValSegCos<T>(s, at), target(cosTarget) {}
  IterEvalDer<T> ValueDer(T at) override;

  T target;
};

// The most Newton steps spent on one sub-interval.
inline constexpr int kNewtonSteps = 64;
// A value this small counts as a zero.
inline constexpr double kNewtonZero = 1e-8;

// Newton's iteration on f's value from the midpoint of [a, b], each
// direction kept to steps that lower |v| and within the bounds, which
// narrow behind every step. True with x when it ends at |v| < zero; false
// when it does not, when f has no value or derivative there, or when a
// step or a sample is not finite.
template <class T>
bool NewtonZero(IterValDer<T>& f, T a, T b, T& x, T zero = T(kNewtonZero));

extern template class IterValSegCosAngleDer<double>;
extern template class IterValSegCosAngle<double>;
extern template bool NewtonZero(IterValDer<double>&, double, double, double&, double);
