/*
 * Holds its own clones after Set, so two lists share no Vec3DCell.
 */
#pragma once
// A list of Vec3DCells.
#include "cell/ContVecCell.h"
#include "cell/Vec3DCell.h"

class ContVec3DCell : public ContVecCell<ContVec3DCell, Vec3DCell> {
  CELL_CLASS(ContVec3DCell, Cell)
  static Cell* New() { return new ContVec3DCell; }
};
