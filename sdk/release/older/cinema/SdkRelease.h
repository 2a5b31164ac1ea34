#pragma once
// The older SDK release: 32-bit signed byte counts.
#include <cstdint>

namespace cinema {

constexpr std::int32_t kSdkRelease = 2020;
// Byte count of memory blocks (parameter entries, host-file blocks, host byte allocation).
using BlockCount = std::int32_t;
constexpr BlockCount kBlockCountMax = INT32_MAX;

}  // namespace cinema
