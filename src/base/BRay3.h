#pragma once
// A point and a direction (not necessarily unit); a half-line or an infinite
// line as the caller means it. A plane is also passed this way: origin on the
// plane, direction its normal.
#include "base/Vec3.h"

template <class T>
struct BRay3 {
  Vec3<T> origin;
  Vec3<T> direction;
};
