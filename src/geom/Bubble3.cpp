/*
 * Fits a sphere or view-plane disc around a box, and grows one bubble to cover another by moving
 * its centre along the line between them.
 */
#include "geom/Bubble3.h"

#include <cmath>

#include "geom/ViewAxis.h"

template <class T>
void Bubble3<T>::SetFromBox(const Box3<T>& box, int k) {
  for (int i = 0; i < 3; ++i) centre[i] = (box.min[i] + box.max[i]) / 2;
  if (IsAxisView(k)) {
    int a = ViewAxisPair[k][0], b = ViewAxisPair[k][1];
    T da = centre[a] - box.min[a], db = centre[b] - box.min[b];
    kind = k;
    radius2 = da * da + db * db;
  } else {
    kind = 6;
    radius2 = Length2(centre - box.min);
  }
  radius = std::sqrt(radius2);
}

template <class T>
void Bubble3<T>::Enclose(Bubble3& a, const Bubble3& b) {
  const Vec3<T> v = b.centre - a.centre;
  // The length of a - b, bit for bit that of v.
  const T d = Length(v);
  if (a.radius >= b.radius + d) return;
  if (b.radius >= a.radius + d) {
    a.centre = b.centre;
    a.radius = b.radius;
  } else {
    // Radii 1 and 2 with centres 5 apart give r = 4 and a shift of 3 towards b, so the new sphere
    // touches the far side of both.
    const T r = (a.radius + b.radius + d) / 2;
    // Unit(v) without its second root.
    a.centre += (r - a.radius) * (d > 0 ? v / d : Vec3<T>{0, 0, 0});
    a.radius = r;
  }
  a.radius2 = a.radius * a.radius;
}

template class Bubble3<double>;
