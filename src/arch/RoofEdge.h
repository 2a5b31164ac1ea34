#pragma once
// One eave edge of a roof ring: its segment (owned, oriented along the
// counter-clockwise ring), its slope angle in radians from the horizontal
// (pi/2: a vertical gable end), its group entry and the slopes at its two
// vertices (the pool's; null where a vertex between two edges of one plane
// has no line).
#include "base/SObject.h"
#include "geom/Seg3.h"
#include "arch/Sets.h"

class RoofSlope;

class RoofEdge {
 public:
  SetRef group;
  SObject<Seg3<double>> segment;
  double slope = 0;
  RoofSlope* startSlope = nullptr;
  RoofSlope* endSlope = nullptr;
};
