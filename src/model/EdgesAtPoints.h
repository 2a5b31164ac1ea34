#pragma once
// Edges of a model found from a point selection: the join takes every edge
// with a listed point on it, the minimize tool every edge that a listed
// point ends.
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/EdgTopo.h"

class Nurbs;

// Which listed point makes an edge count.
enum class EdgePointRule {
  kAnyPoint,  // any point of the edge, inner control points included
  kEndPoint,  // its first or last point
};

// out becomes the edges of the elements whose kind bit shares a bit with
// *kindMask (every element without a mask), in element, loop and edge
// order, each once, that a listed point makes count by the rule. Listed
// indices naming no point are passed over. One flag byte per model point,
// in a per-thread buffer cleared before each use.
void CollectEdgesAtPoints(const Nurbs& model, const DynamicArray<std::int32_t>& points,
                          const std::int32_t* kindMask, EdgePointRule rule,
                          DynamicArray<EdgTopo>& out);
