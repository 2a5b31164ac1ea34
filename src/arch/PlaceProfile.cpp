#include "arch/PlaceProfile.h"

#include "arch/FrameAxes.h"
#include "element/Element.h"
#include "geom/PRef.h"

Element& PlaceProfile(Element& element, std::int32_t k, const Vec2<double>& pivot) {
  if (!element.IsPlanar()) return element;
  const FrameAxes ax = FrameAxes::Of(k);
  ForEachPointRefOnce(element, [&](PRef<double>& r) {
    const Vec3<double> p = r.Pos();
    r.SetPosAlso({ax.firstSign * p[ax.first] + pivot.x, ax.secondSign * p[ax.second] + pivot.y,
                  ax.upSign * p[ax.up]});
  });
  element.Update();
  return element;
}
