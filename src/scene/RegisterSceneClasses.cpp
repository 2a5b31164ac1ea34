#include "scene/RegisterSceneClasses.h"

#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/Clipboard.h"
#include "scene/Focus.h"
#include "scene/GridConstr.h"
#include "scene/UcsConstr.h"
#include "scene/WrapNurbsFocusBuff.h"

bool RegisterSceneClasses() {
  bool ok = true;
  ok = BScene::Register() && ok;
  ok = BUcs::Register() && ok;
  ok = Clipboard::Register() && ok;
  ok = Focus::Register() && ok;
  ok = WrapFocusBuff::Register() && ok;
  ok = WrapNurbsFocusBuff::Register() && ok;
  // Constraints come only from their users: by id each is a bare Cell.
  ok = Constr<double>::Register() && ok;
  ok = UcsConstr<double>::Register() && ok;
  ok = GridConstr<double>::Register() && ok;
  return ok;
}
