#pragma once
// The freeform surface: a tensor-product B-spline surface with a control grid
// of U x V point references (row i = control point i in U, column j = control
// point j in V), one knot vector per direction and optional trimming loops.
// The kinds store the grid (BezierSurface: plain references; the rational
// kind: weighted ones); every body here reaches it only through the grid
// accessors, which take and answer PRef, so both kinds share them.
//
// A direction is closed when its knot vector is not clamped; nothing else
// stores it. A closed direction repeats its first p rows (columns) at its
// end, reference for reference. The surface is trimmed when its first loop
// holds a segment; a trimmed surface shows its loops as its boundary, an
// untrimmed one one loop of four edges along the grid's border (edge e runs
// from corner e to corner e + 1; odd edges run along V):
//
//   corner 0 (0, 0)        edge 0: (k, 0)
//   corner 1 (last, 0)     edge 1: (last row, k)
//   corner 2 (last, last)  edge 2: (last row - k, last column)
//   corner 3 (0, last)     edge 3: (0, last column - k)
//
// Life cycle: made by its kind (empty, as a copy, read, or built from
// curves) and owned by its model. The iso tables are rebuilt on every read
// and by BuildKnotIso; the patch tree is built on first use by the queries
// and dropped by Update and Reverse. Operations that change the grid or the
// knots in place leave Update to their caller unless they say otherwise.
//
// Threads: evaluation reads the grid and knots only and may run on several
// threads at once on an unchanged surface; the lazily built caches make a
// surface under query one thread's at a time. RandomPoint draws from the
// process-wide GeomRandomState.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "element/Surface.h"
#include "geom/BKnot.h"
#include "geom/KnotIso.h"
#include "surface/SurTree.h"
#include "surface/SurfBasis.h"
#include "surface/TrimCur.h"

template <class T>
class DynamicGrid;
struct IterDebugCtx;

// A grid entry: row (U) and column (V).
struct GridPos {
  std::int32_t row;
  std::int32_t column;
};

// MovePointTo: the surface point at (u, v) is to reach target.
struct SurfTarget {
  double u;
  double v;
  Vec3<double> target;
};

// MoveControlPointTo: the basis record at the surface point, the target and
// the one control point that moves.
struct SurfControlTarget {
  SurfBasis basis;
  Vec3<double> target;
  std::int32_t row;
  std::int32_t column;
};

// Closeness below which MovePointTo leaves the surface alone (model units).
inline constexpr double kDragSlack = 1e-10;
// A normal whose normalised cross product is not longer than this is none.
inline constexpr double kNormalSlack = 1e-10;
// Iso parameters this close to a knot, relative to the range length, snap.
inline constexpr double kIsoSnapRatio = 1e-4;

class GSur : public Surface {
 public:
  using Segs = Container<Seg>;
  using Vecs = DynamicArray<Vec>;

  explicit GSur(Nurbs* owner = nullptr) : Surface(owner) {}
  ~GSur() override;

  // --- element and surface bodies shared by the kinds
  void BuildKnotIso(std::int32_t samplesPerSpan) override;
  // Drops the patch tree too.
  void Update() override;
  void SnapIsoToKnots() override;
  void NormalizeParams() override;
  void NormalizeEdgeParams(const EdgTopo& edge) override;
  // Rows x columns, wrapped copies included.
  std::int32_t PointCount() const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  void GetCenter(Vec& out) const override;
  // At most one direction closed, a closed direction untrimmed, one loop of
  // four edges when untrimmed and fewer than three of them collapsed to one
  // point, after the element's check of every reference.
  bool CheckPointRefs() const override;
  std::int32_t GetWinding() const override { return 1; }
  // Always a clone into owner: a grid loses no edge.
  Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                        const DynamicArray<std::int32_t>* pointMap) const override;
  // Keeps the surface whole: one element, a clone into owner whose grid
  // references with a model point are marked copied (kind 0); the counter
  // is unchanged. The grid division runs on a counter of its own (untrimmed
  // surfaces with four counts and four edges) and makes no pieces yet.
  Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                             const EdgeGroups& groups, const DivCounts& counts) const override;
  // Reverses U, which flips the normal: knots mirrored within the range, rows
  // swapped end for end. Iso tables and box stay.
  void Reverse() override;
  bool GetCenterNormal(Vec& center, Vec& normal) const override;
  bool GetStartRay(Vec& point, Vec& dir) const override;
  bool EdgePointNormal(Vec& point, Vec& normal, const EdgSide& edge, double t) const override;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  bool ClosestPointWatched(SurFootPnt& out, const Vec& p, double tol,
                           const IterDebugCtx* debug) const override;
  // The crossing inside the parameter rectangle nearest the ray's origin,
  // with rayParam 0 (not the hit's parameter); a hit within tol of the rectangle's edge or on a
  // trimmed surface gives none. An empty bubble clips by the box's sphere.
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                    double tol) const override;
  bool IsLinear() const override;
  bool GetNormal(Vec& out) const override;
  // A GSurRemapUv of this surface.
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;
  // The materials, the closed directions and both knot vectors are equal;
  // the kind adds its grid.
  bool IsEqual(const Element& other) const override;

  // --- counts and properties of the boundary
  std::int32_t LoopCount() const override;
  std::int32_t EdgeCount(std::int32_t loopI) const override;
  std::int32_t EdgePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeUniquePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeDegree(const EdgTopo& edge) const override;
  bool HasWinding() const override { return true; }
  bool HasPoints() const override;
  bool IsEdgePeriodic(const EdgTopo& edge) const override;
  bool IsEdgeClosed(const EdgTopo& edge) const override;
  bool IsEdgeCurved(const EdgTopo&) const override { return true; }
  bool IsEdgeCollapsed(const EdgTopo& edge) const override;
  bool IsEdgeWrapped(const EdgTopo& edge) const override;
  void GridSize(const EdgTopo& edge, std::int32_t& rows, std::int32_t& columns) const override;

  // --- cursors: the grid in mode 1 (row by row), then on a trimmed surface
  // the trimming loops' points in mode 0; the unique walks leave out a
  // closed direction's wrapped rows (columns). Boundary walks step over the
  // edges that lie on a closed direction's seam.
  bool NextPoint(PntTopo& at) const override;
  bool NextUniquePoint(PntTopo& at) const override;
  bool NextEdgeUniquePoint(PntTopo& at) const override;
  bool NextEdgePoint(PntTopo& at) const override;
  bool PrevEdgePoint(PntTopo& at) const override;
  bool NextBoundaryPoint(PntTopo& at) const override;
  bool PrevBoundaryPoint(PntTopo& at) const override;
  bool NextBoundaryUniquePoint(PntTopo& at) const override;
  bool NextLoopPoint(PntTopo& at) const override;
  bool NextSurfacePoint(PntTopo& at) const override;
  bool NextEdge(EdgTopo& edge) const override;
  bool PrevEdge(EdgTopo& edge) const override;
  void StepGridEdge(EdgTopo& edge) const override;
  GridPntTopo GridPntTopoAt(const EdgTopo& edge, std::int32_t along,
                            std::int32_t inward) const override;

  // --- references: a wrapped grid entry and its base entry are a pair, the
  // base first; a trimming segment's end pairs with its neighbour's.
  PRefPair<const Ref> GetPointRefs(const PntTopo& at) const override;
  PRefPair<Ref> GetPointRefsMut(const PntTopo& at) override;
  // Free distinct references take the counter's numbers (kind 3), their
  // twins the same.
  Element* NumberPoints(NewPntCnt& counter) override;
  // The wrapped rows (columns) name the points of their base entries.
  bool IsLinked() const override;

  // --- geometry at cursors and edges (the iso parameters of the cursor's
  // grid entry; untrimmed surfaces only where it says so)
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  // Reversed unless the side is 1.
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  bool EdgeInwardDir(Vec& point, Vec& dir, Vec* normal, const EdgTopo& edge) const override;
  bool NormalAtPoint(Vec& normal, const PntTopo& at) const override;
  bool PointNormal(Vec& point, Vec& normal, const PntTopo& at) const override;
  // Kind 2 at the edge segment's end; answers its point index (-1 without
  // a segment, the record untouched).
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const override;
  bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const override;

  // --- picking: grid points (their cached positions), else edges, else
  // the surface through its ray hit.
  Interval Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                std::int32_t elemI, double radius) const override;
  GeomPick* NewPick(std::int32_t elemI) const override;
  GeomPick* NewEdgePick(const EdgTopo& edge) const override;

  // --- drawing (the net, iso points and normals over the distinct rows and
  // columns; edges through the cached edge segments)
  void Draw(Viewport& vpt, int colour, const Frame* transform) const override;
  void DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const override;
  // Open across a closed direction's seam.
  void DrawHull(Viewport& vpt, int colour, int size) const override;
  void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                const Frame* transform) const override;
  void DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const override;
  // The record's mode (reserved): -1 a mark into the surface at the edge
  // parameter, 1 marks at the ends of the iso line at a V value, 0 at a U
  // value (the knot at knotIndex, or the knot field when that is -1).
  void DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                      std::int32_t count, double length, int colour) const override;
  // Ticks (labels) across the edge at its knots; they stop at the first
  // knot without a surface normal.
  void DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                     const Frame* transform) const override;
  void DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                          const Frame* transform) const override;
  void DrawIsoCurves(Viewport& vpt, double pixels, int colour) const override;

  // --- freeform operations, in slot order
  // This grid becomes a copy of the block of source's grid (references with
  // their ids and positions); the knot vectors stay. False, the grid
  // unchanged, for a negative count or a block that leaves the source.
  virtual bool CopyGridBlock(const GSur& source, Interval rows, Interval columns) = 0;
  // Skins the surface through at least two sections of equal point count;
  // derivative lists (one vector per section point) or null.
  virtual bool LoftSections(const Segs& sections, bool closed, const Vecs* startDerivs,
                            const Vecs* endDerivs) = 0;
  // Coons patch from the boundaries along U (at the V start, at the V end)
  // and along V (at the U start, at the U end).
  virtual bool BuildFromBoundaries(const Segs& pairA, const Segs& pairB) = 0;
  // From segments running along U (ordered in V) and along V (ordered in U).
  virtual bool BuildFromCurveLists(const Segs& listA, const Segs& listB) = 0;
  // Through a curve network: family A along U, family B along V, their
  // crossings (one row per B segment, one column per A segment).
  virtual bool BuildFromNetwork(const Segs& familyA, const Segs& familyB,
                                const DynamicGrid<Vec>& crossings, bool attachRefs, double tol) = 0;
  // Same kind and model, no grid, no knots, ids -1.
  virtual GSur* NewEmpty() const = 0;
  // A copy with the U (V) degree raised to degree, the lines' end
  // references kept; the current degree gives the plain copy. Null above 3,
  // below the current degree, and for a closed direction, which the
  // elevation does not take.
  virtual GSur* NewElevatedU(std::int32_t degree) const = 0;
  virtual GSur* NewElevatedV(std::int32_t degree) const = 0;
  // A clone with one knot inserted at each listed parameter inside the
  // range; null lists insert nothing.
  virtual GSur* NewWithKnots(const DynamicArray<double>* uParams,
                             const DynamicArray<double>* vParams) const = 0;
  // A clone with the listed knots of direction 0 (U) or 1 (V) removed, from
  // the last entry to the first; any index of a run names its knot.
  virtual GSur* NewWithoutKnots(std::int32_t direction,
                                const DynamicArray<std::int32_t>& knots) const = 0;
  // Refines U (V) in place until its knots equal target's; nothing changes
  // for a target of degree outside 0 to 3, a closed direction or target, or
  // end knots that differ after the snap.
  virtual void MatchKnotsU(const BKnot<double>& target) = 0;
  virtual void MatchKnotsV(const BKnot<double>& target) = 0;
  // Moves the control points under (u, v) so that the surface passes
  // through the target; answers the distance moved, 0 when within
  // kDragSlack (nothing moves).
  virtual double MovePointTo(const SurfTarget& drag) = 0;
  // Moves the one control point so that the recorded surface point reaches
  // the target; nothing for a point outside the record's support.
  virtual void MoveControlPointTo(const SurfControlTarget& drag) = 0;
  // A closed U (V) direction starts k spans on; answers the column (row)
  // count. Nothing here.
  virtual std::int32_t ShiftSeamU(std::int32_t k);
  virtual std::int32_t ShiftSeamV(std::int32_t k);
  virtual void PointAt(Vec& out, double u, double v) const = 0;
  // S, S_v, S_u, S_uv (entry k * 2 + l: k-th derivative in U, l-th in V).
  virtual void DerivativesAt(Vec out[4], double u, double v) const = 0;
  // S and S_u (S_v); nothing here.
  virtual void DerivativeUAt(Vec out[2], double u, double v) const;
  virtual void DerivativeVAt(Vec out[2], double u, double v) const;
  // Derivatives up to second order in each direction, entry k * 3 + l.
  virtual void SecondDerivativesAt(Vec out[9], double u, double v) const = 0;
  // The point and unit normal S_v x S_u (the control net's normal at a
  // collapsed boundary of an untrimmed surface clamped both ways); false
  // with a zero normal where none is defined.
  virtual bool NormalAt(Vec& point, Vec& normal, double u, double v) const = 0;
  // Folds every grid coordinate (and weight) into hash.
  virtual void HashGrid(std::uint32_t& hash) const = 0;
  virtual std::int32_t GetPointCountU() const = 0;
  virtual std::int32_t GetPointCountV() const = 0;
  using Element::GetPointIndex;
  // -1 for an entry the grid does not hold.
  virtual std::int32_t GetPointIndex(GridPos at) const;
  virtual std::int32_t GetPointIndexAt(std::int32_t row, std::int32_t column) const;
  // The entry itself; null for one the grid does not hold.
  virtual const Ref* GetGridRef(std::int32_t row, std::int32_t column) const = 0;
  virtual Ref* GetGridRefEdit(std::int32_t row, std::int32_t column) = 0;
  // Corner 0 to 3 by the table above; null for another value.
  virtual const Ref* GetCornerRef(std::int32_t corner) const;
  virtual Ref* GetCornerRefEdit(std::int32_t corner);
  // Edge e, index k along it, index m inward from it; another edge gives
  // entry (0, 0).
  virtual const Ref* GetEdgeRef(std::int32_t e, std::int32_t k, std::int32_t m) const;
  virtual void GetPosition(Vec& out, GridPos at) const;
  // The entry's ids, UV range and position (and weight) into out.
  virtual void CopyGridRef(Ref& out, GridPos at) const;
  virtual double GetWeight(GridPos at) const;

  // --- further freeform queries
  // A random surface point, two draws of the shared sequence, offset; the
  // record's uv, pos and dist are written. Every draw lies on the surface,
  // so retry changes nothing.
  void RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const override;

  // --- iso curves (GSurIso.cpp), taken exactly from a copy with the
  // parameters inserted to full multiplicity
  // Appends one curve along U per isoV entry (the last left out when V is
  // closed; it repeats the first), in table order; an entry that names no
  // full knot run of the copy gives none.
  void IsoCurvesU(Container<Seg3<double>>& out) const;
  // The same along V, one per isoU entry.
  void IsoCurvesV(Container<Seg3<double>>& out) const;
  // A new surface of this kind, owned by the caller: each listed parameter
  // inserted until it has degree + 1 knots (null lists insert nothing); a
  // closed direction then starts its seam at the first full run. Null when
  // the copy cannot be made.
  GSur* PrepareIsoTables(const DynamicArray<double>* uParams,
                         const DynamicArray<double>* vParams) const;
  // The curve along U through grid column j (tag bit 2, index j), or along V
  // through row i (tag bit 4, index i); null for a line the grid does not
  // hold or one of fewer than two points.
  Seg3<double>* IsoCurveU(std::int32_t j) const;
  Seg3<double>* IsoCurveV(std::int32_t i) const;
  // The exact curve along U at v = t (alongU) or along V at u = t, from a
  // copy with t inserted to full multiplicity; null when no such copy or
  // grid line can be made.
  Seg3<double>* NewIsoCurveAt(bool alongU, double t) const;

  // --- shared routines
  // Every grid point along edge k (0 to 3) names one model point (equal
  // kinds and equal valid indices); true for fewer than two points or
  // another k.
  static bool EdgeIsOnePoint(const GSur& s, std::int32_t k);
  // The parameter range of a direction; false when its knots make none.
  static bool ParamRange(const BKnot<double>& knots, double& start, double& end);
  // The surface parameters of the point at x along an edge: a trimming
  // segment's image, or the side of the parameter rectangle (edges 2 and 3
  // run backwards). False, nothing written, for an edge or piece that is
  // not there.
  static bool EdgeParamUv(const GSur& s, const EdgTopo& edge, double x, double& u, double& v);
  // The surface point at x along the edge and the unit direction into the
  // surface there (zero when it degenerates), with the unit normal when
  // asked. False, nothing written, where EdgeParamUv gives nothing.
  static bool EdgeInwardFrame(const GSur& s, const EdgTopo& edge, double x, PntVec<double>& out,
                              Vec* normal);
  // Boundary edge e (0 to 3) of the grid, tag 1 and index e: its references
  // in the edge's running order with the direction's knots (mirrored for
  // the backward edges 2 and 3). Null for another e or fewer than two
  // points.
  static Seg* BoundarySegment(const GSur& s, std::int32_t e);
  // Segment si of a trimming loop in space: a border segment as its whole
  // boundary edge or the piece of it, reparametrised to [0, 1]; a free one
  // as the cubic through its pieces' ends with their mapped directions.
  // Null when the ends fit no edge or the piece cannot be cut.
  static Seg* TrimEdgeSegment(const TrimCur& loop, std::int32_t si, const GSur& s);

  bool ClosedU() const { return knotU.IsPeriodic(); }
  bool ClosedV() const { return knotV.IsPeriodic(); }
  bool IsTrimmed() const {
    return trims.GetCount() > 0 && trims[0] != nullptr && trims[0]->segs.GetCount() > 0;
  }

  BKnot<double> knotU;
  BKnot<double> knotV;
  // Owned; empty for an untrimmed surface.
  Container<TrimCur> trims;
  KnotIso<double> isoU;
  KnotIso<double> isoV;
  // Empty until the queries build it.
  mutable SurTreeSlot tree;

 protected:
  // The header fields, the trimming loops (deep) and both knot vectors of
  // other; the kind copies its grid after.
  void CopyTrimsAndKnots(const GSur& other);
  // The grid position of point k of edge e on the untrimmed boundary, or
  // false for another edge.
  bool EdgeGridPos(GridPos& out, std::int32_t e, std::int32_t k, std::int32_t m) const;
  // The reference at a boundary cursor: a trimming segment's end, or the
  // grid entry of point k of edge e.
  const Ref* BoundaryRef(const PntTopo& at) const;
  // The iso parameters of a grid entry, a wrapped one read at its base
  // entry; false past the tables (a clone's are empty).
  bool IsoParamsAt(GridPos at, double& u, double& v) const;
  // The iso parameters of an untrimmed surface's cursor: its grid entry, or
  // in edge mode point k of edge e.
  bool CursorIsoParams(const PntTopo& at, double& u, double& v) const;

 private:
  using PointsOnEdge = std::int32_t (GSur::*)(const EdgTopo&) const;
  bool NextGridPoint(PntTopo& at, bool unique) const;
  // One boundary step (repeated over seam edges) with count points per edge.
  bool StepBoundary(PntTopo& at, bool forward, PointsOnEdge count) const;
  std::int32_t LoopPointsOn(const EdgTopo& edge) const;
  // The grid position of a grid cursor and of its twin; false without one.
  bool TwinPositions(const PntTopo& at, GridPos& ref, GridPos& twin) const;
};
