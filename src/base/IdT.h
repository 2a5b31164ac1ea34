#pragma once
// An identifier with a value: a tree leaf or point index with a distance or
// parameter, a point record of the roof construction.
#include <cstdint>

template <class T>
struct IdT {
  std::int32_t id;
  T value;
};
