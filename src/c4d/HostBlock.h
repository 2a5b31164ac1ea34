#pragma once
// A stream's bytes as one block of host memory, for the host's block calls.
#include "cinema/SdkRelease.h"

class MemBlock;

namespace cinema {

// The bytes of mem, in order, in a new host-heap buffer the caller releases
// (maxon::HostFree) or hands to the host; null with count 0 for an empty
// stream. False, nothing allocated, when the size does not fit the host's
// count or the host gives no memory.
bool CopyToHostBlock(const MemBlock& mem, void** out, BlockCount* count);

}  // namespace cinema
