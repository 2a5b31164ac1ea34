#pragma once
// A cell holding a 3D vector; its body is x, y, z (f64).
#include "cell/VecTraits.h"

class Vec3DCell : public ValueCell<Vec3DCell, Vec3<double>> {
  CELL_CLASS(Vec3DCell, Cell)
  static Cell* New() { return new Vec3DCell; }
  using ValueCell::ValueCell;

  // All components 0.
  virtual void Reset() { value = {}; }
};
