// Points of an element in the coordinates of a plane, for the 2D predicates.
#include "cell/PntTopo.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"

namespace {

// Appends the projected points to out without clearing it. The walk handles its first point before
// any test, so an element without points must return beforehand.
template <class ToPlane>
void AppendPlanarPoints(const Element& e, DynamicArray<Vec2<double>>& out, ToPlane&& toPlane) {
  const std::int32_t n = e.PointCount();
  if (n <= 0) return;
  PntTopo at;
  Vec3<double> p;
  do {
    e.GetPointPos(p, at);
    out.Add(toPlane(p), n);
  } while (e.NextUniquePoint(at));
}

}  // namespace

// Without a plane the z coordinate is dropped: (3, 4, 5) becomes (3, 4).
void NurbsCurve::PlanarPoints(const Element& e, DynamicArray<Vec2<double>>& out,
                              const CSys<double>* plane) {
  AppendPlanarPoints(e, out, [plane](const Vec3<double>& p) {
    return plane != nullptr ? plane->PlanePoint(p) : Vec2<double>{p.x, p.y};
  });
}

void NurbsCurve::PlanarPoints(const Element& e, DynamicArray<Vec2<double>>& out, AxisPlane plane) {
  AppendPlanarPoints(e, out, [plane](const Vec3<double>& p) { return plane.PlanePoint(p); });
}
