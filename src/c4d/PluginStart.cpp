#include "arch/RegisterArchClasses.h"
#include "c4d/C4dSysIO.h"
#include "c4d/HostPlugins.h"
#include "cell/RegisterCellClasses.h"
#include "cinema/PluginEntry.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "ops/RegisterOpsClasses.h"
#include "options/Opt.h"
#include "options/RegisterOptionsClasses.h"
#include "scene/RegisterSceneClasses.h"
#include "system/RegisterSystemClasses.h"
#include "system/SysIO.h"
#include "tools/RegisterToolsClasses.h"

bool PluginStart() {
  // The system services, unless something needed them before.
  cinema::GetSysIO();
  // Every class before anything makes or reads a cell by id.
  RegisterCellClasses();
  RegisterSystemClasses();
  RegisterModelClasses();
  RegisterOptionsClasses();
  RegisterObjectsClasses();
  RegisterOpsClasses();
  RegisterArchClasses();
  RegisterSceneClasses();
  RegisterToolsClasses();
  // The store at its defaults: there are no saved settings to load yet.
  // Tool objects read it while they are built.
  if (OptHolder().Get() == nullptr) OptHolder().Set(new Opt);
  cinema::RegisterHostPlugins();
  return true;
}
