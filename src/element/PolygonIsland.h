#pragma once
// The flat polygon face: an outer loop (loop 0) and any number of hole
// loops, each a closed chain of straight edges between control-point
// references. The loops lie one after another in one reference array, loop
// 0 first: edge i of loop k runs from reference first_k + i to first_k +
// (i + 1) mod count_k. A cursor's corner is (edgI + pntI) mod its loop's
// count; a loop without references has no corner and no edge, and every walk
// passes over it.
//
// Plane queries (edge ends and points, closest point, ray hit, random point)
// go through a Pol2dCache made on first use and dropped by ClearCaches,
// which every edit of corner order or positions calls; a point in a hole is
// outside the island. Pick, DeletePoints and ProjectToPlane use lists of the
// calling thread.
//
// Stream body after the element header: int32 winding (from version
// 2018.4947 on), int32 loop count, (first, count) per loop, int32 reference
// count, (point index, UV first, UV count) per reference. The reader
// refuses, before reserving anything, counts the rest of the stream cannot
// hold; then loops that do not tile the references in order, and references
// outside the model's points table or UV entries.
#include <cstdint>
#include <memory>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/ObjectArray.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "element/LinearSurface.h"
#include "element/Pol2dCache.h"
#include "geom/PRef.h"

template <class T>
class LSeg3;

// The file version from which the island's body carries its winding.
inline constexpr double kIslandWindingSinceVersion = 2018.4947;

class PolygonIsland : public LinearSurface {
 public:
  // Copies of each loop's references in order (kind, ids, UV range,
  // position); ids -1 but id; the box from the references.
  PolygonIsland(Nurbs* owner, std::int32_t id, const Container<Container<Ref>>& loopRefs,
                std::int32_t winding);
  // The same from the references of all loops one after another: loop k
  // takes the next sizes[k] of them (one block, not one per corner).
  PolygonIsland(Nurbs* owner, std::int32_t id, const ObjectArray<PntPos<double>>& flatRefs,
                const DynamicArray<std::int32_t>& sizes, std::int32_t winding);
  explicit PolygonIsland(Nurbs* owner = nullptr) : LinearSurface(owner) {}
  ~PolygonIsland() override;
  // Sets this island up anew in owner with one loop of copies of the
  // points (kind, index and position): ids -1, no 2D cache, the winding the
  // points' turning in the island's plane gives (1 counter-clockwise, 0
  // clockwise, -1 undecided or no plane), the bounds refreshed.
  void InitFromPoints(Nurbs* owner, const ObjectArray<PntPos<double>>& points);
  // A new island of owner set up by InitFromPoints on the five corners in
  // order (a null corner reads as a free point at the origin).
  static PolygonIsland* FromFivePoints(Nurbs* owner, const PntPos<double>* const (&corners)[5]);

  // The least bytes a stored loop and a stored reference take.
  static constexpr std::uint64_t kLoopBytes = 8;
  static constexpr std::uint64_t kRefBytes = 12;

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;
  // Free references take the counter's numbers, kind 3.
  Element* NumberPoints(NewPntCnt& counter) override;
  Element* Clone(Nurbs* owner) const override;
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // From another island; anything else leaves this one unchanged.
  void CopyFrom(const Element& other) override;

  // --- bounds and geometry changes
  // Over loop 0's references; with fewer than three the box stays empty
  // (min the largest double, max the lowest), valid in every case.
  void UpdateBox() override;
  void RemapPoints(Remap& remap) override;

  // --- cursors
  bool NextPoint(PntTopo& at) const override;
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
  bool NextLoopEdge(EdgTopo& edge) const override;
  bool PrevLoopEdge(EdgTopo& edge) const override;

  // --- evaluation
  std::int32_t PointCount() const override { return refs.GetCount(); }
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  // Null for an edge the island does not hold.
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  // One byte per reference in array order (byte i names the edge that
  // starts at reference i): each edge between one model point set, and
  // every edge of a loop left with two or fewer unset.
  bool FindCollapsedEdges(Flags& perEdge) const override;

  // --- picking: corners (which end the pick), else every edge, else the
  // face where the cursor lies in an odd number of loops.
  Interval Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                std::int32_t elemI, double radius) const override;
  GeomPick* NewPick(std::int32_t elemI) const override;
  GeomPick* NewEdgePick(const EdgTopo& edge) const override;

  // --- questions
  bool HasWinding() const override { return winding != -1; }
  bool IsEdgePeriodic(const EdgTopo&) const override { return false; }
  bool IsEdgeClosed(const EdgTopo&) const override { return false; }
  bool IsEqual(const Element& other) const override;
  // The surface's checks, then a plane in projection mode 1.
  bool CheckPointRefs() const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- drawing
  void Draw(Viewport& vpt, int colour, const Frame* transform) const override;
  void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                const Frame* transform) const override;
  void WriteLog(const char* name, std::int32_t index) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypePolygonIsland; }
  std::uint32_t GetKindBit() const override { return 16; }
  std::uint32_t GetClassMask() const override { return 64; }
  std::int32_t GetWinding() const override { return winding; }

  // --- references and edges
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;
  std::int32_t EdgeCount(std::int32_t loopI) const override;
  // 2, 2 and 1 for an edge the island holds; 0 for any other.
  std::int32_t EdgePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeUniquePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeDegree(const EdgTopo& edge) const override;
  std::int32_t LoopCount() const override { return loops.GetCount(); }

  // --- surface operations
  // The edge segments and the 2D cache.
  void ClearCaches() override;
  // A clone when no edge is flagged; else the loops without the flagged
  // edges' references (a collapsed edge, or one whose ends the point map
  // joins, loses only its end), holes of two or fewer left out, winding -1,
  // turned toward this island's normal. Null when loop 0 keeps two or fewer
  // or this island has no normal.
  Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                        const DynamicArray<std::int32_t>* pointMap) const override;
  // One island: the cut of this one along the counts, with its srcI.
  Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                             const EdgeGroups& groups, const DivCounts& counts) const override;
  void CollectFreePoints(Points<double>& table) override;
  // A FlatRemapUv over the island's points for maps 0 to mapCount - 1.
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;
  // Loop 0 keeps its first reference and reverses the others; holes reverse
  // entirely.
  void Reverse() override;
  // The loop's last reference becomes its first.
  bool RotateStart(std::int32_t loopI) override;
  // RotateStart(0) steps times at once; false for a loop 0 without corners.
  bool RotateStartBy(std::int32_t steps);
  // The fewest RotateStart(0) steps after which GetNormal answers (0 when it
  // answers now); -1 when no start of loop 0 gives a normal.
  std::int32_t StepsToNormal() const;
  // Loop 0's first reference and the unit direction to its second.
  bool GetStartRay(Vec& point, Vec& dir) const override;
  // At loop 0's first corner, from its second and last; none for a corner
  // within 0.001 rad of straight.
  bool GetNormal(Vec& out) const override;
  // On the 2D cache.
  const FSurObb3* Get2dCache() const override { return &Cache(); }
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const override;
  bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const override;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                    double tol) const override;
  // Over the cache's box; with retry and a zero offset, drawn again until
  // the point lies in the island or on its boundary (kind 0 or 2), at most
  // Frame2dCache::kMaxRandomDraws times.
  void RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const override;

  // The concrete cache, made on first use on the island's plane
  // (Surface::GetPlane; the default frame when it has none).
  const Pol2dCache& Cache() const;
  // Takes a copy of from's cache (made on from first) when this island has
  // none yet and holds from's loops with its corners at the same positions:
  // the cache depends on nothing else, so a copy that differs only in its
  // point ids (an operand's copy on a merged point table) need not build
  // its own. False, nothing done, otherwise.
  bool CopyCacheOf(const PolygonIsland& from) const;
  // The boxes of the edge segments (GetEdgeSegs, running order) in cells
  // built with tol, kept in the 2D cache's slot until a call with another
  // tolerance; cells whose build was refused have width 0.
  std::shared_ptr<const BoxCells> EdgeCells(double tol) const;

  // What ProjectToPlane projects, and how it sizes the thread's list.
  enum class Projection : int {
    // At each reference's model point index, into a list of the model's
    // point count, from the points table.
    kModelPointsOfRefs = 0,
    // One entry per reference, array order, from the cached positions.
    kRefs = 1,
    // One entry per reference of loop 0.
    kOuterRefs = 2,
    // At each listed point's index, into a list of the model's point count.
    kListedAtIndex = 3,
    // One entry per list entry, in list order.
    kListed = 4,
  };
  // Fills the calling thread's 2D list (ProjectedPoints) with (X.(P - O),
  // Y.(P - O)) in a frame of the island's plane: at loop 0's first
  // reference toward its second, or, with a list of model points (a closed
  // loop), at its entry 0 toward entry 1 with the first normal its
  // consecutive triples give. The indexed modes skip point indices outside
  // the table and keep the entries they do not write; kListed fails on one.
  // True when the list holds an entry. The list stays valid until the same
  // thread calls again.
  static bool ProjectToPlane(const PolygonIsland& s, Projection mode,
                             const DynamicArray<std::int32_t>* list);
  // The calling thread's list of projected points.
  static DynamicArray<Vec2<double>>& ProjectedPoints();

  // -1 while undefined.
  std::int32_t winding = -1;
  // (first reference, reference count) per loop; loop 0 the outer one.
  DynamicArray<Interval> loops;
  ObjectArray<PntPos<double>> refs;
  // Null until first needed.
  mutable SObject<Pol2dCache> cache;

  // Calls visit(loop, corner, ref) for every reference the point cursor
  // reaches (NextPoint from the start: each loop with corners, its edges'
  // first points in order), in the cursor's order, without a call per step.
  template <class Visit>
  void ForEachCornerRef(Visit&& visit) {
    std::int32_t l = 0, k = 0;
    for (PRef<double>* r = CornerRefFrom(l, k); r != nullptr; r = CornerRefFrom(l, ++k))
      visit(l, k, *r);
  }
  // That walk a step at a time: the first reference at corner k of loop l
  // or after it, (l, k) moved to it; null past the end. From (0, 0).
  PRef<double>* CornerRefFrom(std::int32_t& l, std::int32_t& k) {
    for (; l < loops.GetCount(); ++l, k = 0)
      for (; k < loops[l].count; ++k)
        if (const std::int32_t i = CornerIndex(l, k); i >= 0) return &refs[i];
    return nullptr;
  }

  // Fills s's empty edge segment list as Surface::GetEdgeSegs does (the
  // edges in walking order, a line each), with every line in one block.
  static void FillEdgeSegs(const PolygonIsland& s, Container<Seg>& segs, std::int32_t step);

 private:
  // Takes the block's lines off the edge segment list (which must not
  // delete them), ends them and frees the block.
  void DropEdgeSegBlock() const;
  // The normal GetNormal would give with loop 0 starting at its corner k
  // (0 to the corner count - 1, at least three corners).
  bool NormalAtCorner(std::int32_t k, Vec& out) const;
  // Sets seg to the line of the edge; false for an edge the island does not
  // hold.
  bool InitEdgeSeg(LSeg3<double>& seg, const EdgTopo& edge) const;

  // The block that holds the edge segment lines, null when the list was
  // not filled in one.
  mutable LSeg3<double>* edgeSegBlock = nullptr;

  // The loop's run of references; count 0 for a loop outside the array.
  Interval LoopRun(std::int32_t loopI) const;
  // The reference index of a loop's corner, or -1 for a loop without one.
  std::int32_t CornerIndex(std::int32_t loopI, std::int64_t corner) const;
  bool HoldsEdge(const EdgTopo& edge) const;
  // The next loop from loopI on (inclusive) that has references; -1 none.
  std::int32_t LoopWithRefs(std::int32_t loopI, int step) const;
  void CopyDataOf(const PolygonIsland& other);
  // The body after the header and the winding; false at the first refusal.
  bool ReadLoopsAndRefs(MemReader& reader);
};

class NurbsCurve;

// Sets island up in place from closed loop curves: one loop per curve, one
// reference per segment, a copy of the segment's first point (model point
// and UV reference); the owner model, material and attribute as given; the
// bounds refreshed. The winding is left as it was.
void MakePolygonIsland(PolygonIsland& island, Nurbs* model, std::int32_t material,
                       const Container<NurbsCurve>& loopCurves, std::int32_t attribute);

// Appends the circle of radius r about the origin in the XY plane as four
// rational quadratic quarter arcs, counter-clockwise from (0, -r, 0), each
// with its corner on the circle's bounding square; free points.
void AddCircleSegs(Container<Seg3<double>>& segs, double r);
