#include "tools/RegisterToolsClasses.h"

#include "tools/BTool.h"

bool RegisterToolsClasses() {
  bool ok = true;
  ok = BTool::Register() && ok;
  return ok;
}
