#pragma once
// One chunk of a chunk file: the class id of the cell whose Write output the
// payload is, that cell's format version as text, two reserved fields (0 from
// every writer) and the payload.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"

struct ChunkRecord {
  std::uint64_t classId = 0;
  DynamicString<char> version;
  std::uint64_t reserved64 = 0;
  std::int32_t reserved32 = 0;
  MemBlock payload{1024};
};

using ChunkList = Container<ChunkRecord>;
