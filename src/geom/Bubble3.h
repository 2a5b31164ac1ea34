#pragma once
// Bounding sphere (kind 6) or disc in the plane of axis view 0 to 5, whose
// radius is measured in that plane only. Kind -1: empty or stale.
#include "base/Vec3.h"
#include "geom/Box3.h"

template <class T>
class Bubble3 {
 public:
  Bubble3() = default;
  Bubble3(const Bubble3&) = default;
  Bubble3& operator=(const Bubble3&) = default;
  virtual ~Bubble3() = default;

  // Centre of the box; kinds 6 and 7 give a sphere over all three axes, 0 to 5
  // a disc in that view's plane. Any other kind has no plane and gives a
  // sphere as well.
  void SetFromBox(const Box3<T>& box, int kind);
  // Grows a to the smallest sphere around a and b; a keeps its kind.
  static void Enclose(Bubble3& a, const Bubble3& b);

  int kind = -1;
  Vec3<T> centre{0, 0, 0};
  T radius = 0;
  T radius2 = 0;
};

extern template class Bubble3<double>;
