#pragma once
// Linear systems whose rows each hold a short run of consecutive non-zeros,
// as the collocation matrices of curve interpolation do: elimination with
// partial pivoting inside the band, O(n·w²) for n rows of run width w, in
// place of the dense O(n³) of SolveLinearSystem. Like the dense solve a zero
// pivot is not detected: the solution is then not finite, for callers to
// test.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"

// n rows; row i holds width values for the columns first[i] ..
// first[i] + width - 1, taken modulo n (a closed curve's wrapped columns).
struct BandRows {
  std::int32_t n = 0;
  std::int32_t width = 0;
  DynamicArray<std::int32_t> first;
  // n · width values, row after row.
  DynamicArray<double> values;

  // Room for n rows of width values; false when storage runs out.
  bool Prepare(std::int32_t rows, std::int32_t runWidth);
  double* Row(std::int32_t i) { return values.GetItems() + std::int64_t{i} * width; }
  const double* Row(std::int32_t i) const { return values.GetItems() + std::int64_t{i} * width; }
};

// A matrix in one block of storage, row after row (a DynamicGrid takes one
// allocation per row).
struct BandGrid {
  DynamicArray<double> values;
  std::int32_t rows = 0;
  std::int32_t columns = 0;

  // r rows of c values, all 0; false when storage runs out.
  bool SetSize(std::int32_t r, std::int32_t c);
  std::int32_t GetColumnCount() const { return columns; }
  double& operator()(std::int32_t i, std::int32_t j) {
    return values.GetItems()[std::int64_t{i} * columns + j];
  }
};

// Solves the system for n right-hand sides of 3 coordinates into x (sized to
// n). Rows without wrapped columns take one banded elimination; wrapped rows
// become a border of the last columns and rows, solved through the banded
// block and its Schur complement. False only when the rows are malformed
// (counts, a run outside 0 .. n - 1 once wrapped) or storage runs out.
bool SolveBandRows(const BandRows& rows, const DynamicArray<Vec3<double>>& rhs,
                   DynamicArray<Vec3<double>>& x);

// Banded elimination in place: band holds row i's columns i - kl ..
// i + kl + ku at band(i, j - i + kl) (the upper kl places start 0 and take
// the fill of the row exchanges); rhs has n rows of r values and receives
// the solution.
void SolveBandInPlace(BandGrid& band, std::int32_t n, std::int32_t kl, std::int32_t ku,
                      BandGrid& rhs);
