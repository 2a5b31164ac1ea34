#pragma once
// Oriented box of a curve piece from its two end rays: the triangle of the
// end points and the meeting point (apex) of the end tangents, boxed in its
// own frame. Invalid when the tangents are parallel or the triangle has no
// plane; the chord sphere then has to do.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec3.h"
#include "geom/Box3.h"
#include "geom/CSys.h"

template <class T>
class SegObb3 {
 public:
  // s and e: points and first derivatives at the piece's ends.
  void Set(const BRay3<T>& s, const BRay3<T>& e);
  // Whether p's triangle and feet, in o's frame, meet o's box widened by tol
  // on every axis.
  static bool Overlaps(const SegObb3& o, const SegObb3& p, T tol);

  std::uint8_t valid = 0;
  Vec3<T> start{0, 0, 0};
  Vec3<T> end{0, 0, 0};
  // Midpoint of the two feet below.
  Vec3<T> apex{0, 0, 0};
  // Points of the start (end) tangent line nearest to the other one.
  Vec3<T> footStart{0, 0, 0};
  Vec3<T> footEnd{0, 0, 0};
  // Origin start, x along the chord, z normal to the triangle.
  CSys<T> frame;
  Box3<T> box;
};

// Parameters along line a and along line b (origin + u · direction) of
// their closest points; false, u untouched, for parallel lines.
template <class T>
bool LineClosestParams(const BRay3<T>& a, const BRay3<T>& b, T u[2]);

extern template class SegObb3<double>;
extern template bool LineClosestParams(const BRay3<double>&, const BRay3<double>&, double*);
