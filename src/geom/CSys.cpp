#include "geom/CSys.h"

#include "geom/Solvers.h"

template <class T>
bool CSys<T>::FromTriangle(CSys& frame, const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2) {
  frame.origin = p0;
  Vec3<T> x;
  if (!NormalAndChord(frame.zAxis, x, p0, p1, p2, T(0.001))) {
    frame = CSys();
    return false;
  }
  frame.xAxis = x;
  frame.yAxis = Unit(Cross(frame.xAxis, frame.zAxis));
  return true;
}

template class CSys<double>;
