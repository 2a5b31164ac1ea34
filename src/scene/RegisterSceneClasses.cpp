#include "scene/RegisterSceneClasses.h"

#include "scene/BUcs.h"

bool RegisterSceneClasses() {
  bool ok = true;
  ok = BUcs::Register() && ok;
  return ok;
}
