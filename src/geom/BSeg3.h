#pragma once
// Non-rational B-spline segment (kind 1) of degree 1 to 3: control-point
// references and a knot vector, with the point count = knot count - degree
// - 1. A periodic segment (knots unclamped at either end) repeats its first
// `degree` references at its end. Positions come from the model's points
// table; the stored body holds only the point ids and the knots.
#include "base/Container.h"
#include "geom/BSpline.h"
#include "geom/LenArc.h"
#include "geom/Seg3.h"

template <class T>
class BSeg3 : public Seg3<T> {
 public:
  using typename Seg3<T>::Foot;
  using typename Seg3<T>::FootList;
  using typename Seg3<T>::Derivs2;
  using typename Seg3<T>::Derivs3;
  using LengthTable = typename LenArc<T, Seg3<T>>::Table;

  // Empty: no points, no knots, degree -1.
  BSeg3() = default;
  // From the weighted references of a surface's iso or boundary curve (their
  // Cartesian positions and ids) and knots; bounds computed.
  BSeg3(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& k, int id, const int* tag);
  ~BSeg3() override = default;

  bool IsBSpline() const override { return true; }
  int GetKind() const override { return 1; }
  int GetPointCount() const override { return points.GetCount(); }
  const PRef<T>* GetPoint(int i) const override { return Has(i) ? &points[i] : nullptr; }
  PRef<T>* GetPointRef(int i) override { return Has(i) ? &points[i] : nullptr; }
  T GetWeight(int) const override { return 1.0; }
  const BKnot<T>* GetKnots() const override { return &knots; }
  BKnot<T>* GetKnotsRef() override { return &knots; }

  // n fresh references in place of any old ones.
  void SetPointCount(int n) override;
  void CopyPoints(const Seg3<T>& src, KnotRun run) override;
  void InitLine(const PRef<T>& a, const PRef<T>& b) override;
  void InitLineRange(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) override;
  // One free reference at p's position per point the knots serve.
  Seg3<T>* InitAtPoint(const PRef<T>& p, const BKnot<T>& k) override;
  void InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) override;
  void InitCubicKnots(bool periodic) override;
  void FitOffset(const Seg3<T>&, int, const CSys<T>*, T) override {}

  Seg3<T>* NewEmpty() const override { return new BSeg3(); }
  Seg3<T>* Clone() const override;
  Seg3<T>* CloneFree() const override;
  Seg3<T>* NewAtPoint(const PRef<T>& p) const override;
  Seg3<T>* NewOffset(const Vec3<T>&, T) const override { return nullptr; }
  Seg3<T>* NewProjected(const CSys<T>&) const override { return nullptr; }
  Seg3<T>* NewProjectedAlong(const Vec3<T>&, const CSys<T>&) const override { return nullptr; }
  Seg2<T>* New2D(const CSys<T>& plane, int mode) const override;
  Seg3<T>* CopyToLocal(const CSys<T>& cs, int mode) const override;
  // Null for a mode other than 0 and 1.
  Seg3<T>* CopyToGlobal(const CSys<T>& cs, int mode) const override;
  // A clone for a degree not above this one; null above 3.
  Seg3<T>* CopyElevated(int degree) const override;
  Seg3<T>* CopyInserted(const DynamicArray<T>& params) const override;
  Seg3<T>* CopyRemoved(const DynamicArray<std::int32_t>& indices) const override;
  Seg3<T>* CopySimplified(DynamicArray<KnotTopo<T>>* removed, const std::int32_t* ids,
                          T tol) const override;
  void Assign(const Seg3<T>& src, bool free) override;

  void Reset() override;
  void CollectFreePoints(Points<T>& table) override;
  void UpdatePositions(const Points<T>& table) override;
  void UpdatePosition(const Points<T>& table, int i) override;
  void UpdateBounds() override;
  void Refresh() override {}
  void RemapPoints(Remap& remap) override;
  Seg3<T>* UnlinkPoints() override;

  void SetPointWeight(int, T) override {}
  bool SetKnots(const BKnot<T>& k) override;
  void NormalizeRange() override;
  void Clamp() override { ClampCurve(points, knots); }
  Seg3<T>* MakePeriodic() override;
  void InsertKnots(const DynamicArray<T>& params) override;
  void RemoveKnots(const DynamicArray<std::int32_t>& indices) override;
  Seg3<T>* Reverse() override;
  // Periodic only: the range moves s spans on; s < 1 changes nothing.
  void ShiftStart(int s) override;
  // Joins other after the end; the lower degree of the two is raised first.
  void Append(const Seg3<T>& other, int degree) override;
  void Translate2D(const Vec2<T>& d) override;
  void Scale2D(const Vec2<T>& s) override;
  void Rotate2D(T angle) override;

  Vec3<T>* PointAt(Vec3<T>& out, T t) const override;
  void GetControlPoint(Vec3<T>& out, int i) const override;
  void GetControlPointW(Vec4<T>& out, int i) const override;
  void TangentAt(Vec3<T>& out, T t) const override;
  void PointTangentAt(PntVec<T>& out, T t) const override;
  void PointDerivAt(PntVec<T>& out, T t) const override;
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
  void Hash(std::uint32_t& h) const override;
  bool HasNaN() const override;
  bool IsDegenerate(T tol) const override;
  bool IsSame(const Seg3<T>& other) const override;
  bool HasLengthTable() const override { return lengthTable.GetCount() > 0; }

  // n, then index, uvFirst, uvCount per reference, then degree, knot count
  // and knots. A body whose counts, degree or knots cannot make a segment is
  // refused.
  bool ReadBody(MemReader& reader, double version) override;
  bool WriteBody(MemWriter& writer) const override;

  int GetPointIndex(int i) const override { return Has(i) ? points[i].index : -1; }
  std::int32_t* GetPointUV(int i) override { return Has(i) ? &points[i].uvFirst : nullptr; }

  // References, knots and degree of src.
  static void CopyPointsAndKnots(BSeg3& dst, const BSeg3& src);

  PntArray<T> points;
  BKnot<T> knots;
  // Built by the first length query.
  mutable LengthTable lengthTable;

 private:
  bool Has(int i) const { return i >= 0 && i < points.GetCount(); }
  // Whether the knots serve the points, as every evaluation needs.
  bool Evaluable() const { return knots.Fits(points.GetCount()); }
  // The parameterisation or the shape changed: the range tree and the length
  // table describe the old curve.
  void Reshaped();
  void MovedInPlane();
  const LengthTable& Table() const;
  // A copy whose references map(to, from) makes from this one's.
  template <class Map>
  Seg3<T>* MappedCopy(Map map) const;
};

extern template class BSeg3<double>;
