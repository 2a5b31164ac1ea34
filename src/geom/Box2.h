#pragma once
// 2D axis-aligned box; also used on int for index ranges.
#include <cstdint>

#include "base/Vec2.h"

template <class T>
class Vpt;
template <class T>
class Box3;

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
  // The screen rectangle of the eight corners of box in vpt, valid whether
  // box is or not (the caller includes Vpt.h and Box3.h). This box.
  Box2& FromViewport(const Vpt<T>& vpt, const Box3<T>& box) {
    const auto& lo = box.min;
    const auto& hi = box.max;
    for (int k = 0; k < 8; ++k) {
      // Bottom face, then top face, each walked around from the minimum.
      const int c = k & 3;
      const T x = (c == 1 || c == 2) ? hi.x : lo.x;
      const T y = c >= 2 ? hi.y : lo.y;
      const T z = k >= 4 ? hi.z : lo.z;
      const Vec2<T> p = vpt.WorldToScreen({x, y, z});
      if (k == 0)
        SetPoint(p);
      else
        Add(p);
    }
    return *this;
  }
  void Invalidate() { valid = 0; }
  bool IsValid() const { return valid != 0; }

  Vec2<T> min{0, 0};
  Vec2<T> max{0, 0};
  std::uint8_t valid = 0;
};
