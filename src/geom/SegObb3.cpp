#include "geom/SegObb3.h"

template <class T>
void SegObb3<T>::Set(const BRay3<T>& s, const BRay3<T>& e) {
  start = s.origin;
  end = e.origin;
  const Vec3<T>& d0 = s.direction;
  const Vec3<T>& d1 = e.direction;
  const T a = Length2(d0), b = Dot(d0, d1), c = Length2(d1);
  const T det = a * c - b * b;
  if (det == 0) {
    valid = 0;
    return;
  }
  const Vec3<T> w = start - end;
  const T u0 = (b * Dot(w, d1) - c * Dot(w, d0)) / det;
  const T u1 = (Dot(w, d1) * a - Dot(w, d0) * b) / det;
  footStart = start + u0 * d0;
  footEnd = end + u1 * d1;
  apex = (footStart + footEnd) / T(2);
  if (!CSys<T>::FromTriangle(frame, start, end, apex)) {
    valid = 0;
    return;
  }
  box.SetFrom4({0, 0, 0}, frame.ToLocal(end), frame.ToLocal(footStart), frame.ToLocal(footEnd));
  valid = 1;
}

template class SegObb3<double>;
