#pragma once
// A cell holding a ray: its body is the origin's x, y, z, then the
// direction's (f64). The direction is kept as set, not normalised.
#include "cell/VecTraits.h"

class RayDCell : public ValueCell<RayDCell, BRay3<double>> {
  CELL_CLASS(RayDCell, Cell)
  static Cell* New() { return new RayDCell; }
  using ValueCell::ValueCell;

  // Origin and direction 0.
  virtual void Reset() { value = {}; }
};
