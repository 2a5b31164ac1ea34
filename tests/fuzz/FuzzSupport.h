#pragma once
// Helpers shared by the fuzz targets: a failed invariant aborts, which
// libFuzzer reports as a crash with the input that caused it.
#include <cstddef>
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

// Appends the bytes to a block; the write must succeed.
inline void Fill(MemBlock& block, const std::uint8_t* data, std::size_t size) {
  MemWriter writer(&block);
  if (size > 0) Check(writer.Write(data, size));
}

// Reads the bytes into anything with Read(MemReader&, double version).
template <class C>
bool ReadFrom(C& into, const std::uint8_t* data, std::size_t size, double version) {
  MemBlock block(64);
  Fill(block, data, size);
  MemReader reader(&block);
  return into.Read(reader, version);
}

// What anything with Write(MemWriter&) writes; its write must succeed.
template <class C>
std::vector<std::uint8_t> WrittenBy(const C& from) {
  MemBlock block(256);
  MemWriter writer(&block);
  Check(from.Write(writer));
  return Bytes(block);
}
