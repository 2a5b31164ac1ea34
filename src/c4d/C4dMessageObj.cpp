/*
 * Reads the active document's tool number on a host change and, after a table test and a host
 * lookup, sends that tool's plug-in a refresh.
 */
#include "c4d/C4dMessageObj.h"

#include "c4d/HostPlugins.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "cinema/RegisteredPlugin.h"

namespace cinema {

bool C4dMessageObj::CoreMessage(std::int32_t id, const ParamSet&) {
  if (id != kCoreMsgChange) return true;
  const Document* document = GetActiveDocument();
  ParamValue tool;
  if (document == nullptr || !document->GetParameter(ElemId(kDocActiveTool), tool)) return true;
  const std::int32_t toolId = tool.GetInt32();
  // The table is asked before the host, so other tools are neither looked up nor messaged.
  if (!IsNotifiedTool(toolId)) return true;
  if (RegisteredPlugin* plugin = FindPlugin(toolId, kPluginTypeTool))
    SendPluginMessage(plugin, kMsgToolRefresh, nullptr);
  return true;
}

}  // namespace cinema
