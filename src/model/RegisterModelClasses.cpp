#include "model/RegisterModelClasses.h"

#include "element/Nurbs.h"

bool RegisterModelClasses() {
  bool ok = BaseNurbs::Register();
  ok = Nurbs::Register() && ok;
  // The freeform surface kinds register their element makers here.
  return ok;
}
