/*
 * Plain circle record, of zero size at the origin until set; nothing here ties radius2 to radius.
 */
#pragma once
// Bounding circle.
#include "base/Vec2.h"

template <class T>
class Bubble2 {
 public:
  Bubble2() = default;
  Bubble2(const Bubble2&) = default;
  Bubble2& operator=(const Bubble2&) = default;
  virtual ~Bubble2() = default;

  Vec2<T> centre{0, 0};
  T radius = 0;
  T radius2 = 0;
};
