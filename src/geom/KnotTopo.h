#pragma once
// Record of one removed knot: where it was (element, loop, edge) and which.
#include <cstdint>

template <class T>
struct KnotTopo {
  std::int32_t element;
  std::int32_t loop;
  std::int32_t edge;
  std::int32_t reserved;  // -1
  std::int32_t knotIndex;
  T knot;
};
