#pragma once
// A list of element indexes into a model's element list: the point-index list
// under another class.
#include "cell/DArCell.h"

class DArElemICell : public DArCell<DArElemICell, std::int32_t, SameRecord> {
  CELL_CLASS(DArElemICell, Cell)
  static Cell* New() { return new DArElemICell; }
  static constexpr double kSinceVersion = 2020.0;
};
