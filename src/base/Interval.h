#pragma once
// A run of consecutive entries of a list: the index of the first and how many
// follow. A count of 0 is an empty run wherever it starts; users that index
// with it check first + count against their list in 64 bits.
#include <cstdint>
#include <type_traits>

struct Interval {
  std::int32_t first;
  std::int32_t count;
};

// Arrays move records as bytes.
static_assert(sizeof(Interval) == 8 && std::is_trivially_copyable_v<Interval>);
