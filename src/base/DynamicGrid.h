#pragma once
// A two-dimensional grid whose elements are left uninitialised, to be written
// by its user. Each row is its own block of column-count elements and the row
// pointers are a block of their own, so a row pointer stays valid for the
// grid's life. No element destructor ever runs: the grid only frees storage.
#include <cstddef>
#include <cstdint>

#include "base/Heap.h"

template <class T>
class DynamicGrid {
 public:
  DynamicGrid() = default;
  DynamicGrid(const DynamicGrid&) = delete;
  DynamicGrid& operator=(const DynamicGrid&) = delete;

  virtual ~DynamicGrid() { Free(); }

  // Sizes the grid: a table of rows row pointers, then each row. A grid that
  // was sized before lets go of its old storage first. False, and an empty
  // grid, for a negative size or when storage runs out.
  bool SetSize(std::int32_t nRows, std::int32_t nColumns) {
    Free();
    if (nRows < 0 || nColumns < 0) return false;
    rows = static_cast<T**>(MemAlloc(static_cast<std::size_t>(nRows) * sizeof(T*)));
    if (rows == nullptr && nRows > 0) return false;
    rowCapacity = nRows;
    columnCount = columnCapacity = nColumns;
    for (std::int32_t r = 0; r < nRows; ++r) {
      rows[r] = static_cast<T*>(MemAlloc(static_cast<std::size_t>(nColumns) * sizeof(T)));
      if (rows[r] == nullptr && nColumns > 0) {
        Free();
        return false;
      }
      rowCount = r + 1;  // counted row by row, so that a failure frees exactly the rows made
    }
    return true;
  }

  std::int32_t GetRowCount() const { return rowCount; }
  std::int32_t GetColumnCount() const { return columnCount; }
  // Element (r, c), unchecked: r below the row count, c below the column count.
  T& operator()(std::int32_t r, std::int32_t c) { return rows[r][c]; }
  const T& operator()(std::int32_t r, std::int32_t c) const { return rows[r][c]; }
  T* GetRow(std::int32_t r) { return rows[r]; }
  const T* GetRow(std::int32_t r) const { return rows[r]; }
  // Exchanges rows i and j by their pointers (a pivoting solver's row swap);
  // rows outside the grid are refused.
  bool SwapRows(std::int32_t i, std::int32_t j) {
    if (i < 0 || j < 0 || i >= rowCount || j >= rowCount) return false;
    T* row = rows[i];
    rows[i] = rows[j];
    rows[j] = row;
    return true;
  }

 protected:
  // Frees each row, then the row table.
  void Free() {
    for (std::int32_t r = 0; r < rowCount; ++r) MemFree(static_cast<void*>(rows[r]));
    MemFree(static_cast<void*>(rows));
    rows = nullptr;
    rowCount = columnCount = rowCapacity = columnCapacity = 0;
  }

  T** rows = nullptr;
  std::int32_t rowCount = 0;
  std::int32_t columnCount = 0;
  std::int32_t rowCapacity = 0;
  std::int32_t columnCapacity = 0;
};
