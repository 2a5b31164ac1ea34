#include "model/CircleCurve.h"

#include <algorithm>
#include <memory>

#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "model/FEdge.h"

NurbsCurve* MakeCenteredCircleCurve(Nurbs* owner, double radius, std::int32_t divisions) {
  Container<Seg3<double>> segs;
  AddCircleSegs(segs, radius);
  auto arcs = std::make_unique<NurbsCurve>(owner, segs, true);
  arcs->Update();
  if (divisions <= 0) return arcs.release();
  // A stored detail has no bound; past the largest offered value every
  // further sample only costs memory.
  return ElementEdgeCurve(owner, nullptr, *arcs, std::min(divisions, kMaxShapeDivisions));
}
