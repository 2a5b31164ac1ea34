#pragma once
// The product's host plug-ins, registered from one table in its order:
// the scene hook, the object plug-ins, the commands and the tools. Each plug-in object
// is made in host memory and handed to the host, which owns it; a refused
// registration leaves that one plug-in missing.
#include <cstdint>

namespace cinema {

// Registers every row; true when the host took them all.
bool RegisterHostPlugins();

// The scene hook's id and priority.
constexpr std::int32_t kSceneHookId = 1057872;
constexpr std::int32_t kSceneHookPriority = 1000;

}  // namespace cinema
