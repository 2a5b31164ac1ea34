/*
 * Registers one factory per freeform surface type; the second registration runs even when the
 * first was refused, because its call stands left of the &&.
 */
#include "surface/SurfaceMakers.h"

#include "element/ElementMakers.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"

namespace {

Element* MakeBezierSurface(Nurbs* owner) {
  return new BezierSurface(owner);
}

Element* MakeNurbsSurface(Nurbs* owner) {
  return new NurbsSurface(owner);
}

}  // namespace

bool RegisterSurfaceMakers() {
  bool ok = SetElementMaker(kTypeBezierSurface, &MakeBezierSurface);
  ok = SetElementMaker(kTypeNurbsSurface, &MakeNurbsSurface) && ok;
  return ok;
}
