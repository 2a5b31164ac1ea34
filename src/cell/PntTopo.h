#pragma once
// The point-topology record (a point cursor): element, loop within the
// element, segment within the loop, control point within the segment, a last
// index (-1 when unused), the row and column of a control grid, and the
// addressing mode (0 through loop, edge and point; 1 through the grid row and
// column). The indices are not checked here: every consumer checks them
// against its own tables before indexing. A plain cursor addresses through
// its loop and edge; only a GridPntTopo changes its mode.
//
// Stored as 32 bytes: 8 zero bytes, elemI, loopI, edgI, pntI, auxI, 4 zero
// bytes; the zero bytes are ignored on read. Grid row, column and mode are
// not stored: a read record has their defaults.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"
#include "cell/EdgTopo.h"

struct PntTopo {
  std::int32_t GetMode() const { return mode; }

  std::int32_t elemI = -1;
  std::int32_t loopI = 0;
  std::int32_t edgI = 0;
  std::int32_t pntI = 0;
  std::int32_t auxI = -1;
  std::int32_t UpntI = 0;
  std::int32_t VpntI = 0;
  std::int32_t mode = 0;
};

// A cursor on point pntI of edge, addressed through its loop.
inline PntTopo EdgePointTopo(const EdgTopo& edge, std::int32_t pntI = 0) {
  PntTopo at;
  at.elemI = edge.elemI;
  at.loopI = edge.loopI;
  at.edgI = edge.edgI;
  at.pntI = pntI;
  return at;
}

// Arrays move records as bytes.
static_assert(std::is_trivially_copyable_v<PntTopo> && !std::is_polymorphic_v<PntTopo>);
static_assert(sizeof(PntTopo) == 32 && std::has_unique_object_representations_v<PntTopo>);

template <>
bool DynamicArray<PntTopo>::Read(MemReader& reader);
template <>
bool DynamicArray<PntTopo>::Write(MemWriter& writer) const;
