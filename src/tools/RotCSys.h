#pragma once
// A rotation of object-local points: the in frame takes them to the world
// (the object's frame), the pivot frame turns them (origin P; axes A1, A2, A3
// used as they are, not normalised; a positive angle turns A1 toward A2
// about A3), the out frame takes them back (world to object coordinates by
// out.ToGlobal, as ModifyNurbs::ReciprocalAxes lays it out). A plain value.
#include "geom/CSys.h"

template <class T>
class RotCSys {
 public:
  RotCSys() = default;
  RotCSys(const CSys<T>& in, const CSys<T>& out, const CSys<T>& pivot, T turn)
      : inFrame(in), outFrame(out), pivotFrame(pivot), angle(turn) {}
  RotCSys(const RotCSys&) = default;
  RotCSys& operator=(const RotCSys&) = default;
  virtual ~RotCSys() = default;

  // The world point w turned about the pivot.
  Vec3<T> TurnPoint(const Vec3<T>& w) const;
  // The world direction d turned (no pivot origin involved).
  Vec3<T> TurnDir(const Vec3<T>& d) const;
  // The object point p turned: to the world, about the pivot, back.
  Vec3<T> Apply(const Vec3<T>& p) const {
    return outFrame.ToGlobal(TurnPoint(inFrame.ToGlobal(p)));
  }
  // The affine map Apply amounts to, laid out as a frame: its ToGlobal(p)
  // equals Apply(p) up to rounding.
  CSys<T> AsFrame() const;

  CSys<T> inFrame;
  CSys<T> outFrame;
  CSys<T> pivotFrame;
  // Radians.
  T angle = 0;
};

extern template class RotCSys<double>;
