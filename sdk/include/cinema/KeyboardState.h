#pragma once
// The operating system's keyboard state, as the host stand-in reports it.
#include <cstdint>

namespace cinema {

constexpr std::int32_t kKeyLeftShift = 0;
constexpr std::int32_t kKeyLeftControl = 1;
constexpr std::int32_t kKeyLeftAlt = 2;

// True while the key is held.
bool IsKeyDown(std::int32_t key);

}  // namespace cinema
