#pragma once
// The interface through which every curve segment is reached: line (kind 0),
// B-spline (kind 1) and rational B-spline (kind 2). Callers never branch on
// the class; they ask the interface. Lines answer the B-spline questions as
// the degree-1 B-spline over {0, 0, 1, 1} that they are.
//
// Life cycle: a segment is made empty (NewOfKind, NewEmpty) or by a builder,
// filled, and then its bounds are computed (UpdateBounds). Every change of
// geometry releases the range tree, which is rebuilt on first use; a segment
// is changed and queried by one thread at a time.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Interval.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/BKnot.h"
#include "geom/Box3.h"
#include "geom/Bubble3.h"
#include "geom/CSys.h"
#include "geom/CurFootPnt.h"
#include "geom/KnotTopo.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"
#include "geom/Points.h"
#include "geom/Remap.h"
#include "geom/SegBB.h"
#include "geom/SegDerivs.h"
#include "geom/VSeg.h"
#include "geom/Vpt.h"

template <class T>
class Seg2;

template <class T>
class Seg3 : public VSeg<T> {
 public:
  using Foot = CurFootPnt<T, Vec3<T>>;
  using FootList = DynamicArray<Foot>;
  using Derivs2 = SegDerivs<T, 3>;
  using Derivs3 = SegDerivs<T, 4>;

  Seg3() = default;
  ~Seg3() override { delete spareTree; }

  // An empty segment of kind 0 (line, free ends at the origin), 1
  // (B-spline without points) or 2 (rational without points); null for any
  // other kind.
  static Seg3* NewOfKind(int kind);
  // New segment of a kind (upward only: a line target needs a line source, a
  // rational target takes any) filled from src, then reversed when reverse
  // is 1; null otherwise.
  static Seg3* CopyAsKind(const Seg3& src, const int& kind, const int& reverse);

  // Building.
  virtual void SetPointCount(int) {}
  virtual void CopyPoints(const Seg3&, KnotRun) {}
  virtual void InitLine(const PRef<T>& a, const PRef<T>& b) = 0;
  virtual void InitLineRange(const PRef<T>& a, const PRef<T>& b, T t0, T t1) = 0;
  virtual void InitLinePoints(const Vec3<T>& a, const Vec3<T>& b) = 0;
  virtual Seg3* InitAtPoint(const PRef<T>& p, const BKnot<T>& k) = 0;
  virtual void InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) = 0;
  virtual void InitCubicKnots(bool periodic) = 0;
  virtual void FitOffset(const Seg3& source, int side, const CSys<T>* frame, T dist) = 0;

  // Copies.
  virtual Seg3* NewEmpty() const = 0;
  virtual Seg3* Clone() const = 0;
  virtual Seg3* CloneFree() const = 0;
  virtual Seg3* NewAtPoint(const PRef<T>& p) const = 0;
  virtual Seg3* NewOffset(const Vec3<T>& dir, T dist) const = 0;
  virtual Seg3* NewProjected(const CSys<T>& cs) const = 0;
  virtual Seg3* NewProjectedAlong(const Vec3<T>& dir, const CSys<T>& plane) const = 0;
  virtual Seg2<T>* New2D(const CSys<T>& plane, int mode) const = 0;
  virtual Seg3* CopyToLocal(const CSys<T>& cs, int mode) const = 0;
  virtual Seg3* CopyToGlobal(const CSys<T>& cs, int mode) const = 0;
  virtual Seg3* CopyElevated(int degree) const = 0;
  virtual Seg3* CopyInserted(const DynamicArray<T>& params) const = 0;
  virtual Seg3* CopyRemoved(const DynamicArray<std::int32_t>&) const { return nullptr; }
  // The piece over [t0, t1]; a and b (a {kind, index} pair each, or null)
  // name the model points of its ends. Null for an empty or degenerate range.
  virtual Seg3* SubSegment(const std::int32_t* a, const std::int32_t* b, T t0, T t1, T tol) const;
  virtual Seg3* CopySimplified(DynamicArray<KnotTopo<T>>*, const std::int32_t*, T) const {
    return Clone();
  }
  virtual void Assign(const Seg3& src, bool free) = 0;

  // Derived data and the points table.
  virtual void Reset();
  virtual void CollectFreePoints(Points<T>& table) = 0;
  // Cached positions from the table; references whose index the table does
  // not hold keep their position.
  virtual void UpdatePositions(const Points<T>& table) = 0;
  virtual void UpdatePosition(const Points<T>& table, int i) = 0;
  virtual void UpdateBounds() = 0;
  virtual void Refresh() = 0;
  virtual void RemapPoints(Remap& remap) = 0;
  virtual Seg3* UnlinkPoints() = 0;

  // Editing.
  virtual void SetPointWeight(int, T) {}
  virtual bool SetKnots(const BKnot<T>&) { return false; }
  virtual void NormalizeRange() {}
  virtual void Clamp() {}
  virtual Seg3* MakePeriodic() { return nullptr; }
  virtual void InsertKnots(const DynamicArray<T>&) {}
  virtual void RemoveKnots(const DynamicArray<std::int32_t>&) {}
  virtual Seg3* Reverse() = 0;
  virtual void ShiftStart(int) {}
  virtual void Append(const Seg3&, int) {}
  virtual int DragByWeight(const Vec3<T>&, int, T) { return -1; }
  virtual void Translate2D(const Vec2<T>& d) = 0;
  virtual void Scale2D(const Vec2<T>& s) = 0;
  virtual void Rotate2D(T angle) = 0;

  // Evaluation.
  virtual Vec3<T>* PointAt(Vec3<T>& out, T t) const = 0;
  virtual void GetControlPoint(Vec3<T>& out, int i) const = 0;
  virtual void GetControlPointW(Vec4<T>& out, int i) const = 0;
  virtual void TangentAt(Vec3<T>& out, T t) const = 0;
  virtual void PointTangentAt(PntVec<T>& out, T t) const = 0;
  virtual void PointDerivAt(PntVec<T>& out, T t) const = 0;
  // The same, t in knot span `span` (see BKnot::FindSpan) as far as the
  // caller knows: a walk along one span spares the search.
  virtual void PointDerivInSpan(PntVec<T>& out, T t, int /*span*/) const { PointDerivAt(out, t); }
  virtual void PointDeriv2At(PntVec<T>& out, T t) const = 0;
  virtual void Derivs2At(Derivs2&, T) const {}
  virtual void UnitDerivs2At(Derivs2& out, T t) const;
  virtual void Derivs3At(Derivs3&, T) const {}
  virtual void UnitDerivs3At(Derivs3& out, T t) const;
  virtual void GetKnotVector(BKnot<T>& out) const = 0;
  virtual T RemovalError(int knot) const = 0;

  // Offset direction tests (rational kind only).
  virtual T OffsetDerivXY(Vec2<T>&, int, const CSys<T>*, T, T) const { return 0; }
  virtual bool IsOffsetDirKept(int, const CSys<T>*, T, T) const { return false; }
  virtual bool OffsetDirFlags(DynamicArray<bool>&, const DynamicArray<T>&, int, const CSys<T>*,
                              T) const {
    return false;
  }
  virtual void SplitOffsetRuns(Container<DynamicArray<T>>&, const DynamicArray<T>&,
                               const DynamicArray<bool>&, int, const CSys<T>*, T) const {}

  // Searches: true when something was found. A plane is {point, normal}, a
  // range {t0, t1} with t0 > t1 meaning none.
  virtual bool FootPoint(Foot& out, const Vec3<T>& p, T maxDist, T tol) const = 0;
  virtual bool PlaneCrossing(Foot& out, const BRay3<T>& plane, T maxDist, T tol) const = 0;
  virtual bool ClosestToLineIn(Foot& out, const BRay3<T>& line, const T range[2],
                               T maxDist) const = 0;
  virtual bool CrossXYIn(Foot& out, const BRay3<T>& line, const T range[2], T maxDist) const = 0;
  virtual bool FootPointIn(Foot& out, const Vec3<T>& p, T t0, T t1, T maxDist) const = 0;
  virtual bool ClosestToLine(Foot& out, const BRay3<T>& line, T maxDist) const = 0;
  virtual bool FootPointView(Foot& out, const Vec3<T>& p, int view, T maxDist, T tol) const = 0;
  virtual bool FootPointViewIn(Foot& out, const Vec3<T>& p, int view, T t0, T t1,
                               T maxDist) const = 0;
  virtual bool TangentsFrom(FootList& list, const Vec3<T>& p, int view) const;
  virtual bool TangentSearchView(Foot& out, const Vec3<T>& p, int view, T t0, T t1) const;
  virtual bool PerpendicularsFrom(FootList& list, const Vec3<T>& p, int view) const;
  virtual bool PerpendicularSearch(Foot& out, const Vec3<T>& p, T t0, T t1) const;
  virtual bool PerpendicularSearchView(Foot& out, const Vec3<T>& p, int view, T t0, T t1) const;

  // Measures.
  virtual T Length() const = 0;
  virtual T LengthAt(T t) const = 0;
  virtual T ParamAtLength(T s) const = 0;
  virtual T LengthEstimate() const = 0;
  virtual void Hash(std::uint32_t& h) const = 0;
  virtual bool HasNaN() const = 0;
  virtual bool IsCircularArc(T) const { return false; }
  virtual bool IsDegenerate(T tol) const = 0;
  // Same kind and periodicity; the kinds compare their points.
  virtual bool IsSame(const Seg3& other) const;
  virtual bool HasLengthTable() const = 0;

  // Model stream.
  virtual bool ReadBody(MemReader& reader, double version) = 0;
  virtual bool WriteBody(MemWriter& writer) const = 0;
  // The segment's block on the log called name: a rule of 70 "-", then the
  // kind's lines (SegLog.cpp). The index is the curve's and not written.
  virtual void WriteLog(const char* name, std::int32_t index) const = 0;

  virtual int GrevilleIntervalCount() const;
  virtual int CountSpanStarts(bool closed) const;
  virtual int GetPointIndex(int i) const = 0;
  virtual const Vec3<T>* FirstEnd() const { return nullptr; }
  virtual const Vec3<T>* LastEnd() const { return nullptr; }
  // {uvFirst, uvCount} of control point i.
  virtual std::int32_t* GetPointUV(int i) = 0;

  // The {kind, index} of the end point within tol of p (every coordinate
  // closer than tol), first end first; false for a segment that is not
  // open or a point at neither end.
  bool EndPointIdAt(const Vec3<T>& p, T tol, std::int32_t id[2]) const;

  // Draws the segment in screen space, dashed (style 0) or as point markers
  // about every dash pixels (styles 1 to 5: marker code style - 1, any
  // other style code 0). With a frame the segment's coordinates are mapped
  // by it to the world. stretch (a parameter range) is not used. Samples
  // follow the screen length; a segment too long on screen, a dash of 0 or
  // points that give no finite screen distance draw nothing.
  void DrawStyled(Vpt<T>& vpt, unsigned dash, int style, int colour, const T* stretch,
                  const CSys<T>* frame) const;

  // --- chains of segments (SegChain.cpp)

  // Every distinct control point without a model point (index -1) takes the
  // counter's next number (kind 3 when it is not negative); a periodic
  // segment's wrapped points then copy their originals.
  void NumberFreePoints(NewPntCnt& counter);
  // Points a loop walk visits on this segment: periodic, the distinct ones;
  // otherwise all but the last, which the next segment starts with, unless
  // this is the last of an open chain.
  int LoopPointCount(bool last) const;
  // Makes the end of a and the start of b one point (a periodic segment with
  // itself: its wrapped points copy their originals); true when a reference
  // changed. The reference that changes takes the other's ids and position
  // and keeps its own weight.
  static bool LinkEnds(Seg3& a, Seg3& b);
  // Control points into the frame's coordinates (flatten: z = 0), or out of
  // them; bounds updated. The segment itself.
  Seg3* ToLocal(const CSys<T>& frame, bool flatten);
  Seg3* Transform(const CSys<T>& frame);
  // The parameter that belongs to control point i, and where its basis
  // function peaks; both kept in the segment's range.
  T GrevilleParam(int i) const;
  T PeakParam(int i) const;
  // The largest angle (radians, 0 to pi) between consecutive legs of the
  // control polygon, wrapping around on a periodic segment. Legs of zero
  // length are passed over, so a repeated control point turns nothing; 0
  // with fewer than two legs of length.
  T MaxPolygonTurn() const;
  // Pieces cut at the ascending parameters, appended to out (grown by step);
  // new joints are numbered from the counter. The appended stretch of out.
  Interval SplitAtParams(Container<Seg3>& out, NewPntCnt& counter, const DynamicArray<T>& params,
                         int step) const;
  // A copy without the control points whose model point is flagged (one
  // byte per model point, non-zero = remove); null when too few remain.
  Seg3* WithoutPoints(const DynamicArray<std::uint8_t>& flags) const;
  // Straight extension of length d before the start (side 1) or after the
  // end (side 0), flagged kExtensionFlag; null for another side.
  Seg3* ExtensionLine(int side, T d) const;
  static constexpr std::int32_t kExtensionFlag = 0x200000;

  // --- fitting and cutting (IsoFit.cpp, SegCutAt.cpp)

  // A free copy of tmpl whose control points move so that it passes near
  // points (one sample each, at params[i], or at the peak parameter of
  // control point i without a list), by NSeg3::FitIso. A sample parameter
  // outside the range is clamped, or taken back by whole periods on a
  // periodic template. Null when tmpl cannot be copied or the list is
  // shorter than points.
  static Seg3* FitToPoints(const Seg3& tmpl, const VectorArray<Vec3<T>>& points,
                           const DynamicArray<T>* params);
  // Cuts seg at the parameters of its cut list and appends the pieces to
  // out. Each piece's ends take the model point of its cut (the segment's
  // own end point at an open end). Mode 0 keeps every stretch of positive
  // length; mode 1 only the stretches from an entering cut (flag0 0) to a
  // leaving one (flag0 1), the start stretch when the first cut leaves and
  // the end stretch when the last enters; mode 2 every stretch, plus
  // flag1 - 1 point segments after a cut that stands for flag1 coincident
  // ones. A stretch that makes no piece (no length within tol) is left out
  // in modes 0 and 1; in mode 2 a point segment at its start takes its
  // place, so out never gets a null entry. The run appended; {-1, 0} and
  // nothing appended for decreasing parameters, a mode 1 cut without a
  // side, or another mode.
  static Interval CutAtParams(Container<Seg3>& out, const Seg3& seg, const FootList& cuts, int mode,
                              T tol);

  // --- tessellation and drawing (SegDraw.cpp)

  // Points at count samples per Greville interval, appended to out; with
  // omitEnd the end point is left to the next segment of a chain. The number
  // appended.
  int Tessellate(DynamicArray<Vec3<T>>& out, int count, bool omitEnd) const;
  // The segment as a polyline in colour style, mapped by the frame when one
  // is given, with an optional label beside its middle.
  void Draw(Vpt<T>& vpt, int style, const char* label, const CSys<T>* frame) const;
  // Markers at the Greville parameters of the inner control points (all
  // distinct ones of a periodic segment).
  void DrawGrevillePoints(Vpt<T>& vpt, int size, int style, const CSys<T>* frame) const;

  // Spatial tangent search on [t0, t1] (not an operation of the interface).
  bool TangentSearch(Foot& out, const Vec3<T>& p, T t0, T t1) const;

  // One tangent (or perpendicular) search per interval between consecutive
  // Greville parameters, hits appended in parameter order.
  bool SearchIntervals(FootList& list, const Vec3<T>& p, int view, bool tangents) const;

  // The tree of parameter ranges, built on first use and kept until the
  // geometry changes; null for a line.
  SegBB<T>* GetSegBB() const;
  // Drops the range tree (links read null); the holder and the tree's
  // storage stay for the next build.
  void ReleaseTree() const {
    if (SegBB<T>* old = tree.Get()) {
      tree.Set(nullptr);
      delete spareTree;
      spareTree = old;
    }
  }

  std::int32_t tag0 = 0;
  std::int32_t Id = -1;
  std::int32_t tag1 = -1;
  Box3<T> box;
  Bubble3<T> bubble;
  // Built lazily inside queries, hence mutable.
  mutable SMaster<SegBB<T>> tree{LazyBlock};
  // A released tree whose storage the next build reuses; owned.
  mutable SegBB<T>* spareTree = nullptr;
  SObject<DynamicArray<T>> cache;

 protected:
  // tag0, Id and tag1 of another segment.
  void CopyHeader(const Seg3& src) {
    tag0 = src.tag0;
    Id = src.Id;
    tag1 = src.tag1;
  }
};

extern template class Seg3<double>;

// The segment of an iso or boundary curve: rational when there are more
// than two references and a weight is not 1, else a B-spline; null for
// fewer than two references.
template <class T>
Seg3<T>* MakeSegFromPoints(const ObjectArray<PntPw4<T>>& refs, const BKnot<T>& knots, int id,
                           const int* flags);
extern template Seg3<double>* MakeSegFromPoints(const ObjectArray<PntPw4<double>>&,
                                                const BKnot<double>&, int, const int*);

// Thomas Wang's 32-bit mix of a coordinate's single-precision pattern into a
// running hash: h = rotl(h, 1) + mix(k).
void HashCoord(std::uint32_t& h, double v);
