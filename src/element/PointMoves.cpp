#include "element/PointMoves.h"

#include "element/Nurbs.h"
#include "geom/PRef.h"

namespace {

bool FitsModel(const PointMoves& m, const Nurbs& model) {
  const std::int32_t moved = m.positions.GetCount();
  const std::int32_t pointCount = model.points.points.GetCount();
  if (m.replaces.GetCount() != moved || m.touched.GetCount() != model.elements.GetCount() ||
      m.pointMap.GetCount() != pointCount)
    return false;
  for (std::int32_t r : m.replaces)
    if (r < 0 || r >= pointCount) return false;
  for (std::int32_t k : m.pointMap)
    if (k < -1 || k >= moved) return false;
  return true;
}

}  // namespace

bool ApplyPointMoves(const PointMoves& moves, Nurbs& model) {
  if (!FitsModel(moves, model)) return false;
  for (std::int32_t k = 0; k < moves.positions.GetCount(); ++k) {
    Pnt<double>& p = model.points.points[moves.replaces[k]];
    const Vec3<double>& to = moves.positions[k];
    p.x = to.x;
    p.y = to.y;
    p.z = to.z;
  }
  const std::int32_t pointCount = model.points.points.GetCount();
  for (std::int32_t e = 0; e < model.elements.GetCount(); ++e) {
    Element* element = model.elements[e];
    if (moves.touched[e] == 0 || element == nullptr) continue;
    ForEachPointRef(*element, [&](PRef<double>& ref) {
      if (ref.index < 0 || ref.index >= pointCount) return;
      const std::int32_t k = moves.pointMap[ref.index];
      if (k >= 0) ref.SetPos(moves.positions[k]);
    });
    element->ResetBounds();
    element->Update();
  }
  model.bounds.Invalidate();
  return true;
}
