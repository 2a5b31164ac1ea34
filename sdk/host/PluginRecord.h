#pragma once
// One registered plug-in as the host keeps it.
#include <cstdint>

#include "cinema/BaseData.h"
#include "cinema/NodeData.h"
#include "cinema/RegisteredPlugin.h"
#include "headless/Host.h"

namespace headless {

class PluginRecord final : public cinema::RegisteredPlugin {
 public:
  std::int32_t GetId() const override { return info.id; }
  std::int32_t GetPluginType() const override { return info.pluginType; }

  Registration info;
  cinema::BaseData* object = nullptr;  // message, command, tool: owned by the host
  cinema::DataAllocator allocate = nullptr;
  std::int32_t order = 0;  // registration order
};

}  // namespace headless
