#pragma once
// The one place that knows how the two host SDK releases differ.
#include <cstdint>

#include "cinema/SdkRelease.h"

namespace cinema {

// A byte count as the host's block calls take it. False for a negative size
// and for one the release's count cannot hold; nothing is truncated.
inline bool ToBlockCount(std::int64_t size, BlockCount* out) {
  if (size < 0 || static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(kBlockCountMax)) {
    return false;
  }
  *out = static_cast<BlockCount>(size);
  return true;
}

}  // namespace cinema
