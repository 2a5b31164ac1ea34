#pragma once
// Corner s of a host polygon (0 a, 1 b, 2 c, 3 d; taken mod 4), so that
// side s of an edge code runs from corner s to corner s + 1.
#include <cstdint>

#include "cinema/HostGeometry.h"

namespace cinema {

inline std::int32_t PolygonCorner(const HostPolygon& q, std::int32_t side) {
  switch (side & 3) {
    case 0:
      return q.a;
    case 1:
      return q.b;
    case 2:
      return q.c;
    default:
      return q.d;
  }
}

}  // namespace cinema
