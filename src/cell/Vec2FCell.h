#pragma once
// A cell holding two floats; its body is x, then y (f32).
#include "cell/VecTraits.h"

class Vec2FCell : public ValueCell<Vec2FCell, Vec2<float>> {
  CELL_CLASS(Vec2FCell, Cell)
  static Cell* New() { return new Vec2FCell; }
  using ValueCell::ValueCell;

  // All components 0.
  virtual void Reset() { value = {}; }
};
