#pragma once
// A plug-in as the host registered it.
#include <cstdint>

namespace cinema {

class RegisteredPlugin {
 public:
  virtual std::int32_t GetId() const = 0;
  virtual std::int32_t GetPluginType() const = 0;

 protected:
  ~RegisteredPlugin() = default;
};

// Null when no plug-in of that type has the id.
RegisteredPlugin* FindPlugin(std::int32_t id, std::int32_t pluginType);
// A plug-in message; a tool gets it through its Message with the active
// document and that document's settings set for the tool.
bool SendPluginMessage(RegisteredPlugin* plugin, std::int32_t id, void* data);

}  // namespace cinema
