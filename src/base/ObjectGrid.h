#pragma once
// A two-dimensional grid that default-constructs its elements when it is
// sized. Like DynamicGrid it never destroys them: its element types (vectors,
// control-point references) own nothing.
#include <cstdint>
#include <new>

#include "base/DynamicGrid.h"

template <class T>
class ObjectGrid : public DynamicGrid<T> {
 public:
  ~ObjectGrid() override = default;

  bool SetSize(std::int32_t nRows, std::int32_t nColumns) {
    if (!DynamicGrid<T>::SetSize(nRows, nColumns)) return false;
    for (std::int32_t r = 0; r < nRows; ++r)
      for (std::int32_t c = 0; c < nColumns; ++c) new (static_cast<void*>(this->rows[r] + c)) T();
    return true;
  }
};
