#include "surface/GridInterpolate.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "base/SMBuff.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/DenseSolve.h"
#include "surface/GridLines.h"

bool FactorLines(DynamicGrid<double>& a, DynamicGrid<double>& l,
                 DynamicArray<std::int32_t>& order) {
  const int n = l.GetRowCount();
  if (a.GetRowCount() < n || a.GetColumnCount() < n || !order.SetCount(n)) return false;
  for (int i = 0; i < n; ++i) order[i] = i;
  // With an order list the solver exchanges its entries, not the values.
  DynamicArray<double> unused;
  SolveLinearSystem(a, l, &order, unused);
  for (int i = 0; i < n; ++i)
    if (!(a(i, i) != 0 && std::isfinite(a(i, i)))) return false;
  return true;
}

namespace {

// A number divided by 1 is itself, to the bit: the unit diagonal of the lower
// factor costs no division.
void DivideRow(double* row, int width, double d) {
  if (d == 1) return;
  for (int k = 0; k < width; ++k) row[k] = row[k] / d;
}

}  // namespace

bool SolveFactored(const DynamicGrid<double>& u, const DynamicGrid<double>& l, double* b,
                   int width) {
  const int n = l.GetRowCount();
  if (u.GetRowCount() < n || u.GetColumnCount() < n || l.GetColumnCount() < n || width < 0)
    return false;
  // Row by row over the whole block: every right-hand side sees the
  // operations of a lone forward substitution, in the same order.
  for (int i = 0; i < n; ++i) {
    double* bi = b + static_cast<std::ptrdiff_t>(i) * width;
    const double* li = l.GetRow(i);
    for (int j = 0; j < i; ++j) {
      const double f = li[j];
      const double* bj = b + static_cast<std::ptrdiff_t>(j) * width;
      for (int k = 0; k < width; ++k) bi[k] -= f * bj[k];
    }
    DivideRow(bi, width, li[i]);
  }
  // And those of BackSubstitute, last row first.
  for (int i = n - 1; i >= 0; --i) {
    double* bi = b + static_cast<std::ptrdiff_t>(i) * width;
    const double* ui = u.GetRow(i);
    for (int j = i + 1; j < n; ++j) {
      const double f = ui[j];
      const double* bj = b + static_cast<std::ptrdiff_t>(j) * width;
      for (int k = 0; k < width; ++k) bi[k] -= f * bj[k];
    }
    DivideRow(bi, width, ui[i]);
  }
  // Branch-free, so that it runs over the block in vector steps.
  const std::ptrdiff_t all = static_cast<std::ptrdiff_t>(n) * width;
  int finite = 1;
  for (std::ptrdiff_t k = 0; k < all; ++k)
    finite &= static_cast<int>(std::fabs(b[k]) <= std::numeric_limits<double>::max());
  return finite != 0;
}

namespace {

// Equation kinds besides a data index.
constexpr int kStartDerivative = -1;
constexpr int kEndDerivative = -2;

// Working storage of one call, kept per thread from call to call.
struct SolveScratch {
  DynamicGrid<double> m, lower;
  DynamicArray<std::int32_t> eq, order;
  DynamicArray<double> block;
  // The grids are sized afresh by each use.
  void Clear() {
    eq.Clear();
    order.Clear();
    block.Clear();
  }
};

template <class V>
constexpr int kCoords = static_cast<int>(sizeof(V) / sizeof(double));

// One call's interpolation along direction D: lines of data, each solved
// for a points with the call's one factorisation.
template <class D, class V>
struct LineInterpolation {
  const DynamicArray<double>& params;
  const BKnot<double>& knots;
  bool periodic;
  const DynamicGrid<V>& data;
  const DynamicArray<V>* start;
  const DynamicArray<V>* end;
  // Output points per line (a, or a + degree with the wrapped ones) and
  // output lines (the data lines and the wrapped ones).
  int outPoints = 0;
  int outLines = 0;

  bool Run(DynamicGrid<V>& out) {
    const int p = knots.degree, lines = D::Lines(data);
    if (p < 0 || p > 3 || knots.GetCount() < 2 * p + 2 || lines < 1) return false;
    // A closed direction has no ends to prescribe derivatives at.
    if (periodic) start = end = nullptr;
    const int a = periodic ? D::Points(data) : knots.PointCount();
    if (a < 1 || (periodic && (a <= p || knots.PointCount() != a + p))) return false;
    static thread_local ThreadLocal<SMBuff<SolveScratch>> scratch;
    SSlave<SMBuff<SolveScratch>> hold = scratch->Take();
    SolveScratch& w = hold.Get()->buffer;
    // The equation order, the same for every line.
    DynamicArray<std::int32_t>& eq = w.eq;
    if (!eq.SetCount(a)) return false;
    int g = 0;
    for (int l = 0; l < a; ++l) {
      if (start != nullptr && l == 1)
        eq[l] = kStartDerivative;
      else if (end != nullptr && l == a - 2)
        eq[l] = kEndDerivative;
      else
        eq[l] = g++;
    }
    if (params.GetCount() < g || D::Points(data) < g) return false;
    if (start != nullptr && start->GetCount() < lines) return false;
    if (end != nullptr && end->GetCount() < lines) return false;

    // Both sized to zeros.
    DynamicGrid<double>& m = w.m;
    if (!SizeKeepingStorage(m, a, a + p) || !SizeKeepingStorage(w.lower, a, a)) return false;
    for (int r = 0; r < a; ++r) {
      if (eq[r] == kStartDerivative) {
        m(1, 0) = -1;
        m(1, 1) = 1;
      } else if (eq[r] == kEndDerivative) {
        m(a - 2, a - 2) = -1;
        m(a - 2, a - 1) = 1;
      } else {
        const double t = params[eq[r]];
        const int s = knots.FindSpan(t);
        double n[4];
        BKnot<double>::BasisFuns(n, s, knots, t);
        for (int k = 0; k <= p; ++k) m(r, s - p + k) = n[k];
      }
    }
    if (periodic && p >= 1)
      for (int r = 0; r < a; ++r)
        for (int i = 0; i < p; ++i) m(r, i) += m(r, i + a);
    DynamicArray<std::int32_t>& order = w.order;
    if (!FactorLines(m, w.lower, order)) return false;

    // One block of right-hand sides, solved in place: row i holds equation
    // order[i] of every line and coordinate. The output is written only
    // once every value is finite.
    constexpr int kK = kCoords<V>;
    const int width = lines * kK;
    if (!w.block.SetCount(a * width)) return false;
    double* block = w.block.GetItems();
    for (int i = 0; i < a; ++i) {
      const int e = eq[order[i]];
      double* row = block + static_cast<std::ptrdiff_t>(i) * width;
      for (int line = 0; line < lines; ++line) {
        const V& v = e == kStartDerivative ? (*start)[line]
                     : e == kEndDerivative ? (*end)[line]
                                           : D::At(data, e, line);
        for (int c = 0; c < kK; ++c) row[line * kK + c] = v[c];
      }
    }
    if (!SolveFactored(m, w.lower, block, width)) return false;

    if (outPoints < a || outLines < lines) return false;
    const bool sized = std::is_same_v<D, AlongU> ? SizeKeepingStorage(out, outPoints, outLines)
                                                 : SizeKeepingStorage(out, outLines, outPoints);
    if (!sized) return false;
    // Wrapped lines repeat the first ones; wrapped points the first points.
    for (int line = 0, from = 0; line < outLines; ++line, from = from + 1 < lines ? from + 1 : 0) {
      const double* x = block + from * kK;
      for (int i = 0, at = 0; i < outPoints; ++i, at = at + 1 < a ? at + 1 : 0) {
        V& v = D::At(out, i, line);
        const double* src = x + static_cast<std::ptrdiff_t>(at) * width;
        for (int c = 0; c < kK; ++c) v[c] = src[c];
      }
    }
    return true;
  }
};

// The distinct count of a direction: its points less the repeated ones.
int Distinct(const BKnot<double>& k) {
  return k.IsPeriodic() ? k.PointCount() - k.degree : k.PointCount();
}

template <class D, class V>
bool InterpolateGrid(DynamicGrid<V>& out, const DynamicArray<double>& params,
                     const BKnot<double>& own, const BKnot<double>& other,
                     const DynamicGrid<V>& data, const DynamicArray<V>* start,
                     const DynamicArray<V>* end) {
  if (other.degree < 0 || other.degree > 3 || other.GetCount() < 2 * other.degree + 2) return false;
  if (D::Lines(data) != Distinct(other)) return false;
  LineInterpolation<D, V> run{params, own, own.IsPeriodic(), data, start, end};
  run.outPoints = own.PointCount();
  run.outLines = other.PointCount();
  return run.Run(out);
}

}  // namespace

template <class V>
bool InterpolateGridV(DynamicGrid<V>& out, const DynamicArray<double>& params,
                      const BKnot<double>& knotU, const BKnot<double>& knotV,
                      const DynamicGrid<V>& data,
                      const DynamicArray<std::type_identity_t<V>>* startDerivatives,
                      const DynamicArray<std::type_identity_t<V>>* endDerivatives) {
  return InterpolateGrid<AlongV>(out, params, knotV, knotU, data, startDerivatives, endDerivatives);
}

template <class V>
bool InterpolateGridU(DynamicGrid<V>& out, const DynamicArray<double>& params,
                      const BKnot<double>& knotU, const BKnot<double>& knotV,
                      const DynamicGrid<V>& data,
                      const DynamicArray<std::type_identity_t<V>>* startDerivatives,
                      const DynamicArray<std::type_identity_t<V>>* endDerivatives) {
  return InterpolateGrid<AlongU>(out, params, knotU, knotV, data, startDerivatives, endDerivatives);
}

template <class V>
bool InterpolateColumnsU(DynamicGrid<V>& out, const DynamicArray<double>& params,
                         const BKnot<double>& knotU, bool periodic, const DynamicGrid<V>& data) {
  const int rows = data.GetRowCount();
  // knotU serves the data rows, and the repeated ones of a closed direction.
  if (knotU.PointCount() != rows + (periodic ? knotU.degree : 0)) return false;
  LineInterpolation<AlongU, V> run{params, knotU, periodic, data, nullptr, nullptr};
  run.outPoints = rows;
  run.outLines = data.GetColumnCount();
  return run.Run(out);
}

#define GRID_INTERPOLATE(V)                                                                     \
  template bool InterpolateGridV(                                                               \
      DynamicGrid<V>&, const DynamicArray<double>&, const BKnot<double>&, const BKnot<double>&, \
      const DynamicGrid<V>&, const DynamicArray<V>*, const DynamicArray<V>*);                   \
  template bool InterpolateGridU(                                                               \
      DynamicGrid<V>&, const DynamicArray<double>&, const BKnot<double>&, const BKnot<double>&, \
      const DynamicGrid<V>&, const DynamicArray<V>*, const DynamicArray<V>*);                   \
  template bool InterpolateColumnsU(DynamicGrid<V>&, const DynamicArray<double>&,               \
                                    const BKnot<double>&, bool, const DynamicGrid<V>&);

GRID_INTERPOLATE(Vec3<double>)
GRID_INTERPOLATE(Vec4<double>)
