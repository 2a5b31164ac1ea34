#pragma once
// A ray on the edge a-b of a polygon, chosen by kind: origin a (0, 1, 2),
// the midpoint (3) or b (4, 5, 6); direction the unit edge from a to b,
// reversed for kinds 2 and 5 (zero for a zero-length edge). Any other kind
// leaves out untouched. Returns kind.
#include "base/BRay3.h"
#include "base/Vec3.h"

template <class T>
int EdgeRay(BRay3<T>& out, const Vec3<T>& a, const Vec3<T>& b, const int& kind) {
  const unsigned k = static_cast<unsigned>(kind);
  if (k > 6) return kind;
  if (k <= 2)
    out.origin = a;
  else if (k == 3)
    out.origin = (a + b) * T(0.5);
  else
    out.origin = b;
  const Vec3<T> d = b - a;
  const T len = Length(d);
  out.direction = len > 0 ? d / len : Vec3<T>{0, 0, 0};
  if (k == 2 || k == 5) out.direction = -out.direction;
  return kind;
}
