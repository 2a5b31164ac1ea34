#pragma once
// The product's host plug-ins, registered from one table in its order:
// the message plug-in, the scene hook, the object plug-ins, the commands
// and the tools. Each plug-in object is made in host memory and handed to
// the host, which owns it; a refused registration leaves that one plug-in
// missing.
#include <cstdint>

namespace cinema {

// Registers every row; true when the host took them all.
bool RegisterHostPlugins();

// Whether the message plug-in passes a host change on to the host tool of
// this id: every tool row of the table and the host's own tool 1037972.
bool IsNotifiedTool(std::int32_t id);

// The message plug-in's id.
constexpr std::int32_t kMessagePluginId = 1039000;

// The scene hook's id and priority.
constexpr std::int32_t kSceneHookId = 1057872;
constexpr std::int32_t kSceneHookPriority = 1000;

}  // namespace cinema
