#pragma once
// Chord-length parameters of a sequence of points, the one rule the curve
// constructions and the grid routines share. The sequence is any callable
// that answers point i (Vec3 or homogeneous Vec4: distances over all its
// values).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

// Open: one parameter per point, 0, then the running share of the polygon
// length, the last exactly 1. Closed: one value more, for the chord from the
// last point back to the first. False for fewer than two points or a
// polygon of length 0 (the list then holds the raw chord lengths).
template <class T, class At>
bool SequenceChordParams(DynamicArray<T>& params, std::int32_t count, At at, bool closed) {
  const std::int32_t n = closed ? count + 1 : count;
  params.Clear();
  if (count < 1 || !params.SetCount(n)) return false;
  params[0] = 0;
  for (std::int32_t j = 1; j < n; ++j) params[j] = Length(at(j % count) - at(j - 1));
  T total = 0;
  for (std::int32_t j = 1; j < n; ++j) total += params[j];
  if (count < 2 || total == 0) return false;
  for (std::int32_t j = 1; j < n - 1; ++j) params[j] = params[j] / total + params[j - 1];
  params[n - 1] = 1;
  return true;
}
