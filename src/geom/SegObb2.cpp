#include "geom/SegObb2.h"

#include "geom/RayMeet.h"

#include <cmath>
#include <limits>

template <class T>
void SegObb2<T>::Set(const BRay2<T>& s, const BRay2<T>& e) {
  // Every path sets every member, so that a box made again in storage of
  // an earlier one equals a fresh one.
  *this = SegObb2();
  a = s.origin;
  b = e.origin;
  T u[2];
  if (!LineClosestParams(s, e, u)) return;
  // Nearly parallel tangents: the apex parameter overflows.
  if (!(std::fabs(u[0]) < std::numeric_limits<T>::max())) return;
  apex = a + u[0] * s.direction;
  chordOrigin = a;
  chord = b - a;
  const T c2 = Length2(chord);
  const T k = c2 == 0 ? T(0) : Dot(apex - a, chord) / c2;
  heightOrigin = a;
  height = apex - (a + k * chord);
  valid = 1;
}

template <class T>
bool LineClosestParams(const BRay2<T>& a, const BRay2<T>& b, T u[2]) {
  return RayMeetParams(a, b, u);
}

template struct SegObb2<double>;
template bool LineClosestParams(const BRay2<double>&, const BRay2<double>&, double*);
