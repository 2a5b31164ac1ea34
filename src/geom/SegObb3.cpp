/*
 * Fits an oriented box to a curve piece from its end rays and tests two such boxes against each
 * other. Set gets the feet of the two tangents, puts the apex between them and measures the box in
 * the frame of that triangle. Overlaps reads neither valid flag, so both have to be checked before
 * the call.
 */
#include "geom/SegObb3.h"

#include "geom/RayMeet.h"

template <class T>
void SegObb3<T>::Set(const BRay3<T>& s, const BRay3<T>& e) {
  // Every path sets every member, so that a box made again in storage of
  // an earlier one equals a fresh one.
  T u[2];
  if (!LineClosestParams(s, e, u)) {
    *this = SegObb3();
    start = s.origin;
    end = e.origin;
    return;
  }
  start = s.origin;
  end = e.origin;
  footStart = start + u[0] * s.direction;
  footEnd = end + u[1] * e.direction;
  apex = (footStart + footEnd) / T(2);
  if (!CSys<T>::FromTriangle(frame, start, end, apex)) {
    box = Box3<T>();
    valid = 0;
    return;
  }
  // Zero stands for start, the frame's origin; apex needs no entry, as the midpoint of the feet
  // lies inside.
  box.SetFrom4({0, 0, 0}, frame.ToLocal(end), frame.ToLocal(footStart), frame.ToLocal(footEnd));
  valid = 1;
}

template <class T>
bool SegObb3<T>::Overlaps(const SegObb3& o, const SegObb3& p, T tol) {
  const Vec3<T> q[4] = {o.frame.ToLocal(p.start), o.frame.ToLocal(p.end),
                        o.frame.ToLocal(p.footStart), o.frame.ToLocal(p.footEnd)};
  for (int axis = 0; axis < 3; ++axis) {
    T lo = q[0][axis], hi = q[0][axis];
    for (int i = 1; i < 4; ++i) {
      if (q[i][axis] < lo) lo = q[i][axis];
      if (q[i][axis] > hi) hi = q[i][axis];
    }
    if (hi < o.box.min[axis] - tol || lo > o.box.max[axis] + tol) return false;
  }
  return true;
}

template <class T>
bool LineClosestParams(const BRay3<T>& a, const BRay3<T>& b, T u[2]) {
  return RayMeetParams(a, b, u);
}

template class SegObb3<double>;
template bool LineClosestParams(const BRay3<double>&, const BRay3<double>&, double*);
