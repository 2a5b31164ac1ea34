#pragma once
// A cell holding two int32; its body is x, then y.
#include "cell/VecTraits.h"

class Vec2ICell : public ValueCell<Vec2ICell, Vec2<std::int32_t>> {
  CELL_CLASS(Vec2ICell, Cell)
  static Cell* New() { return new Vec2ICell; }
  using ValueCell::ValueCell;

  // All components 0.
  virtual void Reset() { value = {}; }
};
