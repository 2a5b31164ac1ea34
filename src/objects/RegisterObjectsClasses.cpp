/*
 * Runs the registration of each scene object class in turn and folds the answers into one flag, so
 * one failure makes the result false.
 */
#include "objects/RegisterObjectsClasses.h"

#include "objects/Choice.h"
#include "objects/EngraverNObj.h"
#include "objects/EngraverNurbs.h"
#include "objects/FlatPatchNObj.h"
#include "objects/FlatPatchNurbs.h"
#include "objects/FrameLines.h"
#include "objects/JoinNurbs.h"
#include "objects/NObj.h"
#include "objects/ProfileNObj.h"
#include "objects/ProfileNurbs.h"
#include "objects/Scene.h"
#include "objects/Shape1dNurbs.h"
#include "objects/Shape2dNurbs.h"
#include "objects/Tool.h"

bool RegisterObjectsClasses() {
  bool ok = Choice::Register();
  // The call stands left of && so that it still runs after an earlier failure; with ok first, one
  // false would skip every later class.
  ok = Obj::Register() && ok;
  ok = Scene<double>::Register() && ok;
  ok = Tool<double>::Register() && ok;
  ok = NObj::Register() && ok;
  ok = FrameLinesD::Register() && ok;
  ok = JoinNurbs::Register() && ok;
  ok = FlatPatchNurbs::Register() && ok;
  ok = TreeNObj::Register() && ok;
  ok = FlatPatchNObj::Register() && ok;
  ok = Shape2dNurbs::Register() && ok;
  ok = Shape1dNurbs::Register() && ok;
  ok = EngraverNurbs::Register() && ok;
  ok = EngraverNObj::Register() && ok;
  ok = ProfileNurbs::Register() && ok;
  // Its base, TreeNObj, is entered earlier in this sequence.
  ok = ProfileNObj::Register() && ok;
  return ok;
}
