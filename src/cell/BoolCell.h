/*
 * Gives a bool value cell its own class identity and factory.
 */
#pragma once
#include <cstdint>

#include "cell/ValueCell.h"

class BoolCell : public ValueCell<BoolCell, bool> {
  CELL_CLASS(BoolCell, Cell)
  static Cell* New() { return new BoolCell; }
  using ValueCell::ValueCell;
};
