#pragma once
// Straight segment between two control points (kind 0), parameter range
// [0, 1]. Stored as the model point ids of its ends; positions come from the
// points table after loading.
#include "geom/LineAnswers.h"
#include "geom/Seg3.h"

template <class T>
class LSeg3 : public LineAnswers<T, Seg3<T>> {
 public:
  using typename Seg3<T>::Foot;
  using typename Seg3<T>::FootList;
  using typename Seg3<T>::Derivs2;
  using typename Seg3<T>::Derivs3;

  // Free ends at the origin, bounds not computed.
  LSeg3() = default;
  // Free ends at a and b with their bounds.
  LSeg3(const Vec3<T>& a, const Vec3<T>& b);
  ~LSeg3() override = default;

  const PRef<T>* GetPoint(int i) const override { return End(i); }
  PRef<T>* GetPointRef(int i) override { return End(i); }

  void InitLine(const PRef<T>& a, const PRef<T>& b) override;
  void InitLineRange(const PRef<T>& a, const PRef<T>& b, T, T) override { InitLine(a, b); }
  void InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) override;
  // Ends at table entries i and j, carrying those indices; an index the
  // table does not hold keeps the end at the origin.
  void InitFromPoints(const Points<T>& table, int i, int j);
  Seg3<T>* InitAtPoint(const PRef<T>&, const BKnot<T>&) override { return nullptr; }
  // A line has no arc: the chord.
  void InitArc(const Vec3<T>& start, const Vec3<T>&, const Vec3<T>& end) override {
    InitLinePoints(start, end);
  }
  void InitCubicKnots(bool) override {}
  void FitOffset(const Seg3<T>&, int, const CSys<T>*, T) override {}

  Seg3<T>* NewEmpty() const override { return new LSeg3(); }
  Seg3<T>* Clone() const override;
  Seg3<T>* CloneFree() const override;
  Seg3<T>* NewAtPoint(const PRef<T>& p) const override;
  Seg3<T>* NewOffset(const Vec3<T>& dir, T dist) const override;
  Seg3<T>* NewProjected(const CSys<T>& cs) const override;
  Seg3<T>* NewProjectedAlong(const Vec3<T>& dir, const CSys<T>& plane) const override;
  Seg2<T>* New2D(const CSys<T>& plane, int mode) const override;
  Seg3<T>* CopyToLocal(const CSys<T>& cs, int mode) const override;
  Seg3<T>* CopyToGlobal(const CSys<T>& cs, int mode) const override;
  Seg3<T>* CopyElevated(int degree) const override;
  Seg3<T>* CopyInserted(const DynamicArray<T>& params) const override;
  // Clamped to [0, 1] first; null when the range is then empty.
  Seg3<T>* SubSegment(const std::int32_t* a, const std::int32_t* b, T t0, T t1,
                      T tol) const override;
  void Assign(const Seg3<T>& src, bool free) override;

  void Reset() override;
  void CollectFreePoints(Points<T>& table) override;
  void UpdatePositions(const Points<T>& table) override;
  void UpdatePosition(const Points<T>& table, int i) override;
  void UpdateBounds() override;
  void Refresh() override { UpdateBounds(); }
  void WriteLog(const char* name, std::int32_t index) const override;
  void RemapPoints(Remap& remap) override;
  Seg3<T>* UnlinkPoints() override;

  Seg3<T>* Reverse() override;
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
  void GetKnotVector(BKnot<T>& out) const override { out.Init(1, false, 2); }
  T RemovalError(int) const override { return kUnset; }

  bool FootPoint(Foot& out, const Vec3<T>& p, T maxDist, T tol) const override;
  bool PlaneCrossing(Foot& out, const BRay3<T>& plane, T maxDist, T tol) const override;
  // The range applies to the segment parameter.
  bool ClosestToLineIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const override;
  bool CrossXYIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const override;
  bool FootPointIn(Foot& out, const Vec3<T>& p, T t0, T t1, T maxDist) const override;
  bool ClosestToLine(Foot& out, const BRay3<T>& line, T maxDist) const override;
  bool FootPointView(Foot& out, const Vec3<T>& p, int view, T maxDist, T tol) const override;
  bool FootPointViewIn(Foot& out, const Vec3<T>& p, int view, T t0, T t1, T maxDist) const override;
  bool TangentsFrom(FootList&, const Vec3<T>&, int) const override { return false; }
  bool PerpendicularsFrom(FootList& list, const Vec3<T>& p, int view) const override;

  T Length() const override { return ::Length(end.pos - start.pos); }
  T LengthAt(T t) const override { return t * Length(); }
  // A zero-length line answers its start.
  T ParamAtLength(T s) const override;
  T LengthEstimate() const override { return Length(); }
  void Hash(std::uint32_t& h) const override;
  bool HasNaN() const override;
  bool IsDegenerate(T tol) const override;
  bool IsSame(const Seg3<T>& other) const override;
  bool HasLengthTable() const override { return true; }

  // Six int32: index, uvFirst, uvCount of start, then of end.
  bool ReadBody(MemReader& reader, double version) override;
  bool WriteBody(MemWriter& writer) const override;

  int GrevilleIntervalCount() const override { return 1; }
  int CountSpanStarts(bool closed) const override { return closed ? 2 : 1; }
  int GetPointIndex(int i) const override;
  const Vec3<T>* FirstEnd() const override { return &start.pos; }
  const Vec3<T>* LastEnd() const override { return &end.pos; }
  std::int32_t* GetPointUV(int i) override;

  // The parameters where seg, of any kind, changes the side it bends to,
  // appended to out with its start and end parameters when withEnds:
  // cubic segments per sub-interval by the sign changes of the signed bend
  // (about the segment's largest bend vector), each bracketed, and by a
  // Newton search on the turn from the start tangent (zeros also where the
  // tangent is parallel to the start tangent again, not the start itself);
  // sub-intervals where the tangent does not turn give nothing. Quadratic
  // ones at the knots where the binormal turns by more than a degree.
  // Nothing for fewer than three control points; equal neighbours are
  // listed once.
  static void InflexParams(const Seg3<T>& seg, DynamicArray<T>& out, bool withEnds);

  const std::int32_t count = 2;
  PntPos<T> start;
  PntPos<T> end;

 private:
  PntPos<T>* End(int i) { return i == 0 ? &start : (i == 1 ? &end : nullptr); }
  const PntPos<T>* End(int i) const { return i == 0 ? &start : (i == 1 ? &end : nullptr); }
  void MovedInPlane();
};

extern template class LSeg3<double>;
