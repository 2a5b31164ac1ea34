/*
 * Holds one unsigned 64-bit integer, with its behaviour inherited from ValueCell.
 */
#pragma once
#include <cstdint>

#include "cell/ValueCell.h"

class U64Cell : public ValueCell<U64Cell, std::uint64_t> {
  CELL_CLASS(U64Cell, Cell)
  static Cell* New() { return new U64Cell; }
  using ValueCell::ValueCell;
};
