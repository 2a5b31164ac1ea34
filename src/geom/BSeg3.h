#pragma once
// Non-rational B-spline segment (kind 1) of degree 1 to 3: control-point
// references and a knot vector, with the point count = knot count - degree
// - 1. A periodic segment (knots unclamped at either end) repeats its first
// `degree` references at its end. Positions come from the model's points
// table; the stored body holds only the point ids and the knots.
#include "geom/SplineSeg3.h"

template <class T>
class BSeg3 : public SplineSeg3<T, PntPos<T>, BSeg3<T>> {
 public:
  using Base = SplineSeg3<T, PntPos<T>, BSeg3<T>>;
  using Base::knots;
  using Base::points;

  // Empty: no points, no knots, degree -1.
  BSeg3() = default;
  // From the weighted references of a surface's iso or boundary curve (their
  // Cartesian positions and ids) and knots; bounds computed.
  BSeg3(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& k, int id, const int* tag);
  ~BSeg3() override = default;

  // Makes seg the piecewise cubic Bezier curve through the samples' points
  // with their directions as tangents: 3a - 2 free points, knots 0 and 1 four
  // times, k / (a - 1) three times between; inner handles a third of the
  // chord long. Fewer than two samples build nothing.
  static void InitHermite(BSeg3& seg, const DynamicArray<BRay3<T>>& samples, int degree);
  // Makes seg the curve on the given control points (free references, in
  // order) with uniform knots on [0, 1]. A degree above n - 1 becomes
  // (n + 3) mod 4, which is n - 1 for two to four points; the curve is
  // periodic only when asked and n reaches the requested degree, and then
  // repeats its first `degree` points at its end.
  static void InitFromPoints(BSeg3& seg, const DynamicArray<Vec3<T>>& pts, int degree,
                             bool periodic);

  bool IsBSpline() const override { return true; }
  int GetKind() const override { return 1; }
  T GetWeight(int) const override { return 1.0; }

  // One free reference at p's position per point the knots serve.
  Seg3<T>* InitAtPoint(const PRef<T>& p, const BKnot<T>& k) override;
  void InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) override;
  void FitOffset(const Seg3<T>&, int, const CSys<T>*, T) override {}

  Seg3<T>* NewOffset(const Vec3<T>&, T) const override { return nullptr; }
  Seg3<T>* NewProjected(const CSys<T>&) const override { return nullptr; }
  Seg3<T>* NewProjectedAlong(const Vec3<T>&, const CSys<T>&) const override { return nullptr; }
  Seg2<T>* New2D(const CSys<T>& plane, int mode) const override;
  Seg3<T>* CopyToLocal(const CSys<T>& cs, int mode) const override;
  // Null for a mode other than 0 and 1.
  Seg3<T>* CopyToGlobal(const CSys<T>& cs, int mode) const override;
  void Assign(const Seg3<T>& src, bool free) override;

  void Refresh() override {}
  void WriteLog(const char* name, std::int32_t index) const override;
  void SetPointWeight(int, T) override {}
  void Translate2D(const Vec2<T>& d) override;
  void Scale2D(const Vec2<T>& s) override;
  void Rotate2D(T angle) override;

  bool IsDegenerate(T tol) const override;
  bool IsSame(const Seg3<T>& other) const override;

 private:
  // A copy whose references map(to, from) makes from this one's.
  template <class Map>
  Seg3<T>* MappedCopy(Map map) const;
};

extern template class BSeg3<double>;
