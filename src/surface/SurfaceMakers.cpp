#include "surface/SurfaceMakers.h"

#include "element/ElementMakers.h"
#include "surface/BezierSurface.h"

namespace {

Element* MakeBezierSurface(Nurbs* owner) {
  return new BezierSurface(owner);
}

}  // namespace

bool RegisterSurfaceMakers() {
  return SetElementMaker(kTypeBezierSurface, &MakeBezierSurface);
}
