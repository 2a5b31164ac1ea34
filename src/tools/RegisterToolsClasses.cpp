#include "tools/RegisterToolsClasses.h"

#include "tools/BTool.h"
#include "tools/CsTool.h"
#include "tools/ExTag.h"

bool RegisterToolsClasses() {
  bool ok = true;
  ok = BTool::Register() && ok;
  ok = CsTool::Register() && ok;
  // Never made by id: a linked member exists only within its owner.
  ok = ExTag::Register() && ok;
  return ok;
}
