#include "scene/RegisterSceneClasses.h"

bool RegisterSceneClasses() {
  bool ok = true;
  return ok;
}
