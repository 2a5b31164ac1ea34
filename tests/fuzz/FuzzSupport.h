#pragma once
// Helpers shared by the fuzz targets: a failed invariant aborts, which
// libFuzzer reports as a crash with the input that caused it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/MemBlock.h"

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Every byte of a block, in order.
inline std::vector<std::uint8_t> Bytes(const MemBlock& block) {
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  if (!bytes.empty()) Check(reader.Read(bytes.data(), bytes.size()));
  return bytes;
}
