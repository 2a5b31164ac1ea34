/*
 * Registers the arch builders and their host objects in one call and reports whether all of them
 * succeeded.
 */
#include "arch/RegisterArchClasses.h"

#include "arch/FloorNObj.h"
#include "arch/FloorNurbs.h"
#include "arch/FramesNurbs.h"
#include "arch/ParamWinNurbs.h"
#include "arch/RoofNObj.h"
#include "arch/RoofNurbs.h"
#include "arch/StairsNObj.h"
#include "arch/StairsNurbs.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WallsNObj.h"
#include "arch/WallsNurbs.h"
#include "arch/WindowsNObj.h"
#include "arch/WindowsNurbs.h"

bool RegisterArchClasses() {
  bool ok = true;
  // Register stands to the left of &&, so it runs even after an earlier failure; with ok first,
  // one failure would skip the remaining classes.
  ok = FloorNurbs::Register() && ok;
  ok = Walls2dNurbs::Register() && ok;
  ok = WallsNurbs::Register() && ok;
  ok = FloorNObj::Register() && ok;
  ok = WallsNObj::Register() && ok;
  ok = RoofNurbs::Register() && ok;
  ok = RoofNObj::Register() && ok;
  ok = FramesNurbs::Register() && ok;
  ok = ParamWinNurbs::Register() && ok;
  ok = WindowsNurbs::Register() && ok;
  ok = WindowsNObj::Register() && ok;
  ok = StairsNurbs::Register() && ok;
  ok = StairsNObj::Register() && ok;
  return ok;
}
