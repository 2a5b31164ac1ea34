#pragma once
// The registered abstract base of the text-list cell; never made by id.
#include "cell/Cell.h"

class ClassContCell : public Cell {
  CELL_CLASS(ClassContCell, Cell)
  static Cell* New() { return nullptr; }
};
