#pragma once
// A two-dimensional grid that default-constructs its elements when it is
// sized or grown, and destroys the entries a count change drops. The
// destructor, like DynamicGrid's, only frees storage: its element types
// (vectors, control-point references) own nothing.
#include <cstdint>
#include <new>

#include "base/DynamicGrid.h"

template <class T>
class ObjectGrid : public DynamicGrid<T> {
 public:
  ~ObjectGrid() override = default;

  bool SetSize(std::int32_t nRows, std::int32_t nColumns) {
    if (!DynamicGrid<T>::SetSize(nRows, nColumns)) return false;
    for (std::int32_t r = 0; r < nRows; ++r) this->template Init<true>(this->rows[r], nColumns);
    return true;
  }

  // Row and column count changes keep the entries in place; added entries
  // are default-constructed, dropped ones destroyed (their storage kept).
  bool SetRowCount(std::int32_t n) { return this->template ResizeRows<true>(n); }
  bool SetColumnCount(std::int32_t m) { return this->template ResizeColumns<true>(m); }

  // Makes this grid a copy of other, each entry by its copy constructor.
  bool Assign(const ObjectGrid& other) {
    if (&other == this) return true;
    if (!DynamicGrid<T>::SetSize(other.rowCount, other.columnCount)) return false;
    for (std::int32_t r = 0; r < this->rowCount; ++r)
      for (std::int32_t c = 0; c < this->columnCount; ++c)
        new (static_cast<void*>(this->rows[r] + c)) T(other.rows[r][c]);
    return true;
  }
};
