#pragma once
// Oriented box of a planar curve piece, from its end points A, B and end
// derivatives: the apex where the end tangents meet, the chord and the
// height of the apex over it. Filled by the planar range tree.
#include <cstdint>

#include "base/Vec2.h"
#include "geom/BRay2.h"

template <class T>
struct SegObb2 {
  // s and e: points and first derivatives at the piece's ends. Invalid when
  // the tangents are parallel or their meeting point runs off to infinity.
  void Set(const BRay2<T>& s, const BRay2<T>& e);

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

// Parameters along line a and along line b (origin + u · direction) of
// their meeting point; false, u untouched, for parallel lines.
template <class T>
bool LineClosestParams(const BRay2<T>& a, const BRay2<T>& b, T u[2]);

extern template struct SegObb2<double>;
extern template bool LineClosestParams(const BRay2<double>&, const BRay2<double>&, double*);
