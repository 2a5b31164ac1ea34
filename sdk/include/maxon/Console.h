#pragma once
// The host console.
#include <cstdint>

#include "maxon/HString.h"

namespace maxon {

// One console line with its flags and source location.
void ConsoleOutput(const HString& text, std::int32_t flags, const char* file, std::int32_t line);

}  // namespace maxon
