/*
 * Registers directly under Cell, because the ContVecCell template between them declares no class
 * id.
 */
#pragma once
// A list of Vec4DCells.
#include "cell/ContVecCell.h"
#include "cell/Vec4DCell.h"

class ContVec4DCell : public ContVecCell<ContVec4DCell, Vec4DCell> {
  CELL_CLASS(ContVec4DCell, Cell)
  static Cell* New() { return new ContVec4DCell; }
};
