#pragma once
// Criterion objects of the parameter searches: one sample of a scalar measure
// along a segment (smaller is better). The search engines (IterBracket.h)
// keep five samples per bracket and shrink the bracket around the smallest.
#include <cstdint>

#include "base/Vec3.h"
#include "geom/GeomConst.h"

template <class T>
class Seg3;

template <class T>
class IterFootPos;

template <class T>
class IterValDer;

template <class T>
struct IterEval {
  bool ok;
  T value;
};

template <class T>
class IterVal {
 public:
  IterVal() = default;
  IterVal(const IterVal&) = default;
  IterVal& operator=(const IterVal&) = default;
  virtual ~IterVal() = default;

  virtual void CopyFrom(const IterVal& src) {
    t = src.t;
    ok = src.ok;
    value = src.value;
  }
  // Samples the criterion at t and keeps the result.
  virtual IterEval<T> Eval(T at) {
    t = at;
    IterEval<T> r = Value(at);
    ok = r.ok ? 1 : 0;
    value = r.value;
    return r;
  }
  virtual IterEval<T> Value(T at) = 0;
  // Asked of sample 0 with sample 4: false abandons the bracket.
  virtual bool BracketOk(const IterVal&) { return true; }
  // This sample as one that keeps its point, or null.
  virtual const IterFootPos<T>* AsFootPos() const { return nullptr; }
  // This sample as one that also keeps a derivative, or null.
  virtual const IterValDer<T>* AsValDer() const { return nullptr; }

  T t = kUnset;
  std::uint8_t ok = 0;
  T value = 0;
};

// A sample that also keeps the segment point at t.
template <class T>
class IterFootPos : public IterVal<T> {
 public:
  void CopyFrom(const IterVal<T>& src) override;
  const IterFootPos* AsFootPos() const override { return this; }
  // Whether this sample is a better answer than other (strictly).
  virtual bool IsBetter(const IterFootPos& other) const = 0;

  Vec3<T> point{0, 0, 0};
};

template <class T>
void IterFootPos<T>::CopyFrom(const IterVal<T>& src) {
  IterVal<T>::CopyFrom(src);
  if (const IterFootPos* foot = src.AsFootPos()) point = foot->point;
}

// A sample of a measure and its derivative in t, for the Newton searches;
// each has its own present flag.
template <class T>
struct IterEvalDer {
  bool ok;
  T value;
  bool derOk;
  T der;
};

template <class T>
class IterValDer : public IterVal<T> {
 public:
  void CopyFrom(const IterVal<T>& src) override {
    IterVal<T>::CopyFrom(src);
    if (const IterValDer* d = src.AsValDer()) {
      derOk = d->derOk;
      der = d->der;
    }
  }
  // Samples value and derivative at t and keeps both.
  IterEval<T> Eval(T at) override {
    const IterEvalDer<T> r = EvalDer(at);
    return {r.ok, r.value};
  }
  IterEvalDer<T> EvalDer(T at) {
    this->t = at;
    const IterEvalDer<T> r = ValueDer(at);
    this->ok = r.ok ? 1 : 0;
    this->value = r.value;
    derOk = r.derOk ? 1 : 0;
    der = r.der;
    return r;
  }
  IterEval<T> Value(T at) override {
    const IterEvalDer<T> r = ValueDer(at);
    return {r.ok, r.value};
  }
  virtual IterEvalDer<T> ValueDer(T at) = 0;
  const IterValDer* AsValDer() const override { return this; }

  std::uint8_t derOk = 0;
  T der = 0;
};

// Tangent and perpendicular conditions from a source point: theta is the
// angle between the unit tangent at t and the direction from source to the
// segment point. Degenerate samples score |tan(-1)| resp. |cos(-1)|, which no
// search accepts.
template <class T>
class IterSegTan : public IterVal<T> {
 public:
  // Axes below 0: the condition in space.
  IterSegTan(const Seg3<T>* s, const Vec3<T>& p, int a = -1, int b = -1)
      : seg(s), source(p), axisA(a), axisB(b) {}
  IterEval<T> Value(T at) override;
  const Seg3<T>* seg;
  Vec3<T> source;
  std::int32_t axisA, axisB;
};

template <class T>
class IterSegPerp : public IterVal<T> {
 public:
  IterSegPerp(const Seg3<T>* s, const Vec3<T>& p, int a = -1, int b = -1)
      : seg(s), source(p), axisA(a), axisB(b) {}
  IterEval<T> Value(T at) override;
  const Seg3<T>* seg;
  Vec3<T> source;
  std::int32_t axisA, axisB;
};

// The same conditions in the plane of two coordinate axes.
template <class T>
class IterSegTanAxis : public IterSegTan<T> {
 public:
  IterSegTanAxis(const Seg3<T>* s, const Vec3<T>& p, int a, int b) : IterSegTan<T>(s, p, a, b) {}
};

template <class T>
class IterSegPerpAxis : public IterSegPerp<T> {
 public:
  IterSegPerpAxis(const Seg3<T>* s, const Vec3<T>& p, int a, int b) : IterSegPerp<T>(s, p, a, b) {}
};

// Angle theta of a sample, -1 when it is degenerate (axes < 0: in space).
template <class T>
T IterAngle(const Seg3<T>& seg, const Vec3<T>& source, T at, int axisA, int axisB);

extern template class IterVal<double>;
extern template class IterFootPos<double>;
extern template class IterSegTan<double>;
extern template class IterSegPerp<double>;
extern template class IterSegTanAxis<double>;
extern template class IterSegPerpAxis<double>;
