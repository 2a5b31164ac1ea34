/*
 * Answers the host's plug-in messages: startup succeeds at once, resource loading reports its own
 * result, others are refused.
 */
#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "cinema/PluginEnvironment.h"

bool PluginMessage(std::int32_t id, void*) {
  switch (id) {
    case cinema::kPluginMsgStartup:
      return true;
    case cinema::kPluginMsgLoadResources:
      return cinema::LoadPluginResources();
    default:
      return false;
  }
}
