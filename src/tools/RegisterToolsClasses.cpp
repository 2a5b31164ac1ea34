#include "tools/RegisterToolsClasses.h"

#include "tools/BTool.h"
#include "tools/DragTool.h"
#include "tools/ExTag.h"
#include "tools/HndTool.h"
#include "tools/ScreenTool.h"

bool RegisterToolsClasses() {
  bool ok = true;
  ok = BTool::Register() && ok;
  // Never made by id: a linked member exists only within its owner.
  ok = ExTag::Register() && ok;
  // The screen tools: the family root (made by id only as a plain cell),
  // the handle tool and the drag tool.
  ok = ScreenTool<double>::Register() && ok;
  ok = HndTool<double>::Register() && ok;
  ok = DragTool<double>::Register() && ok;
  return ok;
}
