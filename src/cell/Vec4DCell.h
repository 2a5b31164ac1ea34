#pragma once
// A cell holding a homogeneous point; its body is x, y, z, w (f64). A new
// cell is the unweighted origin (0, 0, 0, 1).
#include "cell/VecTraits.h"

class Vec4DCell : public ValueCell<Vec4DCell, Vec4<double>> {
  CELL_CLASS(Vec4DCell, Cell)
  static Cell* New() { return new Vec4DCell; }

  Vec4DCell() : ValueCell(Vec4<double>{0, 0, 0, 1}) {}
  explicit Vec4DCell(const Vec4<double>& v) : ValueCell(v) {}

  // All components 0, the weight too.
  virtual void Reset() { value = {}; }
};
