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

bool GiveEdgeId(Nurbs& model, std::int32_t elemI, std::int32_t loopI, std::int32_t edgI) {
  if (!ModelHoldsEdge(model, elemI, loopI, edgI)) return false;
  Seg3<double>* seg = model.elements[elemI]->GetEdgeSegMut(EdgTopo{elemI, loopI, edgI});
  if (seg == nullptr) return false;
  seg->tag1 = EdgeIdCounter::Next();
  return true;
}
