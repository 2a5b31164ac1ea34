/*
 * A float value cell; its constructors are those of ValueCell.
 */
#pragma once
#include <cstdint>

#include "cell/ValueCell.h"

class FloatCell : public ValueCell<FloatCell, float> {
  CELL_CLASS(FloatCell, Cell)
  static Cell* New() { return new FloatCell; }
  using ValueCell::ValueCell;
};
