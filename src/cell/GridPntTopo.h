#pragma once
// The point cursor that the element operations make themselves: the same
// fields as PntTopo, starting in grid addressing (mode 1) at row 0, column 0,
// loop 0, edge 0, point 0. Freeform surfaces walk their control grid in mode
// 1 and their trim loops in mode 0; the other kinds ignore the mode.
#include <cstdint>
#include <type_traits>

#include "cell/PntTopo.h"

struct GridPntTopo : PntTopo {
  GridPntTopo() { mode = 1; }
  // Takes every field of c, its mode included.
  explicit GridPntTopo(const PntTopo& c) : PntTopo(c) {}

  void SetMode(std::int32_t m) { mode = m; }
};

static_assert(std::is_trivially_copyable_v<GridPntTopo> && sizeof(GridPntTopo) == sizeof(PntTopo));
