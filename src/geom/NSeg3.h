#pragma once
// Rational B-spline segment (kind 2) of degree 1 to 3, the kind that holds
// circular arcs exactly. Control points are weighted references in
// homogeneous form (w·x, w·y, w·z, w); every knot algorithm runs on those four
// coordinates, and only evaluation and distances divide by the weight. The
// stored body holds point ids, weights and knots; positions come from the
// model's points table.
#include "geom/IsoFit.h"
#include "geom/SplineSeg3.h"

template <class T>
class NSeg3 : public SplineSeg3<T, PntPw4<T>, NSeg3<T>> {
 public:
  using Base = SplineSeg3<T, PntPw4<T>, NSeg3<T>>;
  using Base::knots;
  using Base::points;
  using typename Base::Derivs2;
  using typename Base::Refs;

  // Empty: no points, no knots, degree -1.
  NSeg3() = default;
  // Copies of the references and knots; a given id (not -1) is taken and
  // tag OR-ed into tag0; bounds computed.
  NSeg3(const Refs& refs, const BKnot<T>& k, int id, int tag);
  // One reference per table index with weight weights[i] (1 without a list
  // or for a weight not above 0), degree clamp(degree, 1, min(3, count - 1));
  // periodic when asked and there are enough points, the first degree
  // references repeated. Indices the table does not hold keep the origin
  // and stay out of the box. Fewer than two indices make no control points.
  NSeg3(const Points<T>& table, const DynamicArray<std::int32_t>& indices,
        const DynamicArray<T>* weights, int degree, bool periodic);
  // Free references at the points, weights and degree as above; null for
  // fewer than two points.
  static NSeg3* FromPoints(const DynamicArray<Vec3<T>>& pts, const DynamicArray<T>* weights,
                           int degree, bool periodic);
  ~NSeg3() override = default;

  bool IsRational() const override { return true; }
  int GetKind() const override { return 2; }
  T GetWeight(int i) const override { return this->Has(i) ? points[i].w : T(1); }

  // One reference at p (its index, weight 1) per point the knots serve.
  Seg3<T>* InitAtPoint(const PRef<T>& p, const BKnot<T>& k) override;
  // The exact arc with free ends and corner.
  void InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) override;
  // The arc from start to end whose end tangents meet at corner: a rational
  // quadratic whose corner weight is the cosine of the angle between chord
  // and leg at the start (negative beyond 90 degrees). The indices name the
  // model points (-1 free).
  void InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end, int startIndex,
               int cornerIndex, int endIndex);
  // Rebuilds this segment as the offset of source by dist to one side (0
  // right of the travel direction, 1 left) in the frame's XY plane (world XY
  // without a frame): one collocation solve at the Greville parameters. The
  // source is read through the segment interface only.
  void FitOffset(const Seg3<T>& source, int side, const CSys<T>* frame, T dist) override;

  Seg3<T>* NewOffset(const Vec3<T>& dir, T dist) const override;
  Seg3<T>* NewProjected(const CSys<T>& cs) const override;
  Seg3<T>* NewProjectedAlong(const Vec3<T>& dir, const CSys<T>& plane) const override;
  Seg2<T>* New2D(const CSys<T>& plane, int mode) const override;
  // Both null for a mode other than 0 and 1.
  Seg3<T>* CopyToLocal(const CSys<T>& cs, int mode) const override;
  Seg3<T>* CopyToGlobal(const CSys<T>& cs, int mode) const override;
  // Any kind: the references of a rational source, else its control points
  // with weight 1.
  void Assign(const Seg3<T>& src, bool free) override;

  // Box of curve samples, 8 per span and the end.
  void Refresh() override;
  // A weight of exactly 0 is kept at the floor 1e-10.
  void SetPointWeight(int i, T w) override;
  // Changes the weight of the control point that acts most at t, so that
  // the curve point moves towards target (only the view plane's axes for
  // views 0-5); returns the reference changed, -1 with fewer than 3.
  int DragByWeight(const Vec3<T>& target, int view, T t) override;
  void Translate2D(const Vec2<T>& d) override;
  void Scale2D(const Vec2<T>& s) override;
  void Rotate2D(T angle) override;

  // Derivative of the offset curve at t in the plane; returns its length.
  T OffsetDerivXY(Vec2<T>& out, int side, const CSys<T>* frame, T t, T dist) const override;
  // Whether the offset runs in the direction of the curve at t (within
  // 0.001 rad; a vanishing direction counts as kept).
  bool IsOffsetDirKept(int side, const CSys<T>* frame, T t, T dist) const override;
  // One flag per parameter; true when all are set.
  bool OffsetDirFlags(DynamicArray<bool>& out, const DynamicArray<T>& params, int side,
                      const CSys<T>* frame, T dist) const override;
  // The parameters split into runs where the offset keeps its direction,
  // each transition found by bisection and closing its run.
  void SplitOffsetRuns(Container<DynamicArray<T>>& out, const DynamicArray<T>& params,
                       const DynamicArray<bool>& flags, int side, const CSys<T>* frame,
                       T dist) const override;
  bool IsCircularArc(T tol) const override;
  bool IsDegenerate(T tol) const override;
  bool IsSame(const Seg3<T>& other) const override;

  void WriteLog(const char* name, std::int32_t index) const override;

  // Turns the end legs of seg towards the lines {point, direction}: with 3
  // points the middle one moves to the point of line1 nearest line2
  // (parallel lines: unchanged); with more, points 1 and count - 2 move to
  // their feet on line1 and line2. Weights stay; the box is the caller's.
  static void AlignEndTangents(Seg3<T>& seg, const BRay3<T>& line1, const BRay3<T>& line2);
  // Moves seg's control points (any kind) in place, control point k along
  // sample k mod n's direction, by the lengths of the collocation fit
  // (IsoFit.h) that lets each sample reach its target; a length that is not
  // finite (a singular system) falls back to the sample's own distance.
  // Bounds updated; nothing without samples.
  static void FitIso(Seg3<T>& seg, const DynamicArray<OIso<T>>& samples);

 private:
  // Free references at map(Cartesian point), weights and knots kept, box
  // left invalid.
  template <class Map>
  Seg3<T>* MappedCopy(Map map) const;
  // A copy whose references set(to, from) fills; null for a mode other than
  // 0 and 1.
  template <class Set>
  Seg3<T>* FramedCopy(int mode, Set set) const;
};

extern template class NSeg3<double>;
