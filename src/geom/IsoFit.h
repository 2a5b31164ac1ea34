#pragma once
// The collocation fit that moves a curve's control points along directions
// of their own: one row per sample, where the rational basis at the sample's
// parameter, each term scaled by the cosine between its control point's
// direction and the sample's, must add up to the sample's distance. The
// offset rebuild (NSeg3::FitOffset) and the iso fit (NSeg3::FitIso) both run
// it.
//
// Buffers: each thread keeps one IsoFit (Take), made on first use and freed
// when the thread ends; Prepare only grows its storage, so repeated fits
// allocate only when a larger system first comes. A fit must not start
// another fit on its thread before it has read x.
#include <cmath>
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/SMBuff.h"
#include "base/Vec3.h"
#include "geom/BKnot.h"

// One sample of an iso fit: the distance from the template point to the
// target, the template parameter, the template point and the unit
// direction toward the target (zero when the distance is 0). The loop
// offsets use the same record as a vertex: dir is then the in-plane left
// normal, and tangent, angle (between the source's and the offset's in-plane
// tangents, -1 when either is zero) and valid describe the offset there.
template <class T>
struct OIso {
  T dist;
  T param;
  Vec3<T> point;
  Vec3<T> dir;
  Vec3<T> tangent{0, 0, 0};
  T angle = -1;
  bool valid = false;
};

class IsoFit {
 public:
  // This thread's buffers, contents left from the last fit.
  static SSlave<SMBuff<IsoFit>> Take();

  // a and l get n rows of n columns (a zeroed), b, y and x n entries;
  // storage is kept and only grows. False when it cannot grow.
  bool Prepare(std::int32_t n);
  // Factorises a with partial pivoting (b permuted alongside), then forward
  // and back substitution into x. A singular system gives values that are
  // not finite, which the callers test.
  void Solve();
  // SMBuff's hook on Take: sizes belong to Prepare, so nothing is emptied.
  void Clear() {}

  // acos of the clamped cosine between a and b; -1 rad when either has no
  // length, so a zero direction weighs its column by cos(1).
  template <class T>
  static T Angle(const Vec3<T>& a, const Vec3<T>& b) {
    const T la = Length(a), lb = Length(b);
    if (la * lb == 0) return -1;
    T c = Dot(a, b) / (la * lb);
    if (c < -1) c = -1;
    if (c > 1) c = 1;
    return std::acos(c);
  }

  // Assembles and solves the n x n system of rows.Param(r), r < n, over
  // knots: the basis function of control point u, weighted by
  // rows.Weight(u) and divided by the weighted sum, goes to column u mod n
  // (repeated tail points fold onto the points they repeat), scaled by the
  // cosine between rows.Dir(u mod n) and rows.Dir(r); b(r) = rows.Rhs(r).
  // x holds the move lengths after a true answer; false for n < 1, knots
  // of another degree than 0 to 3, or storage that cannot grow.
  template <class T, class Rows>
  bool Collocate(const BKnot<T>& knots, std::int32_t n, const Rows& rows) {
    const int p = knots.degree;
    if (n < 1 || p < 0 || p > 3 || knots.GetCount() < 2 * p + 2 || !Prepare(n)) return false;
    for (std::int32_t r = 0; r < n; ++r) {
      b[r] = rows.Rhs(r);
      const T t = rows.Param(r);
      const int span = knots.FindSpan(t);
      T basis[4];
      BKnot<T>::BasisFuns(basis, span, knots, t);
      T sum = 0;
      for (int j = 0; j <= p; ++j) sum += basis[j] * rows.Weight(span - p + j);
      for (int j = 0; j <= p; ++j) {
        const int u = span - p + j;
        const T rb = basis[j] * rows.Weight(u) / sum;
        const std::int32_t col = u % n;
        a(r, col) += rb * std::cos(Angle(rows.Dir(col), rows.Dir(r)));
      }
    }
    Solve();
    return true;
  }

  DynamicGrid<double> a;
  DynamicGrid<double> l;
  DynamicArray<double> b;
  DynamicArray<double> y;
  DynamicArray<double> x;
};
