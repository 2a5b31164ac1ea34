#pragma once
// Planar B-spline segment (kind 1), made from a B-spline's control points
// and knots in a plane's coordinates.
#include "geom/SplineSegment2D.h"

template <class T>
class BSplineSegment2D : public SplineSegment2D<T, PntP2<T>, BSplineSegment2D<T>> {
 public:
  using Base = SplineSegment2D<T, PntP2<T>, BSplineSegment2D<T>>;
  BSplineSegment2D() = default;
  BSplineSegment2D(const ObjectArray<PntPos<T>>& refs, const BKnot<T>& k, const CSys<T>& plane,
                   int mode)
      : Base(refs, k, plane, mode) {}
};

extern template class SplineSegment2D<double, PntP2<double>, BSplineSegment2D<double>>;
