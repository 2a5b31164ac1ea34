/*
 * Grows an axis-aligned box point by point: the first point into an empty box sets both corners,
 * later ones only push them outwards, and the set-from routines are built on those two steps.
 */
#include "geom/Box3.h"

#include "geom/Points.h"

template <class T>
void Box3<T>::SetPoint(const Vec3<T>& p) {
  min = p;
  max = p;
  valid = 1;
}

template <class T>
void Box3<T>::Add(const Vec3<T>& p) {
  if (!valid) {
    SetPoint(p);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (p[i] < min[i]) min[i] = p[i];
    if (p[i] > max[i]) max[i] = p[i];
  }
}

template <class T>
void Box3<T>::SetFrom4(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2, const Vec3<T>& p3) {
  SetPoint(p0);
  Add(p1);
  Add(p2);
  Add(p3);
}

template <class T>
void Box3<T>::SetFromTwoPoints(const Vec3<T>& a, const Vec3<T>& b) {
  SetPoint(a);
  Add(b);
}

template <class T>
void Box3<T>::SetFromIndexedPoints(const Points<T>& table,
                                   const DynamicArray<std::int32_t>& indices) {
  // Emptied first, so the first usable index starts the box afresh and no old corner survives.
  valid = 0;
  for (std::int32_t i : indices) {
    if (i < 0 || i >= table.GetCount()) continue;
    const Pnt<T>& p = table.points[i];
    Add({p.x, p.y, p.z});
  }
}

template class Box3<double>;
