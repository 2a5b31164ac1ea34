#pragma once
// What the B-spline kind (plain references) and the rational kind (weighted
// references in homogeneous form) share: one body over the reference kind R,
// whose point form (PointForm) the knot algorithms run on. D is the final
// class, which adds what differs: construction, frames, the planar twin,
// equality and the stored body.
//
// Point count = knot count - degree - 1; a periodic segment (knots unclamped
// at either end) repeats its first `degree` references at its end.
#include "base/Container.h"
#include "geom/BSpline.h"
#include "geom/LenArc.h"
#include "geom/Seg3.h"

template <class T, class R, class D>
class SplineSeg3 : public Seg3<T> {
 public:
  using typename Seg3<T>::Foot;
  using typename Seg3<T>::Derivs2;
  using typename Seg3<T>::Derivs3;
  using Refs = ObjectArray<R>;
  using LengthTable = typename LenArc<T, Seg3<T>>::Table;

  int GetPointCount() const override { return points.GetCount(); }
  const PRef<T>* GetPoint(int i) const override { return Has(i) ? &points[i] : nullptr; }
  PRef<T>* GetPointRef(int i) override { return Has(i) ? &points[i] : nullptr; }
  const BKnot<T>* GetKnots() const override { return &knots; }
  BKnot<T>* GetKnotsRef() override { return &knots; }

  // n fresh references in place of any old ones (weighted ones with weight
  // 0 until filled).
  void SetPointCount(int n) override;
  void CopyPoints(const Seg3<T>& src, KnotRun run) override;
  void InitLine(const PRef<T>& a, const PRef<T>& b) override;
  void InitLineRange(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) override;
  void InitCubicKnots(bool periodic) override;

  Seg3<T>* NewEmpty() const override { return new D(); }
  Seg3<T>* Clone() const override;
  Seg3<T>* CloneFree() const override;
  Seg3<T>* NewAtPoint(const PRef<T>& p) const override;
  // A clone for a degree not above this one; null above 3. Always clamped;
  // an open segment's ends keep their model points.
  Seg3<T>* CopyElevated(int degree) const override;
  Seg3<T>* CopyInserted(const DynamicArray<T>& params) const override;
  Seg3<T>* CopyRemoved(const DynamicArray<std::int32_t>& indices) const override;
  Seg3<T>* CopySimplified(DynamicArray<KnotTopo<T>>* removed, const std::int32_t* ids,
                          T tol) const override;

  void Reset() override;
  void CollectFreePoints(Points<T>& table) override;
  void UpdatePositions(const Points<T>& table) override;
  void UpdatePosition(const Points<T>& table, int i) override;
  void UpdateBounds() override;
  void RemapPoints(Remap& remap) override;
  Seg3<T>* UnlinkPoints() override;

  bool SetKnots(const BKnot<T>& k) override;
  void NormalizeRange() override;
  void Clamp() override;
  Seg3<T>* MakePeriodic() override;
  void InsertKnots(const DynamicArray<T>& params) override;
  void RemoveKnots(const DynamicArray<std::int32_t>& indices) override;
  Seg3<T>* Reverse() override;
  // Periodic only: the range moves s spans on; s < 1 changes nothing.
  void ShiftStart(int s) override;
  // Joins other after the end; the lower degree of the two is raised first.
  void Append(const Seg3<T>& other, int degree) override;

  Vec3<T>* PointAt(Vec3<T>& out, T t) const override;
  void GetControlPoint(Vec3<T>& out, int i) const override;
  void GetControlPointW(Vec4<T>& out, int i) const override;
  void TangentAt(Vec3<T>& out, T t) const override;
  void PointTangentAt(PntVec<T>& out, T t) const override;
  void PointDerivAt(PntVec<T>& out, T t) const override;
  void PointDerivInSpan(PntVec<T>& out, T t, int span) const override;
  void PointDeriv2At(PntVec<T>& out, T t) const override;
  void Derivs2At(Derivs2& out, T t) const override;
  void Derivs3At(Derivs3& out, T t) const override;
  void GetKnotVector(BKnot<T>& out) const override { out.Assign(knots); }
  T RemovalError(int knot) const override;

  bool FootPoint(Foot& out, const Vec3<T>& p, T maxDist, T tol) const override;
  bool PlaneCrossing(Foot& out, const BRay3<T>& plane, T maxDist, T tol) const override;
  // The range applies to the line's parameter.
  bool ClosestToLineIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const override;
  bool CrossXYIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const override;
  bool FootPointIn(Foot& out, const Vec3<T>& p, T t0, T t1, T maxDist) const override;
  bool ClosestToLine(Foot& out, const BRay3<T>& line, T maxDist) const override;
  bool FootPointView(Foot& out, const Vec3<T>& p, int view, T maxDist, T tol) const override;
  bool FootPointViewIn(Foot& out, const Vec3<T>& p, int view, T t0, T t1, T maxDist) const override;

  T Length() const override;
  T LengthAt(T t) const override;
  T ParamAtLength(T s) const override;
  T LengthEstimate() const override { return LenArc<T, Seg3<T>>::EstimateLength(*this, knots); }
  // Every stored coordinate in order (the weight too for weighted ones).
  void Hash(std::uint32_t& h) const override;
  bool HasNaN() const override;
  bool HasLengthTable() const override { return lengthTable.GetCount() > 0; }

  // n, then per reference index, (weight,) uvFirst, uvCount, then degree,
  // knot count and knots. A body whose counts, degree, knots or weights
  // cannot make a segment is refused; a stored weight of exactly 0 is read
  // as the floor.
  bool ReadBody(MemReader& reader, double version) override;
  bool WriteBody(MemWriter& writer) const override;

  int GetPointIndex(int i) const override { return Has(i) ? points[i].index : -1; }
  std::int32_t* GetPointUV(int i) override { return Has(i) ? &points[i].uvFirst : nullptr; }

  // References, knots and degree of src.
  static void CopyPointsAndKnots(D& dst, const D& src);

  // The smallest weight a reference keeps: a weight of 0 loses the position
  // and divides evaluation by 0.
  static constexpr T kMinWeight = T(1e-10);

  Refs points;
  BKnot<T> knots;
  // Built by the first length query.
  mutable LengthTable lengthTable;

 protected:
  bool Has(int i) const { return i >= 0 && i < points.GetCount(); }
  // Whether the knots serve the points, as every evaluation needs.
  bool Evaluable() const { return knots.Fits(points.GetCount()); }
  // The parameterisation or the shape changed: the range tree and the length
  // table describe the old curve.
  void Reshaped();
  // After a move in the XY plane: a box that was computed follows.
  void MovedInPlane();
  const LengthTable& Table() const;
  // As many references at p's position as the knots serve (clamped or not:
  // fewer would let evaluation near the end read past them), each with the
  // given index; the box becomes that point.
  void FillAtPoint(const Vec3<T>& p, int index, const BKnot<T>& k);
};

template <class T>
class BSeg3;
template <class T>
class NSeg3;

extern template class SplineSeg3<double, PntPos<double>, BSeg3<double>>;
extern template class SplineSeg3<double, PntPw4<double>, NSeg3<double>>;
