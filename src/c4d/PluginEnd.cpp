#include "cinema/PluginEntry.h"

void PluginEnd() {}
