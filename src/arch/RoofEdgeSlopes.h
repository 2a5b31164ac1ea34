#pragma once
// The slope angle of every edge of a roof ring from the roof's options: one
// angle for every edge, and for a gable roof vertical gable ends chosen
// among the wing ends (edges whose two corners turn left or go straight in
// the counter-clockwise ring), shortest first, up to a length threshold
// between the shortest and the longest candidate.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/CSys.h"
#include "geom/Seg3.h"

// The values of the roof options that the choice reads.
struct RoofSlopeChoice {
  // Radians from the horizontal.
  double angle = 0.78539816339744831;
  // 1: gable; anything else: hip.
  std::int32_t type = 0;
  // 0: no gables; 1: every candidate may become one.
  double ratio = 0.5;
};

// Fills slopes (resized to the chain's count) in chain order.
void AutoSlopes(DynamicArray<double>& slopes, const Container<Seg3<double>>& chain,
                const CSys<double>& frame, const RoofSlopeChoice& choice);
