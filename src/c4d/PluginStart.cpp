#include "c4d/C4dSysIO.h"
#include "c4d/HostPlugins.h"
#include "c4d/RegisterAllClasses.h"
#include "cinema/PluginEntry.h"
#include "options/Opt.h"
#include "system/SysIO.h"

bool PluginStart() {
  // The system services, unless something needed them before.
  cinema::GetSysIO();
  // Every class before anything makes or reads a cell by id.
  cinema::RegisterAllClasses();
  // The store at its defaults: there are no saved settings to load yet.
  // Tool objects read it while they are built.
  if (OptHolder().Get() == nullptr) OptHolder().Set(new Opt);
  cinema::RegisterHostPlugins();
  return true;
}
