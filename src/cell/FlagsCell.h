#pragma once
// A registered name without a class behind it; nothing is made by its id.
#include "cell/Cell.h"

struct FlagsCell {
  CELL_IDENTITY(FlagsCell, "FlagsCell", Cell::kClassId)
  static Cell* New() { return nullptr; }
};
