#include "tools/RegisterToolsClasses.h"

bool RegisterToolsClasses() {
  bool ok = true;
  return ok;
}
