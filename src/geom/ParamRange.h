#pragma once
// A parameter brought into a segment's range [start, end]. Inside it stays
// as it is. Outside, a periodic range takes it back by whole periods from
// its start (a range moved off 0 keeps its values in it); any other range,
// or one without length, clamps it.
#include <cmath>

template <class T>
inline T ParamInRange(T t, T start, T end, bool periodic) {
  if (t >= start && t <= end) return t;
  const T period = end - start;
  if (periodic && period > 0)
    return start + std::fmod(std::fmod(t - start, period) + period, period);
  return t < start ? start : end;
}
