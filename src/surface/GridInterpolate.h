#pragma once
// Global interpolation of a grid of data points in one direction: every data
// row (V) or column (U) becomes the line of control points whose B-spline
// passes through the data at the given parameters. Every line meets the same
// equations (parameters, knots, equation order), so a call builds and
// factorises the system once and solves each line and coordinate with the
// factors: the arithmetic of solving each line on its own, to the bit.
//
// Grids have one row per U point and one column per V point. A knot vector
// that is not clamped makes its direction closed: the data then hold only
// the distinct points, the wrapped basis functions fold onto the first
// unknowns, and the output repeats the first degree points at the end.
//
// Each answers false, the output untouched, when the data do not fit (see
// each routine) or the system is singular: a pivot zero or not finite, or a
// solved value not finite.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "geom/BKnot.h"

// Every data row along V with knotV; the output has knotU's and knotV's
// point counts. The data must hold knotU's distinct count of rows (its point
// count, less the degree when U is closed), a closed V direction exactly as
// many columns as knotV's distinct points, and a clamped one at least as
// many columns and parameters as the data equations. Clamped V only: a
// start (end) derivative per data row makes equation 1 (a - 2) say that the
// second point less the first (the last less the one before) equals it; a
// closed direction has no ends and ignores them. A closed U direction gets
// the first rows repeated after the data rows.
template <class V>
bool InterpolateGridV(DynamicGrid<V>& out, const DynamicArray<double>& params,
                      const BKnot<double>& knotU, const BKnot<double>& knotV,
                      const DynamicGrid<V>& data,
                      const DynamicArray<std::type_identity_t<V>>* startDerivatives,
                      const DynamicArray<std::type_identity_t<V>>* endDerivatives);
// The same with rows and columns, U and V exchanged.
template <class V>
bool InterpolateGridU(DynamicGrid<V>& out, const DynamicArray<double>& params,
                      const BKnot<double>& knotU, const BKnot<double>& knotV,
                      const DynamicGrid<V>& data,
                      const DynamicArray<std::type_identity_t<V>>* startDerivatives,
                      const DynamicArray<std::type_identity_t<V>>* endDerivatives);
// Every data column along U, the output of the data's size: periodic folds
// the wrapped basis functions but adds no rows. knotU must serve the data
// rows (plus the degree when periodic), with a parameter for each.
template <class V>
bool InterpolateColumnsU(DynamicGrid<V>& out, const DynamicArray<double>& params,
                         const BKnot<double>& knotU, bool periodic, const DynamicGrid<V>& data);

// The shared solving steps. FactorLines factorises the n x n system in a
// (n = l's row count) with partial pivoting, order taking the row
// exchanges; false when a pivot is zero or not finite. SolveFactored then
// solves for width right-hand sides at once, in place: b holds n rows of
// width values, row i those of equation order[i], and receives the
// solutions, row i for unknown i. Each right-hand side sees exactly the
// arithmetic of a lone forward and back substitution. False when a value is
// not finite.
bool FactorLines(DynamicGrid<double>& a, DynamicGrid<double>& l, DynamicArray<std::int32_t>& order);
bool SolveFactored(const DynamicGrid<double>& u, const DynamicGrid<double>& l, double* b,
                   int width);

// Sizes a working grid of plain values to rows x columns, all zero,
// keeping the storage it holds where that suffices (SetSize lets go of it
// first).
template <class T>
bool SizeKeepingStorage(DynamicGrid<T>& g, int rows, int columns) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (rows > g.GetRowCapacity() || columns > g.GetColumnCapacity()) {
    if (!g.SetSize(rows, columns)) return false;
  } else if (!g.SetColumnCount(columns) || !g.SetRowCount(rows)) {
    return false;
  }
  for (int r = 0; r < rows; ++r)
    if (columns > 0)
      std::memset(static_cast<void*>(g.GetRow(r)), 0,
                  static_cast<std::size_t>(columns) * sizeof(T));
  return true;
}
