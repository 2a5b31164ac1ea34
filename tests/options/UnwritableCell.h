#pragma once
// A value whose body fails to write the failWrite-th time (counted from 1;
// 0 for never): a store holding it fails part-way through its tree, after
// every member before it.
#include "base/MemBlock.h"
#include "cell/Cell.h"

class UnwritableCell : public Cell {
  CELL_CLASS_NAMED(UnwritableCell, "TestUnwritableCell", Cell::kClassId)
  static Cell* New() { return new UnwritableCell; }
  bool Write(MemWriter&) const override { return ++writes != failWrite; }
  int failWrite = 0;
  mutable int writes = 0;
};
