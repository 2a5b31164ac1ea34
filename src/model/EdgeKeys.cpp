/*
 * Checks, counts and numbers a model's edges by element, loop and edge index, testing each index
 * before it is used and summing in 64 bits so that large edge counts do not overflow.
 */
#include "model/EdgeKeys.h"

#include "element/Nurbs.h"
#include "geom/Seg3.h"
#include "model/EdgeIdCounter.h"

bool ModelHoldsEdge(const Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI) {
  if (elemI < 0 || elemI >= model.elements.GetCount()) return false;
  const Element* e = model.elements[elemI];
  return e != nullptr && loopI >= 0 && loopI < e->LoopCount() && edgI >= 0 &&
         edgI < e->EdgeCount(loopI);
}

std::int64_t ElementEdgeCount(const Element& e) {
  std::int64_t n = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    if (e.EdgeCount(l) > 0) n += e.EdgeCount(l);
  return n;
}

std::int32_t FlatEdgeIndex(const Element& e, const EdgTopo& edge) {
  if (edge.loopI < 0 || edge.loopI >= e.LoopCount() || edge.edgI < 0 ||
      edge.edgI >= e.EdgeCount(edge.loopI))
    return -1;
  // With loops of 4, 3 and 5 edges, edge 2 of loop 2 starts at 2, gains 4 and 3, and gets position
  // 9.
  std::int64_t f = edge.edgI;
  for (std::int32_t l = 0; l < edge.loopI; ++l)
    if (e.EdgeCount(l) > 0) f += e.EdgeCount(l);
  // A position too large for 32 bits is answered like a missing edge.
  return f <= INT32_MAX ? static_cast<std::int32_t>(f) : -1;
}

bool GiveEdgeId(Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI) {
  if (!ModelHoldsEdge(model, elemI, loopI, edgI)) return false;
  Seg3<double>* seg = model.elements[elemI]->GetEdgeSegMut(EdgTopo{elemI, loopI, edgI});
  if (seg == nullptr) return false;
  seg->tag1 = EdgeIdCounter::Next();
  return true;
}
