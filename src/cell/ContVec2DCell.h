/*
 * Supplies the item class and factory, while ContVecCell owns, clones and streams the items.
 */
#pragma once
// A list of Vec2DCells.
#include "cell/ContVecCell.h"
#include "cell/Vec2DCell.h"

class ContVec2DCell : public ContVecCell<ContVec2DCell, Vec2DCell> {
  CELL_CLASS(ContVec2DCell, Cell)
  static Cell* New() { return new ContVec2DCell; }
};
