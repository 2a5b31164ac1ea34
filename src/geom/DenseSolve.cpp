/*
 * Solves dense square systems by Gaussian elimination with row pivoting. SolveLinearSystem turns a
 * into the upper factor in place, writes the unit lower factor into l and applies its row swaps to
 * b, or to order when given. SolveByLU then substitutes forward through l into y and lets
 * BackSubstitute work upwards through a. Both a and b are overwritten on the way.
 */
#include "geom/DenseSolve.h"

#include <cmath>
#include <utility>

void SolveLinearSystem(DynamicGrid<double>& a, DynamicGrid<double>& l,
                       DynamicArray<std::int32_t>* order, DynamicArray<double>& b) {
  const std::int32_t n = l.GetRowCount();
  // Grids or a permuted list smaller than the system are not touched.
  const std::int32_t permuted = order != nullptr ? order->GetCount() : b.GetCount();
  if (a.GetRowCount() < n || a.GetColumnCount() < n || l.GetColumnCount() < n || permuted < n)
    return;
  for (std::int32_t r = 0; r < n; ++r)
    for (std::int32_t c = 0; c < n; ++c) l(r, c) = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t pivot = i;
    double largest = std::fabs(a(i, i));
    for (std::int32_t r = i + 1; r < n; ++r) {
      // Strictly larger: the first of equal values stays.
      if (std::fabs(a(r, i)) > largest) {
        largest = std::fabs(a(r, i));
        pivot = r;
      }
    }
    if (pivot != i) {
      a.SwapRows(i, pivot);
      // Multipliers already stored for these rows must move with them, or l would no longer match
      // the permuted a.
      l.SwapRows(i, pivot);
      if (order != nullptr)
        std::swap((*order)[i], (*order)[pivot]);
      else
        std::swap(b[i], b[pivot]);
    }
    for (std::int32_t j = i + 1; j < n; ++j) {
      if (a(j, i) == 0) continue;
      // Taken before the loop, which overwrites a(j, i). With a(i, i) = 4 and a(j, i) = 2, c is
      // 0.5: half of row i comes off row j and l keeps the 0.5.
      const double c = a(j, i) / a(i, i);
      for (std::int32_t k = 0; k < n; ++k) a(j, k) -= c * a(i, k);
      l(j, i) = c;
    }
  }
  for (std::int32_t k = 0; k < n; ++k) {
    l(k, k) = 1;
    for (std::int32_t c = k + 1; c < n; ++c) l(k, c) = 0;
  }
}

void BackSubstitute(const DynamicGrid<double>& u, DynamicArray<double>& x,
                    const DynamicArray<double>& y) {
  const std::int32_t n = y.GetCount();
  if (!x.SetCount(n)) return;
  // Last row first, since each x[i] needs the values after it.
  for (std::int32_t i = n - 1; i >= 0; --i) {
    double sum = y[i];
    for (std::int32_t j = i + 1; j < n; ++j) sum -= u(i, j) * x[j];
    x[i] = sum / u(i, i);
  }
}

void SolveByLU(DynamicGrid<double>& a, DynamicArray<double>& b, DynamicArray<double>& x,
               DynamicGrid<double>& l) {
  const std::int32_t n = b.GetCount();
  if (l.GetRowCount() != n || a.GetRowCount() != n) return;
  SolveLinearSystem(a, l, nullptr, b);
  DynamicArray<double> y;
  if (!y.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) {
    double sum = b[i];
    for (std::int32_t j = 0; j < i; ++j) sum -= l(i, j) * y[j];
    y[i] = sum / l(i, i);
  }
  BackSubstitute(a, x, y);
}
