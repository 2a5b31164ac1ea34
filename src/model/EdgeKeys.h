#pragma once
// Model edges named by element, loop and edge indexes, as selections and
// parameter keys carry them.
#include <cstdint>

#include "cell/EdgTopo.h"

class Element;
class Nurbs;

// The model has an element elemI with loop loopI holding edge edgI.
bool ModelHoldsEdge(const Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI);
inline bool ModelHoldsEdge(const Nurbs& model, const EdgTopo& e) {
  return ModelHoldsEdge(model, e.elemI, e.loopI, e.edgI);
}

// Edges of every loop of e (loops without edges add none).
std::int64_t ElementEdgeCount(const Element& e);
// Flat position of the edge among e's edges: the edge counts of the loops
// before it, plus its index; -1 when e has no such loop or edge.
std::int32_t FlatEdgeIndex(const Element& e, const EdgTopo& edge);

// Gives the edge a fresh id from EdgeIdCounter in its segment's tag1. False,
// no id drawn, when the model does not hold the edge or it has no writable
// segment.
bool GiveEdgeId(Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI);
