#pragma once
// Registering plug-ins with the host. Each call answers false for a null
// object or allocation function; the host owns the objects from then on,
// also when it refuses them.
#include <cstdint>

#include "cinema/HostTypes.h"
#include "cinema/NodeData.h"
#include "maxon/HString.h"

namespace cinema {

class MessageData;
class CommandData;
class ToolData;

bool RegisterMessagePlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                           MessageData* object);
bool RegisterSceneHookPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                             DataAllocator allocate, std::int32_t priority, std::int32_t diskLevel);
bool RegisterObjectPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                          DataAllocator allocate, const maxon::HString& descriptionName,
                          HostBitmap* icon, std::int32_t diskLevel);
bool RegisterCommandPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                           HostBitmap* icon, const maxon::HString& help, CommandData* object);
bool RegisterToolPlugin(std::int32_t id, const maxon::HString& name, std::int32_t info,
                        HostBitmap* icon, const maxon::HString& help, ToolData* object);

}  // namespace cinema
