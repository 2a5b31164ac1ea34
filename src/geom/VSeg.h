#pragma once
// The questions every segment answers, 3D or 2D: its kind, control points,
// knot vector and parameter range. A line answers with the values of the
// degree-1 B-spline it is.
#include "geom/BKnot.h"
#include "geom/PRef.h"

template <class T>
class VSeg {
 public:
  VSeg() = default;
  VSeg(const VSeg&) = delete;
  VSeg& operator=(const VSeg&) = delete;

  virtual bool IsLine() const { return false; }
  virtual bool IsBSpline() const { return false; }
  virtual bool IsRational() const { return false; }
  virtual bool IsOpen() const { return !IsClosed() && !IsPeriodic(); }
  virtual bool IsPeriodic() const;
  // First and last control point are the same model point (clamped, at
  // least three points).
  virtual bool IsClosed() const;
  // First and last control point within tol of each other, strictly.
  virtual bool IsClosedNear(T tol) const;
  virtual int GetKind() const { return -1; }
  virtual int GetPointCount() const = 0;
  // Without the wrapped copies of a periodic segment.
  virtual int GetUniquePointCount() const;
  virtual const PRef<T>* GetPoint(int i) const = 0;
  virtual PRef<T>* GetPointRef(int i) = 0;
  virtual T GetWeight(int i) const = 0;
  virtual const BKnot<T>* GetKnots() const = 0;
  virtual BKnot<T>* GetKnotsRef() = 0;
  virtual int GetDegree() const;
  virtual T StartParam() const;
  virtual T MidParam() const;
  virtual T EndParam() const;
  virtual ~VSeg() = default;

 protected:
  // Clamped at both ends with at least two points: the ends are end points.
  bool HasClampedEnds(int minPoints) const;
  // Intervals between consecutive Greville parameters of the knot vector.
  int GrevilleIntervals() const;
};

extern template class VSeg<double>;
