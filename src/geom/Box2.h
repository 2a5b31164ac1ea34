#pragma once
// 2D axis-aligned box; also used on int for index ranges.
#include <cstdint>

#include "base/Vec2.h"

template <class T>
class Box2 {
 public:
  Box2() = default;
  Box2(const Box2&) = default;
  Box2& operator=(const Box2&) = default;
  virtual ~Box2() = default;

  void SetPoint(const Vec2<T>& p) {
    min = p;
    max = p;
    valid = 1;
  }
  void Add(const Vec2<T>& p) {
    if (!valid) {
      SetPoint(p);
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (p[i] < min[i]) min[i] = p[i];
      if (p[i] > max[i]) max[i] = p[i];
    }
  }
  void Invalidate() { valid = 0; }
  bool IsValid() const { return valid != 0; }

  Vec2<T> min{0, 0};
  Vec2<T> max{0, 0};
  std::uint8_t valid = 0;
};
