#pragma once
// A two-dimensional grid whose elements are left uninitialised when it is
// sized, to be written by its user. Each row is its own block of
// column-capacity elements and the row pointers are a block of their own, so
// a row pointer stays valid until the column capacity grows. No element
// destructor ever runs on destruction: the grid only frees storage.
//
// Every row up to the row capacity owns a block; rows past the row count keep
// theirs for a later growth. Growth moves elements bytewise (realloc), as the
// object array does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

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
    if (!ReserveRowTable(nRows)) return false;
    columnCapacity = nColumns;
    if (!AllocateRows(nRows)) {
      Free();
      return false;
    }
    rowCount = nRows;
    columnCount = nColumns;
    return true;
  }

  // Sets the row count; rows beyond the old count read zero. Storage of
  // dropped rows is kept. False, nothing changed, for n < 0 or when storage
  // runs out.
  bool SetRowCount(std::int32_t n) { return ResizeRows<false>(n); }
  // Sets the column count, keeping every value; new columns read zero.
  bool SetColumnCount(std::int32_t m) { return ResizeColumns<false>(m); }

  // Makes at least n rows' storage exist (new rows uninitialised); never
  // shrinks. False when storage runs out, the grid then unchanged in count.
  bool ReserveRows(std::int32_t n) {
    if (n <= rowCapacity) return true;
    return ReserveRowTable(n) && AllocateRows(n);
  }

  // Makes this grid a copy of other's values; an empty source leaves an empty
  // grid. False when storage runs out.
  bool Assign(const DynamicGrid& other) {
    if (&other == this) return true;
    if (!SetSize(other.rowCount, other.columnCount)) return false;
    for (std::int32_t r = 0; r < rowCount; ++r)
      if (columnCount > 0)
        std::memcpy(static_cast<void*>(rows[r]), static_cast<const void*>(other.rows[r]),
                    Bytes(columnCount));
    return true;
  }

  std::int32_t GetRowCount() const { return rowCount; }
  std::int32_t GetColumnCount() const { return columnCount; }
  std::int32_t GetRowCapacity() const { return rowCapacity; }
  std::int32_t GetColumnCapacity() const { return columnCapacity; }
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
  static std::size_t Bytes(std::int32_t n) { return static_cast<std::size_t>(n) * sizeof(T); }

  // New places read zero in a value grid and hold default-constructed
  // objects in an object grid; dropped objects are destroyed.
  template <bool kObjects>
  static void Init(T* at, std::int32_t n) {
    if (n <= 0) return;
    if constexpr (kObjects) {
      for (std::int32_t i = 0; i < n; ++i) new (static_cast<void*>(at + i)) T();
    } else {
      std::memset(static_cast<void*>(at), 0, Bytes(n));
    }
  }
  template <bool kObjects>
  static void Drop(T* at, std::int32_t n) {
    if constexpr (kObjects)
      for (std::int32_t i = 0; i < n; ++i) at[i].~T();
  }

  template <bool kObjects>
  bool ResizeRows(std::int32_t n) {
    if (n < 0 || !ReserveRows(n)) return false;
    for (std::int32_t r = rowCount; r < n; ++r) Init<kObjects>(rows[r], columnCount);
    for (std::int32_t r = n; r < rowCount; ++r) Drop<kObjects>(rows[r], columnCount);
    rowCount = n;
    return true;
  }

  template <bool kObjects>
  bool ResizeColumns(std::int32_t m) {
    if (m < 0) return false;
    if (m > columnCapacity) {
      for (std::int32_t r = 0; r < rowCapacity; ++r) {
        void* grown = MemRealloc(static_cast<void*>(rows[r]), Bytes(m));
        if (grown == nullptr) return false;  // rows grown so far keep their values
        rows[r] = static_cast<T*>(grown);
      }
      columnCapacity = m;
    }
    for (std::int32_t r = 0; r < rowCount; ++r) {
      Init<kObjects>(rows[r] + columnCount, m - columnCount);
      if (m < columnCount) Drop<kObjects>(rows[r] + m, columnCount - m);
    }
    columnCount = m;
    return true;
  }

  // Grows the row table to n pointers; the new entries are null until
  // AllocateRows fills them.
  bool ReserveRowTable(std::int32_t n) {
    if (n <= tableCapacity) return true;
    void* grown = MemRealloc(static_cast<void*>(rows), static_cast<std::size_t>(n) * sizeof(T*));
    if (grown == nullptr) return false;
    rows = static_cast<T**>(grown);
    for (std::int32_t r = tableCapacity; r < n; ++r) rows[r] = nullptr;
    tableCapacity = n;
    return true;
  }

  // Gives rows from the row capacity up to n a block of column-capacity
  // elements, counted one by one so that a failure frees exactly those made.
  bool AllocateRows(std::int32_t n) {
    for (std::int32_t r = rowCapacity; r < n; ++r) {
      rows[r] = static_cast<T*>(MemAlloc(Bytes(columnCapacity)));
      if (rows[r] == nullptr && columnCapacity > 0) return false;
      rowCapacity = r + 1;
    }
    return true;
  }

  // Frees each row block, then the row table.
  void Free() {
    for (std::int32_t r = 0; r < rowCapacity; ++r) MemFree(static_cast<void*>(rows[r]));
    MemFree(static_cast<void*>(rows));
    rows = nullptr;
    rowCount = columnCount = rowCapacity = columnCapacity = tableCapacity = 0;
  }

  T** rows = nullptr;
  std::int32_t rowCount = 0;
  std::int32_t columnCount = 0;
  std::int32_t rowCapacity = 0;
  std::int32_t columnCapacity = 0;
  std::int32_t tableCapacity = 0;
};
