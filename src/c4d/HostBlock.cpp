/*
 * Gathers the stream's separate runs into one contiguous host buffer, with the size checked before
 * the allocation so that a failed call leaves nothing to release.
 */
#include "c4d/HostBlock.h"

#include <cstdint>
#include <cstring>

#include "base/MemBlock.h"
#include "c4d/HostCompat.h"
#include "maxon/HostHeap.h"

namespace cinema {

bool CopyToHostBlock(const MemBlock& mem, void** out, BlockCount* count) {
  *out = nullptr;
  *count = 0;
  const std::uint64_t n = mem.GetSize();
  BlockCount size = 0;
  if (!ToBlockCount(static_cast<std::int64_t>(n), &size)) return false;
  if (n == 0) return true;
  auto* bytes = static_cast<std::uint8_t*>(maxon::HostAlloc(static_cast<std::int64_t>(n)));
  if (bytes == nullptr) return false;
  // Runs are packed back to back: runs of 3 and 5 bytes go to offsets 0 and 3.
  std::uint64_t at = 0;
  mem.ForEachRun([&](const std::uint8_t* run, std::uint64_t k) {
    std::memcpy(bytes + at, run, static_cast<std::size_t>(k));
    at += k;
    return true;
  });
  *out = bytes;
  *count = size;
  return true;
}

}  // namespace cinema
