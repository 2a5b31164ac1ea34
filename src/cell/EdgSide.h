#pragma once
// An edge reference with a side: the edge's element, loop and edge index,
// and the side the edge is taken from. The side is compared with the
// element's winding: equal takes the edge in its own direction, different
// reverses it. -1 is no particular side, yet it compares like any value.
// For curves the side field carries an end code instead (which neighbour
// keeps a removed segment's end point).
#include <cstdint>
#include <type_traits>

#include "base/SortOrder.h"
#include "cell/EdgTopo.h"

struct EdgSide : EdgTopo {
  std::int32_t side;
};

static_assert(sizeof(EdgSide) == 16 && std::is_trivially_copyable_v<EdgSide>);

// Edge removal records run by element, loop, edge, so that each element
// compacts once after its last removal; the side (there a join mode) never
// takes part.
template <>
struct SortOrder<EdgSide> {
  static bool Less(const EdgSide& a, const EdgSide& b) {
    if (a.elemI != b.elemI) return a.elemI < b.elemI;
    if (a.loopI != b.loopI) return a.loopI < b.loopI;
    return a.edgI < b.edgI;
  }
};
