/*
 * Streams each present item as a bare body, so entries always read back as plain Vec2FCells.
 */
#pragma once
// A list of Vec2FCells.
#include "cell/ContVecCell.h"
#include "cell/Vec2FCell.h"

class ContVec2FCell : public ContVecCell<ContVec2FCell, Vec2FCell> {
  CELL_CLASS(ContVec2FCell, Cell)
  static Cell* New() { return new ContVec2FCell; }
};
