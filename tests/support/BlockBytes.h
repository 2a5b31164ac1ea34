#pragma once
// The bytes of a memory block, in order, for comparing streams.
#include <cstdint>
#include <vector>

#include "base/MemBlock.h"

inline std::vector<std::uint8_t> BlockBytes(const MemBlock& b) {
  std::vector<std::uint8_t> out;
  b.ForEachRun([&](const std::uint8_t* d, std::uint64_t n) {
    out.insert(out.end(), d, d + n);
    return true;
  });
  return out;
}
