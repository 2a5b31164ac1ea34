#pragma once
// What a straight segment, 3D or 2D, answers to the questions every segment
// answers: the degree-1 B-spline over the shared knots {0, 0, 1, 1} with its
// two points, range [0, 1].
#include "geom/BKnot.h"

template <class T, class Base>
class LineAnswers : public Base {
 public:
  bool IsLine() const override { return true; }
  bool IsOpen() const override { return true; }
  bool IsPeriodic() const override { return false; }
  bool IsClosed() const override { return false; }
  bool IsClosedNear(T) const override { return false; }
  int GetKind() const override { return 0; }
  int GetPointCount() const override { return 2; }
  int GetUniquePointCount() const override { return 2; }
  T GetWeight(int) const override { return 1.0; }
  const BKnot<T>* GetKnots() const override { return &LineKnots(); }
  // The shared knots are never handed out for writing.
  BKnot<T>* GetKnotsRef() override { return nullptr; }
  int GetDegree() const override { return 1; }
  T StartParam() const override { return 0; }
  T MidParam() const override { return 0.5; }
  T EndParam() const override { return 1; }
};
