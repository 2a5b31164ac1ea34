/*
 * Remaps a planar profile's points in place through a signed axis table.
 */
#include "arch/PlaceProfile.h"

#include "element/Element.h"
#include "geom/AxisCoords.h"
#include "geom/PRef.h"

Element& PlaceProfile(Element& element, std::int32_t k, const Vec2<double>& pivot) {
  if (!element.IsPlanar()) return element;
  const AxisCoords ax = AxisCoords::Of(k);
  // Each reference is mapped once; a second pass would permute the axes again.
  ForEachPointRefOnce(element, [&](PRef<double>& r) {
    const Vec3<double> p = r.Pos();
    r.SetPosAlso({ax.firstSign * p[ax.first] + pivot.x, ax.secondSign * p[ax.second] + pivot.y,
                  ax.upSign * p[ax.up]});
  });
  element.Update();
  return element;
}
