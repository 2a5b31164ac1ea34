#pragma once
// What the host told the plug-in when it loaded it.
#include <cstdint>

#include "maxon/HString.h"

namespace cinema {

// Loads the resources of <plug-in folder>/res; true when the folder exists.
bool LoadPluginResources();
// The plug-in's folder as recorded at init; empty when the host gave none.
maxon::HString GetPluginFolder();
// The host's version number.
std::int32_t GetHostVersion();

}  // namespace cinema
