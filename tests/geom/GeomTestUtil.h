#pragma once
// Small helpers shared by the geometry tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemBlock.h"

// Little-endian bytes of plain values, for building and comparing bodies.
struct Bytes {
  std::vector<std::uint8_t> data;

  template <class V>
  Bytes& Put(V v) {
    std::uint8_t b[sizeof(V)];
    std::memcpy(b, &v, sizeof(V));
    data.insert(data.end(), b, b + sizeof(V));
    return *this;
  }
  Bytes& I32(std::int32_t v) { return Put(v); }
  Bytes& F64(double v) { return Put(v); }
};

// The written bytes of a block, in order.
inline std::vector<std::uint8_t> BlockBytes(const MemBlock& block) {
  std::vector<std::uint8_t> out(block.GetSize());
  MemReader reader(&block);
  if (!out.empty()) reader.Read(out.data(), out.size());
  return out;
}

// A block holding the given bytes in small chunks, so that values straddle
// chunk boundaries.
inline void FillBlock(MemBlock& block, const std::vector<std::uint8_t>& bytes) {
  MemWriter writer(&block);
  writer.Write(bytes.data(), bytes.size());
}
