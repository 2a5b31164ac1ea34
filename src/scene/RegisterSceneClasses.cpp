#include "scene/RegisterSceneClasses.h"

#include "scene/BScene.h"
#include "scene/BUcs.h"
#include "scene/Clipboard.h"
#include "scene/Focus.h"
#include "scene/WrapNurbsFocusBuff.h"

bool RegisterSceneClasses() {
  bool ok = true;
  ok = BScene::Register() && ok;
  ok = BUcs::Register() && ok;
  ok = Clipboard::Register() && ok;
  ok = Focus::Register() && ok;
  ok = WrapFocusBuff::Register() && ok;
  ok = WrapNurbsFocusBuff::Register() && ok;
  return ok;
}
