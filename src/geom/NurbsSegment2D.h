#pragma once
// Planar rational B-spline segment (kind 2), made from a rational segment's
// weighted control points and knots in a plane's coordinates; each point
// keeps its weight.
#include "geom/SplineSegment2D.h"

template <class T>
class NurbsSegment2D : public SplineSegment2D<T, PntPw3<T>, NurbsSegment2D<T>> {
 public:
  using Base = SplineSegment2D<T, PntPw3<T>, NurbsSegment2D<T>>;
  NurbsSegment2D() = default;
  NurbsSegment2D(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& k, const CSys<T>& plane,
                 int mode)
      : Base(refs, k, plane, mode) {}
};

extern template class SplineSegment2D<double, PntPw3<double>, NurbsSegment2D<double>>;
