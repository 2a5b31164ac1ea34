#include "model/RegisterModelClasses.h"

#include "element/Nurbs.h"
#include "surface/SurfaceMakers.h"

bool RegisterModelClasses() {
  bool ok = BaseNurbs::Register();
  ok = Nurbs::Register() && ok;
  ok = RegisterSurfaceMakers() && ok;
  return ok;
}
