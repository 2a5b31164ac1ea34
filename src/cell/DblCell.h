/*
 * Holds one double as a cell; DistCell derives from it for lengths.
 */
#pragma once
#include <cstdint>

#include "cell/ValueCell.h"

class DblCell : public ValueCell<DblCell, double> {
  CELL_CLASS(DblCell, Cell)
  static Cell* New() { return new DblCell; }
  using ValueCell::ValueCell;
};
