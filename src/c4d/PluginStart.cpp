#include "cinema/PluginEntry.h"

bool PluginStart() {
  return true;
}
