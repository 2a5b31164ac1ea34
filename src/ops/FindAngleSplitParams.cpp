/*
 * Splits a curve where its tangent has turned far enough, one nonempty knot span at a time.
 * Inflexion parameters first cut the span into sub-intervals, since turning one way and back would
 * otherwise cancel between end tangents. The turn summed over them decides whether the span is
 * split at all; each sub-interval is then divided into equal turns, located by Newton iteration.
 */
#include "ops/FindAngleSplitParams.h"

#include <cmath>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "geom/LSeg3.h"
#include "geom/SegInflex.h"
#include "model/FrezeESur.h"
#include "ops/EditLimits.h"

namespace {

// A vanishing tangent gives the zero vector, which TurnAngle then reads as a quarter turn,
// acos(0).
Vec3<double> UnitTangent(const Seg3<double>& seg, double t) {
  Vec3<double> d{0, 0, 0};
  seg.TangentAt(d, t);
  const double l = Length(d);
  return l > 0 ? d / l : Vec3<double>{0, 0, 0};
}

// Rounding can push the dot product of two unit vectors just past 1, where acos would return NaN,
// hence the clamp.
double TurnAngle(const Seg3<double>& seg, double a, double b) {
  double c = Dot(UnitTangent(seg, a), UnitTangent(seg, b));
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c);
}

}  // namespace

bool FindAngleSplitParams(const Seg3<double>& seg, DynamicArray<double>& params, double angle) {
  // A zero, negative or non-finite angle asks for nothing (and for an
  // infinite number of splits).
  if (!std::isfinite(angle) || !(angle > 0)) return params.GetCount() > 0;
  const int n = seg.GetPointCount();
  if (n <= 2 || IsOnePointSeg(seg)) return false;
  const BKnot<double>* knots = seg.GetKnots();
  if (knots == nullptr) return false;
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> inflexScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> listScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> turnScratch;
  SSlave<SMBuff<DynamicArray<double>>> inflexHold = inflexScratch->Take();
  SSlave<SMBuff<DynamicArray<double>>> listHold = listScratch->Take();
  SSlave<SMBuff<DynamicArray<double>>> turnHold = turnScratch->Take();
  DynamicArray<double>& inflex = inflexHold->buffer;
  DynamicArray<double>& list = listHold->buffer;
  DynamicArray<double>& turn = turnHold->buffer;
  LSeg3<double>::InflexParams(seg, inflex, false);

  const int p = knots->degree, count = knots->GetCount();
  // Carried from span to span, so inflex has to be ascending.
  int f = 0;
  for (int k = p; k + 1 < count - p; ++k) {
    const double t0 = (*knots)[k], t1 = (*knots)[k + 1];
    if (!(t1 > t0)) continue;
    list.Clear();
    list.Add(t0);
    while (f < inflex.GetCount() && inflex[f] <= t0) ++f;
    for (; f < inflex.GetCount() && inflex[f] < t1; ++f) {
      const double x = inflex[f];
      // An inflexion that close in direction to either span end would only add a sliver.
      if (TurnAngle(seg, t0, x) > 0.1 * angle && TurnAngle(seg, x, t1) > 0.1 * angle) list.Add(x);
    }
    list.Add(t1);
    turn.SetCount(list.GetCount());
    turn[0] = 0;
    for (int j = 1; j < list.GetCount(); ++j)
      turn[j] = turn[j - 1] + TurnAngle(seg, list[j - 1], list[j]);
    if (!(turn[list.GetCount() - 1] > angle)) continue;
    for (int j = 1; j + 1 < list.GetCount(); ++j) params.Add(list[j]);
    for (int j = 1; j < list.GetCount(); ++j) {
      const double m = turn[j] - turn[j - 1];
      // Clamped before the conversion: a tiny angle would ask for billions.
      const double want = std::ceil(m / angle);
      if (!(want > 1)) continue;
      // With angle 0.5 and a turn of 1.2, want is 3 and step 0.4, so the targets are 0.4 and 0.8
      // from list[j - 1].
      const int c = want < kAngleSplitMaxCount ? static_cast<int>(want) : kAngleSplitMaxCount;
      const double step = m / c;
      for (int s = 1; s < c; ++s) {
        IterValSegCosAngle<double> fn(&seg, list[j - 1], std::cos(s * step));
        double x = 0;
        if (NewtonZero<double>(fn, list[j - 1], list[j], x, 1e-10) && x > list[j - 1] &&
            x < list[j])
          params.Add(x);
      }
    }
  }
  return params.GetCount() > 0;
}
