#include "scene/RegisterSceneClasses.h"

#include "scene/BUcs.h"
#include "scene/Clipboard.h"
#include "scene/WrapNurbsFocusBuff.h"

bool RegisterSceneClasses() {
  bool ok = true;
  ok = BUcs::Register() && ok;
  ok = Clipboard::Register() && ok;
  ok = WrapFocusBuff::Register() && ok;
  ok = WrapNurbsFocusBuff::Register() && ok;
  return ok;
}
