#include "surface/GridInterpolate.h"

#include <cmath>

#include "base/Vec3.h"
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

bool SolveFactored(const DynamicGrid<double>& u, const DynamicGrid<double>& l,
                   const DynamicArray<std::int32_t>& order, const DynamicArray<double>& rhs,
                   DynamicArray<double>& y, DynamicArray<double>& x) {
  const int n = order.GetCount();
  if (!y.SetCount(n)) return false;
  // Forward substitution on the exchanged rows, as the solver's own does.
  for (int i = 0; i < n; ++i) {
    double sum = rhs[order[i]];
    for (int j = 0; j < i; ++j) sum -= l(i, j) * y[j];
    y[i] = sum / l(i, i);
  }
  BackSubstitute(u, x, y);
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return false;
  return x.GetCount() == n;
}

namespace {

// Equation kinds besides a data index.
constexpr int kStartDerivative = -1;
constexpr int kEndDerivative = -2;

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
    // The equation order, the same for every line.
    DynamicArray<std::int32_t> eq(a);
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

    DynamicGrid<double> m, lower;
    if (!m.SetSize(a, a + p) || !lower.SetSize(a, a)) return false;
    for (int r = 0; r < a; ++r)
      for (int c = 0; c < a + p; ++c) m(r, c) = 0;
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
    DynamicArray<std::int32_t> order;
    if (!FactorLines(m, lower, order)) return false;

    // Solved lines first, the output only once every value is finite.
    DynamicArray<V> solved(lines * a);
    DynamicArray<double> rhs(a), y(a), x(a);
    if (solved.GetCount() != lines * a || rhs.GetCount() != a) return false;
    for (int line = 0; line < lines; ++line) {
      for (int c = 0; c < kCoords<V>; ++c) {
        for (int r = 0; r < a; ++r) {
          const int e = eq[r];
          const V& v = e == kStartDerivative ? (*start)[line]
                       : e == kEndDerivative ? (*end)[line]
                                             : D::At(data, e, line);
          rhs[r] = v[c];
        }
        if (!SolveFactored(m, lower, order, rhs, y, x)) return false;
        for (int i = 0; i < a; ++i) solved[line * a + i][c] = x[i];
      }
    }

    if (outPoints < a || outLines < lines) return false;
    const bool sized = std::is_same_v<D, AlongU> ? out.SetSize(outPoints, outLines)
                                                 : out.SetSize(outLines, outPoints);
    if (!sized) return false;
    for (int line = 0; line < outLines; ++line) {
      // Wrapped lines repeat the first ones; wrapped points the first points.
      const int from = line % lines;
      for (int i = 0; i < outPoints; ++i) D::At(out, i, line) = solved[from * a + i % a];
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

template bool InterpolateGridV(DynamicGrid<Vec3<double>>&, const DynamicArray<double>&,
                               const BKnot<double>&, const BKnot<double>&,
                               const DynamicGrid<Vec3<double>>&, const DynamicArray<Vec3<double>>*,
                               const DynamicArray<Vec3<double>>*);
template bool InterpolateGridU(DynamicGrid<Vec3<double>>&, const DynamicArray<double>&,
                               const BKnot<double>&, const BKnot<double>&,
                               const DynamicGrid<Vec3<double>>&, const DynamicArray<Vec3<double>>*,
                               const DynamicArray<Vec3<double>>*);
template bool InterpolateColumnsU(DynamicGrid<Vec3<double>>&, const DynamicArray<double>&,
                                  const BKnot<double>&, bool, const DynamicGrid<Vec3<double>>&);
