/*
 * Turns view rays into points on the constraint's stored frame and finds the grid node near the
 * cursor. PickGrid relies on the plane coordinates already held in the event's snap result, so a
 * snap must have run first.
 */
#include "scene/GridConstr.h"

#include <limits>

#include "element/Event.h"
#include "geom/Solvers.h"
#include "geom/ViewAxis.h"
#include "scene/GridConstrEventPick.h"

GridConstrEventPick<double>* GridConstr<double>::PickGrid(const Event<double>& event) const {
  const EventSnaps<double>* snaps = event.snaps.Get();
  if (snaps == nullptr) return nullptr;
  return GridConstrEventPick<double>::AtNode(event, frame, {snaps->cursorU, snaps->cursorV},
                                             event.GridStep(frame),
                                             std::numeric_limits<double>::max());
}

bool GridConstr<double>::ProjectRay(Vec3<double>& point, Vec2<double>* planeUv,
                                    const BRay3<double>& ray, std::int32_t viewType) const {
  return ProjectRayToFrame(point, planeUv, frame, ray, viewType);
}

bool GridConstr<double>::ProjectRayToFrame(Vec3<double>& point, Vec2<double>* planeUv,
                                           const CSys<double>& f, const BRay3<double>& ray,
                                           std::int32_t t) {
  if (t == 6 || t == 7) {
    // Set beforehand so that a ray that misses the plane still leaves a defined point; the call
    // returns true either way.
    point = ray.origin;
    IntersectRayPlane(f, point, ray);
    if (planeUv != nullptr) *planeUv = f.PlanePoint(point);
    return true;
  }
  if (!IsAxisView(t)) return false;
  // Opposite views share an axis: views 1 and 4 both give 1, so a ray origin (3, 5, 7) over a
  // frame origin with y = 2 lands at (3, 2, 7).
  const int a = t % 3;
  point = ray.origin;
  (a == 0 ? point.x : (a == 1 ? point.y : point.z)) = AxisCoord(f.origin, a);
  if (planeUv != nullptr) *planeUv = AxisViewCoords(t, point);
  return true;
}
