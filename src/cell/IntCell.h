/*
 * A signed 32-bit value cell; its constructors are those of ValueCell.
 */
#pragma once
#include <cstdint>

#include "cell/ValueCell.h"

class IntCell : public ValueCell<IntCell, std::int32_t> {
  CELL_CLASS(IntCell, Cell)
  static Cell* New() { return new IntCell; }
  using ValueCell::ValueCell;
};
