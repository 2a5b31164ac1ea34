#pragma once
// Planar straight segment between two control points, range [0, 1].
#include "geom/CSys.h"
#include "geom/LineAnswers.h"
#include "geom/PRef.h"
#include "geom/Seg2.h"

template <class T>
class LineSegment2D : public LineAnswers<T, Seg2<T>> {
 public:
  using typename Seg2<T>::Foot;

  // Free ends at the origin.
  LineSegment2D() = default;
  // The ends of a 3D line in plane coordinates; mode 1 keeps their ids,
  // mode 0 makes them free.
  LineSegment2D(const PRef<T>& a, const PRef<T>& b, const CSys<T>& plane, int mode);
  ~LineSegment2D() override = default;

  const PRef<T>* GetPoint(int i) const override { return End(i); }
  // The shared line knots, as GetKnots gives them; callers only read them.
  BKnot<T>* GetKnotsRef() override { return &SharedLineKnots(); }
  PRef<T>* GetPointRef(int i) override { return End(i); }

  void InitLinePoints(const Vec2<T>& a, const Vec2<T>& b) override;
  Seg2<T>* Clone() const override;
  void Assign(const Seg2<T>& src) override;
  void UpdateBounds() override;
  Vec2<T>* PointAt(Vec2<T>& out, T t) const override;
  void GetControlPoint(Vec2<T>& out, int i) const override;
  void GetControlPointW(Vec3<T>& out, int i) const override;
  void TangentAt(Vec2<T>& out, T t) const override;
  void PointTangentAt(PntVec2<T>& out, T t) const override;
  // The derivative is end - start, not normalised.
  void PointDerivAt(PntVec2<T>& out, T t) const override;
  // Foot not clamped to the ends; false beyond maxDist.
  bool FootPoint(Foot& out, const Vec2<T>& p, T maxDist) const override;
  int GrevilleIntervalCount() const override { return 1; }
  int GetPointIndex(int i) const override;
  const Vec2<T>* FirstEnd() const override { return &start.pos; }
  const Vec2<T>* LastEnd() const override { return &end.pos; }

  PntP2<T> start;
  PntP2<T> end;

 private:
  PntP2<T>* End(int i) { return i == 0 ? &start : (i == 1 ? &end : nullptr); }
  const PntP2<T>* End(int i) const { return i == 0 ? &start : (i == 1 ? &end : nullptr); }
  void Bound();
};

extern template class LineSegment2D<double>;
