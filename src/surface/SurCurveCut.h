#pragma once
// Crossings of curve segments with surfaces. A candidate patch paired with
// a parameter interval of a segment is refined by two searches side by
// side (RefinePair): the patch search of the closest-point query and the
// bracket search on the segment, each handed the other's latest point;
// where they meet nothing, Newton steps on the patch's and the segment's
// parameters. On a flat surface the surface side is the surface's own ray
// hit (RefineOnPlane, RefineBySurface).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "cell/EdgTopo.h"
#include "element/SurFootPnt.h"
#include "element/Surface.h"
#include "geom/Approx.h"
#include "geom/BoxCells.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"
#include "geom/NewPntCnt.h"
#include "geom/Polygon2D.h"
#include "geom/Seg3.h"
#include "geom/SegBB.h"
#include "geom/SegCutEdg.h"
#include "geom/SegRefine.h"
#include "surface/SurSpaceSearch.h"
#include "surface/TrimCur.h"

class GSur;
class Nurbs;
class FSurObb3;
template <class T>
class Points;

// One end of a branch in the booleans' branch graph: its vertex and its slot
// among the vertex's branches.
struct PntPtI {
  std::int32_t vertex;
  std::int32_t slot;
};

// The pair of point numbers i and j, either way round, as one key.
inline std::int64_t PiecePairKey(std::int32_t i, std::int32_t j) {
  const std::int32_t lo = i < j ? i : j, hi = i < j ? j : i;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(lo))
                                       << 32 |
                                   static_cast<std::uint32_t>(hi));
}

// Boxes filed in bands along the longest axis of their common box, so that
// a query box meets only the boxes of the bands it spans. Candidates come
// ascending and without repeats; every box within tol (the tolerance the
// bands were built with, or less) of the query box along that axis is
// among them. Refused when the boxes span too many bands.
struct BoxBands {
  // Over n boxes: box(i) answers box i or null (left out).
  template <class F>
  bool Build(std::int32_t n, F&& box, double tol);
  // The candidates near query, ascending, into out (cleared first).
  void Collect(const Box3<double>& query, double tol, DynamicArray<std::int32_t>& out) const;

  int axis = 0;
  double builtTol = -1;
  std::int32_t boxCount = 0;
  ValueBands bands;
};

template <class F>
bool BoxBands::Build(std::int32_t n, F&& box, double tol) {
  bands.count = 0;
  builtTol = tol;
  boxCount = n;
  Box3<double> all;
  if (!CommonBox(n, box, all)) return false;
  const Vec3<double> size = all.max - all.min;
  axis = size.y > size.x ? 1 : 0;
  if (size.z > size[axis]) axis = 2;
  // Long boxes across many bands: the plain scan is cheaper.
  return bands.Build(
      n, BandCountFor(n), all.min[axis] - tol, all.max[axis] + tol,
      [&](std::int32_t i, double& a, double& b) {
        const Box3<double>* r = box(i);
        if (r == nullptr || !r->IsValid()) return false;
        a = r->min[axis] - tol;
        b = r->max[axis] + tol;
        return true;
      },
      32 * std::int64_t{n});
}

// Points filed by x in cells of one width, chained per cell from a hash
// table of the cells: filing is constant time and a search asks only the
// cells that its x range spans, however the points came.
struct XCells {
  // Empty, cells w wide (w > 0).
  void Reset(double w);
  // Files point i at x; false when storage runs out (the cells are then
  // empty, width 0).
  bool File(std::int32_t i, double x);
  // Calls f(i) for every point filed whose x may lie in [lo, hi] (a few
  // others too); false, nothing called, when the range spans too many
  // cells for a search by cells.
  template <class F>
  bool ForRange(double lo, double hi, F&& f) const;

  double width = 0;
  // Keys are x times this: rounding keeps their order, all a search needs,
  // without a division per point.
  double perWidth = 0;
  std::int32_t filed = 0;
  std::int32_t used = 0;
  DynamicArray<std::int64_t> keys;
  DynamicArray<std::int32_t> heads;
  DynamicArray<std::int32_t> next;
  // A bit per run of 64 cells (runs a whole number of bit counts apart
  // share it), set where a cell of the run is filed: the cells are far
  // narrower than the points' spacing, so most searches find nothing, and
  // the bits (an eighth of the table's slots in words) answer those from
  // cache instead of the table.
  DynamicArray<std::uint64_t> runBits;

  std::int64_t Key(double x) const;
  // The bit of key's run of cells (runBits not empty), and setting it.
  std::uint64_t RunBit(std::int64_t key) const {
    return (static_cast<std::uint64_t>(key) >> 6) & (64 * std::uint64_t(runBits.GetCount()) - 1);
  }
  void MarkRun(std::int64_t key);
  std::int32_t Slot(std::int64_t key) const;
};

template <class F>
bool XCells::ForRange(double lo, double hi, F&& f) const {
  if (!(width > 0) || filed == 0) return filed == 0 && width > 0;
  const std::int64_t k0 = Key(lo), k1 = Key(hi);
  if (k0 > k1) return false;
  const std::uint64_t span = static_cast<std::uint64_t>(k1) - static_cast<std::uint64_t>(k0);
  if (span > 8) return false;
  for (std::uint64_t j = 0; j <= span; ++j) {
    const std::int32_t s = Slot(static_cast<std::int64_t>(static_cast<std::uint64_t>(k0) + j));
    if (s < 0) continue;
    for (std::int32_t i = heads[s]; i >= 0; i = next[i]) f(i);
  }
  return true;
}

// A surface's edge segments found as Surface::GetEdgeSeg finds them (by
// running index into GetEdgeSegs), from each loop's first index and edge
// count taken once instead of counting the loops before the edge on every
// call. Only an island is indexed; any other surface is asked itself.
struct EdgeSegIndex {
  void Build(const Surface& s);
  const Seg3<double>* At(const Surface& s, const EdgTopo& edge) const;
  Seg3<double>* AtMut(Surface& s, const EdgTopo& edge) const;

  bool built = false;
  const Container<Seg3<double>>* segs = nullptr;
  // Per loop its first running index and its edge count.
  DynamicArray<std::int64_t> first;
  DynamicArray<std::int32_t> counts;

 private:
  // The running index of edge, -1 when the surface has no such edge.
  std::int64_t Running(const EdgTopo& edge) const;
};

// One piece of a surface/surface crossing on one surface: its two ends on
// this surface and, for a traced piece, its path in the surface's UV space
// as cubic pieces from start to end (none for a straight piece).
struct CutSurSeg {
  // A straight piece from start to end, flag 0.
  static void Init(CutSurSeg& s, const SurFootPnt& start, const SurFootPnt& end);
  // The same with a copy of the UV path.
  static void InitWithCurve(CutSurSeg& s, const SurFootPnt& start, const SurFootPnt& end,
                            const DynamicArray<Bezier2>& path);

  std::int32_t flag = 0;
  SurFootPnt start;
  SurFootPnt end;
  DynamicArray<Bezier2> uv;
};

// The slots of a cut surface's k-th block of pieces.
inline std::int32_t PieceBlockSize(std::int32_t k) {
  return 64 << (k < 12 ? k : 12);
}

// The number lists of the new points a cut names: 0 crossings of a straight
// segment with a flat surface, 1 a straight segment lying in a flat
// surface, 2 every other crossing. Ascending, no repeats.
using NewPntLists = DynamicArray<std::int32_t>[3];

// The cuts that curve segments leave on one surface: per boundary edge a
// cut edge (made on the edge's first cut, one inner list per loop), and the
// crossings inside the surface, each numbered as a new point (pntKind 3).
// The surface/surface intersection adds its pieces; the booleans fill the
// branch graph (vertex and branch counts, per-vertex branch runs, branch
// ends) and their second piece list.
struct CutSurface {
  CutSurface(Surface* s, Points<double>* pts) : surface(s), points(pts) {}
  CutSurface(const CutSurface&) = delete;
  CutSurface& operator=(const CutSurface&) = delete;
  ~CutSurface();

  using Feet = DynamicArray<SurFootPnt>;

  // The foot points on this surface of the new points of list, one per
  // entry in the list's order: interior points and the cut records of the
  // edges. True when every entry has one (so also for an empty list).
  static bool CollectFootPoints(const CutSurface& cut, Feet& out,
                                const DynamicArray<std::int32_t>& list, double tol);
  // Straight pieces between consecutive crossings of two flat faces, in
  // order along the crossing line (fa on a, fb on b, one entry per
  // crossing); a pair whose ends both lie on a face's boundary is joined
  // only when its midpoint lies inside that face.
  static void LinkPlanarCrossings(CutSurface& a, CutSurface& b, const Feet& fa, const Feet& fb,
                                  double tol);
  // Into s, the stretches of other's cut edges between consecutive cuts
  // of list whose midpoint lies inside s.
  static void LinkCoplanarCuts(CutSurface& s, const DynamicArray<std::int32_t>& list,
                               const CutSurface& other, double tol);
  // Traced pieces between pairs of the new points of list, on a and on b,
  // where one of the surfaces is freeform. The debug context is not used.
  static void TraceFreeformCurves(NewPntCnt& counter, const DynamicArray<std::int32_t>& list,
                                  CutSurface& a, CutSurface& b, const IterDebugCtx* debug,
                                  double tol);
  // Whether pieces already hold one between the points i and j (either way).
  static bool HasPiece(const CutSurface& cut, std::int32_t i, std::int32_t j);
  // Appends a copy of piece to the pieces, the table growing by step.
  static bool AddPiece(CutSurface& cut, const CutSurSeg& piece, std::int32_t step);
  // The pieces that the face's boundary and the crossing pieces enclose,
  // bound to result, appended to out: a polygon island per region of a
  // flat face, a copy of a freeform surface trimmed to the region. False
  // when the face has no cut at all. Defined with the booleans, which run
  // the planar loop engine.
  bool Rebuild(Nurbs* result, Container<Element>& out, double tol);

  Surface* surface;
  Points<double>* points;
  std::int32_t vertexCount = 0;
  DynamicArray<Interval> vertexBranches;
  std::int32_t branchCount = 0;
  DynamicArray<Vec2<PntPtI>> branchEnds;
  Container<Container<SegCutEdg<double>>> edgeCuts;
  // Per loop the block that holds its cut edges, made with the loop's list
  // (one allocation for all its edges instead of one each). edgeCuts lists
  // the records but never deletes them: they end with the blocks.
  DynamicArray<SegCutEdg<double>*> edgeCutBlocks;
  DynamicArray<SurFootPnt> interior;
  // The interior points filed by x.
  XCells interiorByX;
  // The pieces crossing the surface, then the booleans' boundary pieces.
  Container<CutSurSeg> pieces;
  Container<CutSurSeg> boundaryPieces;
  // The blocks that hold the crossing pieces, each twice the last (from
  // 64), and the slots used in the newest: pieces lists them but never
  // deletes them, they end with the blocks.
  DynamicArray<CutSurSeg*> pieceBlocks;
  std::int32_t pieceBlockUsed = 0;
  // The point-number pairs of the pieces (smaller number in the high
  // half), sorted, while every piece came through AddPiece.
  DynamicArray<std::int64_t> pieceKeys;
  // The boundary edges in running order with their boxes in cells (in
  // bands where the cells are refused), made on first use by the
  // straight-segment cut of a long boundary.
  DynamicArray<EdgTopo> edgeAt;
  BoxCells edgeCells;
  // An island's own cells, which stand for edgeCells.
  std::shared_ptr<const BoxCells> islandCells;
  // The surface's edge segments, indexed with the first cut edge.
  EdgeSegIndex edgeSegs;
  BoxBands edgeBands;
  // The last end point the straight-segment cut asked this surface about
  // (within d) and the answer: a boundary's consecutive edges share an end,
  // so each of its points is asked once. Cleared with each intersection.
  struct EndQuery {
    bool held = false;
    Vec3<double> at{0, 0, 0};
    double d = 0;
    bool found = false;
    SurFootPnt foot;
  } lastEnd;
};

// Both surfaces' edges cut against the other surface, then the new points
// joined into pieces on both: straight ones between two flat faces that
// cross or share a plane, traced ones where a freeform surface takes part.
// The debug context is not used.
void IntersectSurfacesApprox(NewPntCnt& counter, CutSurface& a, CutSurface& b,
                             const IterDebugCtx* debug, double tol);

// Told every crossing of LineCrossings; true stops the walk.
class LineCrossingSink {
 public:
  virtual ~LineCrossingSink() = default;
  virtual bool Crossing(SurFootPnt& surface, CurFootPnt<double, Vec3<double>>& segment) = 0;
};

struct SurCurveCut {
  using V = Vec3<double>;
  using Foot = CurFootPnt<double, V>;

  // The crossing of a segment over [lo, hi] (line: a straight segment)
  // with surface s near patch, by damped Newton steps on (u, v, t) from the
  // patch's middle and t0: where RefinePair stalls (a small patch met at a
  // slant). True with both records set within tol, the surface one
  // classified.
  static bool NewtonPair(const GSur& s, const SurSpace& patch, const Seg3<double>& seg, bool line,
                         double lo, double hi, double t0, double tol, SurFootPnt& surfaceOut,
                         Foot& segmentOut);

  // The crossing of the patch search with the segment search, at most 64
  // steps; true when found, the surface result then classified at the
  // boundary (kind 0, 1 or 2). q's line is the query's, written per step.
  static bool RefinePair(IntSurApprox<double>& q, SurFootPnt& surfaceOut, SurSpaceSearch& patch,
                         Foot& segmentOut, SegRefine<double>& seg, const IterDebugCtx* debug);
  // The crossing of seg over seed (within range, or null for a line) with
  // a flat surface; the surface point is the surface's closest point to
  // the segment point, and both distances are left DBL_MAX.
  static bool RefineOnPlane(IntSurApprox<double>& q, Foot& segmentOut, const Seg3<double>& seg,
                            const SegRefine<double>::Range* range, const double seed[2],
                            SurFootPnt& surfaceOut, const Surface& surface,
                            const IterDebugCtx* debug);
  // The crossings of the straight segment seg with a freeform surface, per
  // candidate patch (box within the tolerance) in key order: a refinement
  // over the stretch of the segment inside the patch's oriented box, then,
  // round each crossing found, over the stretches on either side of it (a
  // patch may meet the segment more than once); where the pair search
  // finds none, Newton steps on both parameters. Holds this thread's patch
  // candidates while it runs.
  static void LineCrossings(IntSurApprox<double>& q, const GSur& s, const Seg3<double>& seg,
                            const IterDebugCtx* debug, LineCrossingSink& sink);

  // Every crossing of seg's segment with cut's surface: a freeform surface
  // against any segment, a flat one against a curved segment; into list 2.
  static void Intersect(IntSurApprox<double>& q, NewPntCnt& counter, NewPntLists& lists,
                        CutSurface& cut, SegCutEdg<double>& seg, const IterDebugCtx* debug);
  // A straight segment against a flat surface: lying in it, its crossings
  // with the edges and its ends inside (list 1); else the ray hit between
  // its ends, an end within tol taken exactly (list 0).
  static void IntersectSeg(IntSurApprox<double>& q, NewPntCnt& counter, NewPntLists& lists,
                           CutSurface& cut, SegCutEdg<double>& seg);
  // Records one crossing: r on the surface, x at parameter t on the
  // segment. Nothing when they lie more than tol apart or r is neither
  // inside (kind 0) nor on an edge (kind 2). The segment's cut and the
  // edge's cut or interior point share one number, which goes into list.
  static void AddCut(IntSurApprox<double>& q, NewPntCnt& counter, DynamicArray<std::int32_t>& list,
                     CutSurface& cut, SegCutEdg<double>& seg, const SurFootPnt& r, double t,
                     const Vec3<double>& x);
  // The cut edge of a boundary edge, made with the edge's segment on first
  // use; null for an edge the surface does not have.
  static SegCutEdg<double>* EdgeCuts(CutSurface& cut, const EdgTopo& edge);
  // Empties the record: both piece lists, the interior points, the edges'
  // cut lists, the branch ends and the branch runs.
  static void Destroy(CutSurface& cut);
  // Debug pictures of a segment range and of a candidate patch.
  static void DrawRange(const IterDebugCtx& debug, const SegRange<double>& range);
  static void DrawPatch(const IterDebugCtx& debug, const SurSpace& patch);
};

// Ranges of a segment tree whose sphere lies within tol of a flat
// surface's slab; returns the list's count.
std::int32_t CollectNearPlane(const SegBB<double>::Node& node, DynamicArray<std::int32_t>& out,
                              const FSurObb3& cache, double tol);

// One segment step towards the surface: the surface's ray hit along the
// segment search's line is the target. False when the line's limits are
// unset or the ray misses (the record's u stays DBL_MAX).
bool RefineBySurface(SegRefine<double>& s, SurFootPnt& out, const Surface& surface,
                     IntSurApprox<double>& q);
