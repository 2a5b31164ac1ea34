#pragma once
// Oriented box of a planar curve piece, from its end points A, B and end
// derivatives: the apex where the end tangents meet, the chord and the
// height of the apex over it. Filled by the planar range tree.
#include <cstdint>

#include "base/Vec2.h"

template <class T>
struct SegObb2 {
  std::uint8_t valid = 0;
  Vec2<T> a{0, 0};
  Vec2<T> b{0, 0};
  Vec2<T> apex{0, 0};
  // A and the chord B - A.
  Vec2<T> chordOrigin{0, 0};
  Vec2<T> chord{0, 0};
  // A and the apex minus its foot on the chord line.
  Vec2<T> heightOrigin{0, 0};
  Vec2<T> height{0, 0};
};
