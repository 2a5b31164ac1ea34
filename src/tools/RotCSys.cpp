/*
 * Turns points and directions about a pivot frame by splitting them along its axes, and flattens
 * the whole in-turn-out chain into one frame.
 */
#include "tools/RotCSys.h"

#include <cmath>

template <class T>
Vec3<T> RotCSys<T>::TurnDir(const Vec3<T>& d) const {
  const Vec3<T>& a1 = pivotFrame.xAxis;
  const Vec3<T>& a2 = pivotFrame.yAxis;
  const Vec3<T>& a3 = pivotFrame.zAxis;
  const T c1 = Dot(d, a1), c2 = Dot(d, a2), c3 = Dot(d, a3);
  const T c = std::cos(angle), s = std::sin(angle);
  const T t1 = c1 * c - c2 * s;
  const T t2 = c1 * s + c2 * c;
  return a1 * t1 + a2 * t2 + a3 * c3;
}

template <class T>
Vec3<T> RotCSys<T>::TurnPoint(const Vec3<T>& w) const {
  return TurnDir(w - pivotFrame.origin) + pivotFrame.origin;
}

template <class T>
CSys<T> RotCSys<T>::AsFrame() const {
  const Vec3<T> o = Apply(Vec3<T>{0, 0, 0});
  auto dir = [&](const Vec3<T>& a) {
    return outFrame.ToGlobalDir(TurnDir(inFrame.ToGlobalDir(a)));
  };
  return CSys<T>(dir({1, 0, 0}), dir({0, 1, 0}), dir({0, 0, 1}), o);
}

// The header declares this instantiation extern, so the member bodies are emitted here for double
// alone; another T needs its own line.
template class RotCSys<double>;
