#pragma once
// A cell's body to and from plain bytes.
#include <cstdint>
#include <vector>

#include "base/MemBlock.h"
#include "cell/Cell.h"
#include "cell/StreamBytes.h"

inline bool ReadBody(Cell& cell, const std::vector<std::uint8_t>& bytes, double version = 2027.0,
                     std::uint64_t chunkSize = 1024) {
  return ReadCell(cell, bytes, version, chunkSize);
}

// Bytes the reader has not consumed after reading the cell's body.
inline std::uint64_t LeftAfterRead(Cell& cell, const std::vector<std::uint8_t>& bytes) {
  MemBlock block;
  MemWriter writer(&block);
  if (!bytes.empty()) writer.Write(bytes.data(), bytes.size());
  MemReader reader(&block);
  cell.Read(reader, 2027.0);
  return reader.Remaining();
}
