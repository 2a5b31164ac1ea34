#include "c4d/HostPlugins.h"
#include "c4d/RegisterAllClasses.h"
#include "cinema/KeyboardState.h"
#include "cinema/PluginEntry.h"
#include "options/Opt.h"
#include "system/SysIO.h"

bool PluginStart() {
#ifndef _WIN32
  // Hover reads the modifiers from the host; Windows asks the keyboard.
  SysIO::SetKeyStateSource(&cinema::IsKeyDown);
#endif
  // Every class before anything makes or reads a cell by id.
  cinema::RegisterAllClasses();
  // The store at its defaults: there are no saved settings to load yet.
  // Tool objects read it while they are built.
  if (OptHolder().Get() == nullptr) OptHolder().Set(new Opt);
  cinema::RegisterHostPlugins();
  return true;
}
