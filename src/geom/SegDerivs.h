#pragma once
// Results of the segment evaluations that return more than a point.
#include <cstdint>

#include "base/Vec3.h"

// A point with one vector: tangent, first or second derivative.
template <class T>
struct PntVec {
  Vec3<T> p;
  Vec3<T> v;
};

// Point and derivatives: row[0] the point, row[r] derivative r. rows is the
// caller's (N).
template <class T, int N>
struct SegDerivs {
  std::int32_t rows;
  Vec3<T> row[N];
};
