#pragma once
// A list of point indexes into a model's points table.
#include "cell/DArCell.h"

class DArPntICell : public DArCell<DArPntICell, std::int32_t, SameRecord> {
  CELL_CLASS(DArPntICell, Cell)
  static Cell* New() { return new DArPntICell; }
  static constexpr double kSinceVersion = 2020.0;
};
