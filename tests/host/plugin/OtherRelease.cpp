// A plug-in built against the other SDK release: its c4d_main refuses the host.
#include "cinema/PluginEntry.h"

bool PluginStart() {
  return true;
}

bool PluginMessage(std::int32_t, void*) {
  return false;
}

void PluginEnd() {}
