#include "arch/RegisterArchClasses.h"

#include "arch/FloorNObj.h"
#include "arch/FloorNurbs.h"
#include "arch/RoofNurbs.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WallsNObj.h"
#include "arch/WallsNurbs.h"

bool RegisterArchClasses() {
  bool ok = true;
  ok = FloorNurbs::Register() && ok;
  ok = Walls2dNurbs::Register() && ok;
  ok = WallsNurbs::Register() && ok;
  ok = FloorNObj::Register() && ok;
  ok = WallsNObj::Register() && ok;
  ok = RoofNurbs::Register() && ok;
  return ok;
}
