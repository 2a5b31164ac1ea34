#pragma once
// The angle between two directions for the frame rules of sweeps: a zero
// vector has no direction, so it makes no angle (0) with anything, and a
// "turned by more than" test fails on it rather than turning a frame on a
// missing direction. The cosine is clamped so rounding never leaves acos's
// domain.
#include <algorithm>
#include <cmath>

#include "base/Vec3.h"

template <class T>
T VecAngle(const Vec3<T>& a, const Vec3<T>& b) {
  const T la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return 0;
  return std::acos(std::clamp(Dot(a, b) / (la * lb), T(-1), T(1)));
}
