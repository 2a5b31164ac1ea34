/*
 * Moves model points and the copies of their positions held in element references. The record is
 * checked in full before the first write, so a refusal leaves the model unchanged. Checking and
 * applying visit the same elements through ForEachTouched, and the model's box is invalidated
 * last.
 */
#include "element/PointMoves.h"

#include "element/Nurbs.h"
#include "geom/PRef.h"

namespace {

// Calls visit(e) for every touched element the model holds: the listed ones,
// else those whose byte is set.
template <class Visit>
void ForEachTouched(const PointMoves& m, const Nurbs& model, Visit visit) {
  if (m.touchedElements.GetCount() > 0) {
    for (std::int32_t e : m.touchedElements)
      if (model.elements[e] != nullptr) visit(e, *model.elements[e]);
    return;
  }
  for (std::int32_t e = 0; e < model.elements.GetCount(); ++e)
    if (m.touched[e] != 0 && model.elements[e] != nullptr) visit(e, *model.elements[e]);
}

bool FitsModel(const PointMoves& m, const Nurbs& model) {
  const std::int32_t moved = m.positions.GetCount();
  const std::int32_t pointCount = model.points.points.GetCount();
  const std::int32_t elementCount = model.elements.GetCount();
  // The lengths must be checked first, because the loops below and ForEachTouched index these
  // arrays without range tests.
  if (m.replaces.GetCount() != moved || m.touched.GetCount() != elementCount ||
      m.pointMap.GetCount() != pointCount)
    return false;
  for (std::int32_t r : m.replaces)
    if (r < 0 || r >= pointCount) return false;
  for (std::int32_t e : m.touchedElements)
    if (e < 0 || e >= elementCount || m.touched[e] == 0) return false;
  bool fits = true;
  ForEachTouched(m, model, [&](std::int32_t, const Element& element) {
    GridPntTopo at;
    do {
      const PRefPair<const PRef<double>> refs = element.GetPointRefs(at);
      for (const PRef<double>* ref : {refs.ref, refs.twin}) {
        if (ref == nullptr || ref->index < 0 || ref->index >= pointCount) continue;
        // Only entries that applying will read are checked; -1 marks a point that stays.
        const std::int32_t k = m.pointMap[ref->index];
        if (k < -1 || k >= moved) fits = false;
      }
    } while (fits && element.NextPoint(at));
  });
  return fits;
}

}  // namespace

bool ApplyPointMoves(const PointMoves& moves, Nurbs& model) {
  if (!FitsModel(moves, model)) return false;
  for (std::int32_t k = 0; k < moves.positions.GetCount(); ++k) {
    Pnt<double>& p = model.points.points[moves.replaces[k]];
    const Vec3<double>& to = moves.positions[k];
    // Only the coordinates are assigned, so the point's UV range survives.
    p.x = to.x;
    p.y = to.y;
    p.z = to.z;
  }
  const std::int32_t pointCount = model.points.points.GetCount();
  ForEachTouched(moves, model, [&](std::int32_t e, const Element&) {
    Element* element = model.elements[e];
    ForEachPointRef(*element, [&](PRef<double>& ref) {
      if (ref.index < 0 || ref.index >= pointCount) return;
      // If positions[2] replaces point 17, pointMap[17] is 2 and references to 17 move there.
      // References without a valid model index stay put.
      const std::int32_t k = moves.pointMap[ref.index];
      if (k >= 0) ref.SetPos(moves.positions[k]);
    });
    element->ResetBounds();
    element->Update();
  });
  model.bounds.Invalidate();
  return true;
}
