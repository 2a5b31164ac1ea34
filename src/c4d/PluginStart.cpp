#include "c4d/C4dSys.h"
#include "c4d/C4dSysIO.h"
#include "c4d/HostPlugins.h"
#include "c4d/RegisterAllClasses.h"
#include "cell/OsSys.h"
#include "cinema/PluginEntry.h"
#include "options/C4Options.h"
#include "options/Opt.h"
#include "system/SysIO.h"

bool PluginStart() {
  // The system services, unless something needed them before.
  cinema::GetSysIO();
  // A new operating-system object at every start.
  OsSysHolder().Set(new C4dSys);
  // Every class before anything makes or reads a cell by id.
  cinema::RegisterAllClasses();
  // The settings record and the store, then their saved contents (the
  // answer is not used: without files the defaults stay). The tool objects
  // read the loaded store while they are built.
  C4OptionsHolder().Set(new s_C4Options);
  OptHolder().Set(new Opt);
  LoadOptions(C4OptionsHolder(), OptHolder());
  cinema::RegisterHostPlugins();
  return true;
}
