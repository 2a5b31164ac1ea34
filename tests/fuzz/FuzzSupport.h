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

// A valid stream damaged as the fuzzer's data says: a first byte of 0xE0 or
// more cuts 1 to 32 bytes from the end, and every further three bytes
// overwrite one byte at a 16-bit offset. The fuzzer then starts deep inside a
// format without a corpus.
inline std::vector<std::uint8_t> Damage(const std::vector<std::uint8_t>& valid,
                                        const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes = valid;
  if (size == 0) return bytes;
  const std::size_t cut = data[0] >= 0xE0 ? data[0] - 0xE0u + 1 : 0;
  bytes.resize(bytes.size() > cut ? bytes.size() - cut : 0);
  for (std::size_t i = 1; i + 2 < size && !bytes.empty(); i += 3) {
    const std::size_t at = (std::size_t{data[i]} << 8 | data[i + 1]) % bytes.size();
    bytes[at] = data[i + 2];
  }
  return bytes;
}
