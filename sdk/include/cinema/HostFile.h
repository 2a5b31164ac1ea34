#pragma once
// The file a node's Write and Read see inside a document file: a sequence of
// memory blocks.
#include <cstdint>

#include "cinema/SdkRelease.h"

namespace cinema {

class HostFile {
 public:
  // Appends one block of count bytes (0 allowed). False for a negative count
  // or a null block with a count.
  virtual bool WriteMemory(const void* data, BlockCount count) = 0;
  // The next block as a new host-heap copy (null for 0 bytes) that the caller
  // releases with maxon::HostFree. False past the last block.
  virtual bool ReadMemory(void** data, BlockCount* count) = 0;

 protected:
  ~HostFile() = default;
};

}  // namespace cinema
