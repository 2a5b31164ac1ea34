#pragma once
// One lane of a road's lane list. It keeps the two values every lane is made
// with and otherwise behaves as the root cell: it writes and reads nothing,
// copies nothing, and lanes are equal when their classes are.
#include <cstdint>

#include "cell/Cell.h"

class RoadLane : public Cell {
  CELL_CLASS(RoadLane, Cell)
  static Cell* New() { return new RoadLane; }

  // Set at construction and kept: nothing the lane does touches them.
  std::int32_t intValue = 1;
  double realValue = 0.2;
};
