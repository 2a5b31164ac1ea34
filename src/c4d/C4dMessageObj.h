#pragma once
// The plug-in's message plug-in: it hears every core message of the host
// and passes a host change on to the active tool, so that the tool sees
// edits it did not make itself. No state.
#include <cstdint>

#include "cinema/MessageData.h"

namespace cinema {

class C4dMessageObj : public MessageData {
 public:
  // A change (604) sends the tool refresh (7) to the active document's tool
  // plug-in when that tool is one the plug-in table tells (IsNotifiedTool)
  // and the host finds it. Every other message, no document or another
  // tool: nothing. Always true.
  bool CoreMessage(std::int32_t id, const ParamSet& message) override;
};

}  // namespace cinema
