/*
 * Runs the nine module registrations in a fixed order and folds their results into one flag, true
 * when each of them succeeded.
 */
#include "c4d/RegisterAllClasses.h"

#include "arch/RegisterArchClasses.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "ops/RegisterOpsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/RegisterSceneClasses.h"
#include "system/RegisterSystemClasses.h"
#include "tools/RegisterToolsClasses.h"

namespace cinema {

bool RegisterAllClasses() {
  bool ok = RegisterCellClasses();
  // The call stands left of &&, so it still runs when ok is already false.
  ok = RegisterSystemClasses() && ok;
  ok = RegisterModelClasses() && ok;
  ok = RegisterOptionsClasses() && ok;
  ok = RegisterOpsClasses() && ok;
  ok = RegisterObjectsClasses() && ok;
  ok = RegisterArchClasses() && ok;
  ok = RegisterSceneClasses() && ok;
  ok = RegisterToolsClasses() && ok;
  return ok;
}

}  // namespace cinema
