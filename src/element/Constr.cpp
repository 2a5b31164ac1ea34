/*
 * Drops a view ray onto the plane of the bound user coordinate system, giving the point and, on
 * request, its plane coordinates.
 */
#include "element/Constr.h"

#include "element/Ucs.h"

bool Constr<double>::ProjectRay(Vec3<double>& point, Vec2<double>* planeUv,
                                const BRay3<double>& ray, std::int32_t viewType) const {
  const Ucs<double>* ucs = IsUcs() ? GetUcs() : nullptr;
  if (ucs == nullptr) return false;
  point = ray.origin;
  ucs->ToPlane(point, ray, viewType);
  if (planeUv != nullptr) *planeUv = ucs->GetCSys().PlanePoint(point);
  return true;
}
