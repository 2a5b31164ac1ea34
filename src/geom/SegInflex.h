#pragma once
// Where a segment's tangent stops turning away from its start tangent: the
// slope of the tangent cosine and the safeguarded Newton search for its
// zeros (LSeg3::InflexParams).
#include "geom/IterVal.h"

template <class T>
class Seg3;

// v = c'(t), d = c''(t) of the cosine c between the unit tangents at the
// segment's start and at t (SegTangentCos, order 2); both absent where the
// first derivative at t vanishes.
template <class T>
class IterValSegCosAngleDer : public IterValDer<T> {
 public:
  explicit IterValSegCosAngleDer(const Seg3<T>* s) : seg(s) {}
  IterEvalDer<T> ValueDer(T at) override;

  const Seg3<T>* seg;
};

// The most Newton steps spent on one sub-interval.
inline constexpr int kNewtonSteps = 64;
// A value this small counts as a zero.
inline constexpr double kNewtonZero = 1e-8;

// Newton's iteration on f's value from the midpoint of [a, b], each
// direction kept to steps that lower |v| and within the bounds, which
// narrow behind every step. True with x when it ends at |v| < 1e-8; false
// when it does not, when f has no value or derivative there, or when a
// step or a sample is not finite.
template <class T>
bool NewtonZero(IterValDer<T>& f, T a, T b, T& x);

extern template class IterValSegCosAngleDer<double>;
extern template bool NewtonZero(IterValDer<double>&, double, double, double&);
