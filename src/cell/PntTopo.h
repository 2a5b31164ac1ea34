#pragma once
// The point-topology record: element, loop within the element, segment within
// the loop, control point within the segment, and a last index (-1 when
// unused). The indices are not checked here: every consumer checks them
// against its own tables before indexing.
//
// Stored as 32 bytes: 8 zero bytes, elemI, loopI, edgI, pntI, auxI, 4 zero
// bytes; the zero bytes are ignored on read.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"

struct PntTopo {
  std::int32_t elemI = -1;
  std::int32_t loopI = 0;
  std::int32_t edgI = 0;
  std::int32_t pntI = 0;
  std::int32_t auxI = -1;
};

// Arrays move records as bytes.
static_assert(std::is_trivially_copyable_v<PntTopo> && !std::is_polymorphic_v<PntTopo>);

template <>
bool DynamicArray<PntTopo>::Read(MemReader& reader);
template <>
bool DynamicArray<PntTopo>::Write(MemWriter& writer) const;
