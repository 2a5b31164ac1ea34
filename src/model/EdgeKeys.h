#pragma once
// Model edges named by element, loop and edge indexes, as selections and
// parameter keys carry them.
#include <cstdint>

#include "cell/EdgTopo.h"

class Nurbs;

// The model has an element elemI with loop loopI holding edge edgI.
bool ModelHoldsEdge(const Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI);
inline bool ModelHoldsEdge(const Nurbs& model, const EdgTopo& e) {
  return ModelHoldsEdge(model, e.elemI, e.loopI, e.edgI);
}

// Gives the edge a fresh id from EdgeIdCounter in its segment's tag1. False,
// no id drawn, when the model does not hold the edge or it has no writable
// segment.
bool GiveEdgeId(Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI);
