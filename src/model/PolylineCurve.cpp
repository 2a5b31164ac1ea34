#include "model/PolylineCurve.h"

#include "element/NurbsCurve.h"
#include "model/FEdge.h"

NurbsCurve* MakePolylineCurve(const NurbsCurve& curve, Nurbs* model, std::int32_t piecesPerSpan) {
  // The frozen outline is the same sampling; without a counter its lines
  // carry positions only.
  return ElementEdgeCurve(model, nullptr, curve, piecesPerSpan);
}
