#pragma once
// A cell holding a 2D vector; its body is x, then y (f64).
#include "cell/VecTraits.h"

class Vec2DCell : public ValueCell<Vec2DCell, Vec2<double>> {
  CELL_CLASS(Vec2DCell, Cell)
  static Cell* New() { return new Vec2DCell; }
  using ValueCell::ValueCell;

  // All components 0.
  virtual void Reset() { value = {}; }
};
