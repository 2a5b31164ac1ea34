#pragma once
// The current SDK release: 64-bit byte counts.
#include <cstdint>

namespace cinema {

constexpr std::int32_t kSdkRelease = 2027;
// Byte count of memory blocks (parameter entries, host-file blocks, host byte allocation).
using BlockCount = std::int64_t;
constexpr BlockCount kBlockCountMax = INT64_MAX;

}  // namespace cinema
