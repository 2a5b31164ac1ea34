/*
 * Pairs a 2D point with a 2D direction of any length.
 */
#pragma once
#include "base/Vec2.h"

template <class T>
struct BRay2 {
  Vec2<T> origin;
  Vec2<T> direction;
};
