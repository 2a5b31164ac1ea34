#pragma once
// A stretch of a list: the index of its first entry and the number of
// entries.
#include <cstdint>

struct Interval {
  std::int32_t first;
  std::int32_t count;
};
