#include "arch/RegisterArchClasses.h"

#include "arch/FloorNurbs.h"

bool RegisterArchClasses() {
  bool ok = true;
  ok = FloorNurbs::Register() && ok;
  return ok;
}
