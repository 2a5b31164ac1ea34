#pragma once
// The flat face bounded by closed NURBS curves: loop 0 is the outer loop
// (the island), loops 1, 2, ... are holes; each loop is a closed NurbsCurve
// lying in the face's plane. An edge is one segment of one loop; wherever
// edges are numbered over the whole face (per-edge flags, division counts)
// the loops follow each other in order and each loop's segments in order.
// Most operations forward to the loop curves or their segments; the region
// queries go to the face's planar cache (CSur2dCache).
//
// Stream body after the element header: int32 winding (read from version
// 2018.4947 on, always written), int32 loop count, then per loop its int32
// type id (always 1) and its curve body. The reader refuses, before
// reserving anything, a loop count the rest of the stream cannot hold; a
// face of no loops and loops without segments read and write back as they
// are, and every walk passes over them.
//
// Owns its loops and its cache. The cache and the loops' range trees are
// built on first use without a lock: a face is queried by one thread at a
// time.
#include <cstdint>

#include "base/Container.h"
#include "base/SObject.h"
#include "element/CSur2dCache.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"

class CurSurface : public FSur {
 public:
  // The least bytes a stored loop takes: its type id, and a curve body's
  // material index and segment count.
  static constexpr std::uint64_t kMinLoopBytes = 12;

  explicit CurSurface(Nurbs* owner = nullptr) : FSur(owner) {}
  // InitFromCurve.
  CurSurface(Nurbs* owner, std::int32_t id, NurbsCurve* outer, std::int32_t winding);
  ~CurSurface() override;

  // A face of the one loop outer (taken over; none when null) with the
  // given id and winding; the box from the loop.
  void InitFromCurve(Nurbs* owner, std::int32_t id, NurbsCurve* outer, std::int32_t winding);
  // One closed curve per segment list, in order (the curves take the
  // segments). w is the winding seen about refNormal: 0 when the island
  // runs counter-clockwise about it (holes clockwise), 1 when clockwise.
  // Stored is the winding about the face's own normal (GetNormal, from the
  // island's first corner, which a reflex corner turns over): w when that
  // normal lies within 90 degrees of refNormal, else the other one (1 for
  // 0, 0 for anything else), and -1 when no start of the island gives a
  // normal. So a consistent w stores what FSur::UpdateOrientation derives
  // from the loops.
  void InitFromLoops(Nurbs* owner, std::int32_t id, Container<Container<Seg>>& loopSegs,
                     std::int32_t w, const Vec& refNormal);
  // One outer loop, a closed curve of clones of chain's segments (chain
  // keeps its own). With dir and a loop, the winding is flip when the face
  // normal lies within 90 degrees of dir, else the other one (1 for 0, 0
  // for anything else); flip when no start of the loop gives a normal or
  // without dir.
  void InitFromSegments(Nurbs* owner, std::int32_t id, const Container<Seg>& chain,
                        std::int32_t flip, const Vec* dir);

  // --- making elements
  Element* NumberPoints(NewPntCnt& counter) override;
  Element* Clone(Nurbs* owner) const override;
  // Null when a loop cannot be mapped in that mode.
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // From another face: this face's loops are deleted first, the caches
  // dropped, then clones of the other's loops taken. Anything else changes
  // nothing.
  void CopyFrom(const Element& other) override;

  // --- bounds and geometry changes
  void ResetBounds() override;
  // The loops' bounds and the box; the caches stay.
  void Update() override;
  // The union of the loops' boxes, valid (empty without loops).
  void UpdateBox() override;
  void RemapPoints(Remap& remap) override;
  Ref* EditPointRef(const PntTopo& at) override;
  void LinkPoints() override;
  bool LinkEdgeEnd(const EdgSide& end) override;
  void Compact() override;
  void NormalizeParams() override;
  void NormalizeEdgeParams(const EdgTopo& edge) override;

  // --- cursors: loops without segments are passed over
  bool NextPoint(PntTopo& at) const override;
  bool NextUniquePoint(PntTopo& at) const override;
  bool NextEdgeUniquePoint(PntTopo& at) const override;
  bool NextEdgePoint(PntTopo& at) const override;
  bool PrevEdgePoint(PntTopo& at) const override;
  bool NextBoundaryPoint(PntTopo& at) const override;
  bool PrevBoundaryPoint(PntTopo& at) const override;
  bool NextBoundaryUniquePoint(PntTopo& at) const override;
  // Each joint once, as the first point of the edge it starts.
  bool NextLoopPoint(PntTopo& at) const override;
  bool NextSurfacePoint(PntTopo& at) const override;
  bool NextEdge(EdgTopo& edge) const override;
  bool PrevEdge(EdgTopo& edge) const override;
  bool NextLoopEdge(EdgTopo& edge) const override;
  bool PrevLoopEdge(EdgTopo& edge) const override;

  // --- evaluation
  std::int32_t PointCount() const override;
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  bool EvalEdgeDir(Vec& point, Vec& tangent, const EdgSide& edge, double t) const override;
  // The code, as a parameter of the edge's segment (as the curve takes it).
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  // Loops without segments are marked whole, as are loops of one open
  // segment and of two segments of at most two points.
  bool FindCollapsedEdges(Flags& perEdge) const override;
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;

  // --- picking: nothing without a normal. Points (0x8000) and edges
  // (0x400) with the curve's own tests; the face (0x20) only in views 6 and
  // 7 and only when nothing else was hit.
  Interval Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                std::int32_t elemI, double radius) const override;
  GeomPick* NewPick(std::int32_t elemI) const override;
  GeomPick* NewEdgePick(const EdgTopo& edge) const override;

  // --- questions
  bool HasWinding() const override { return winding != -1; }
  bool IsSharedEndPoint(const PntTopo& at) const override;
  bool IsEdgePeriodic(const EdgTopo& edge) const override;
  bool IsEdgeClosed(const EdgTopo& edge) const override;
  bool IsEdgeCurved(const EdgTopo& edge) const override;
  bool IsEqual(const Element& other) const override;
  bool IsLinked() const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- drawing
  void Draw(Viewport& vpt, int colour, const Frame* transform) const override;
  void DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const override;
  void DrawHull(Viewport& vpt, int colour, int size) const override;
  void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                const Frame* transform) const override;
  void DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const override;
  // Marks across the edge within the plane, on the winding's inner side.
  void DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                      std::int32_t count, double length, int colour) const override;
  void DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                     const Frame* transform) const override;
  void DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                          const Frame* transform) const override;
  void WriteLog(const char* name, std::int32_t index) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeCurSurface; }
  std::uint32_t GetKindBit() const override { return 32; }
  std::uint32_t GetClassMask() const override { return 32; }
  std::int32_t GetWinding() const override { return winding; }

  // --- references and edges: the loops' own segments
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;
  PRefPair<const Ref> GetPointRefs(const PntTopo& at) const override;
  PRefPair<Ref> GetPointRefsMut(const PntTopo& at) override;
  std::int32_t EdgeCount(std::int32_t loopI) const override;
  std::int32_t EdgePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeUniquePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeDegree(const EdgTopo& edge) const override;
  const Seg* GetEdgeSegAt(const PntTopo& at) const override;
  const Seg* GetEdgeSeg(const EdgTopo& edge) const override;
  Seg* GetEdgeSegMut(const EdgTopo& edge) override;
  std::int32_t LoopCount() const override { return loops.GetCount(); }

  // --- surface operations
  // The edge segment list and the planar cache.
  void ClearCaches() override;
  // Flagged edges deleted loop by loop: a hole that does not stay one
  // closed curve is dropped; an island that does not gives null.
  Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                        const DynamicArray<std::int32_t>* pointMap) const override;
  // One face whose edges are cut into their counts of equal-length pieces,
  // grouped edges taking (or making) their group's pieces.
  Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                             const EdgeGroups& groups, const DivCounts& counts) const override;
  void CollectFreePoints(Points<double>& table) override;
  // Every loop reversed in place; the winding stays.
  void Reverse() override;
  // The island's last segment becomes its first, whatever loop is named.
  bool RotateStart(std::int32_t loopI) override;
  // Control point 0 of the island's first segment and the unit direction to
  // its control point 1; false with a zero direction when there is none.
  bool GetStartRay(Vec& point, Vec& dir) const override;
  // Every segment has exactly two control points (also without loops).
  bool IsLinear() const override;
  // The island's plane normal; false without loops.
  bool GetNormal(Vec& out) const override;
  const FSurObb3* Get2dCache() const override { return &Cache(); }
  // Answers the end's model point index (-1 for an edge the face does not
  // hold, with the reset record).
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const override;
  bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const override;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  // The loops' crossing searches are watched.
  bool ClosestPointWatched(SurFootPnt& out, const Vec& p, double tol,
                           const IterDebugCtx* debug) const override;
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                    double tol) const override;
  // CSur2dCache::RandomPoint on the face's cache.
  void RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const override;

  // The planar cache, made on first use from Surface::GetPlane (the
  // identity frame when the face has no plane).
  const CSur2dCache& Cache() const;

  // 0 when the island runs counter-clockwise about GetNormal (holes the
  // other way), 1 when clockwise: the sense of the triangles and quads
  // (always 0) and of the edge sides compared with it. -1 while not set.
  std::int32_t winding = -1;
  Container<NurbsCurve> loops;
  mutable SObject<CSur2dCache> cache;

 private:
  const NurbsCurve* LoopAt(std::int32_t l) const {
    return l >= 0 && l < loops.GetCount() ? loops[l] : nullptr;
  }
  NurbsCurve* LoopAt(std::int32_t l) { return l >= 0 && l < loops.GetCount() ? loops[l] : nullptr; }
  // The next (step 1) or previous (step -1) loop from l on, inclusive, that
  // has segments; -1 for none.
  std::int32_t LoopWithSegments(std::int32_t l, int step) const;
  // Steps the cursor within its loop by walk, then on to the next loop with
  // segments; false, back at the start, after the last.
  template <class Walk>
  bool StepLoops(PntTopo& at, Walk walk) const;
  void CopyHeaderOf(const CurSurface& other);
  void DeleteLoops();
  // Sets the winding from w and refNormal as InitFromLoops states, rotating
  // the island's start until a normal is found; false, winding untouched,
  // when none is.
  bool WindingAbout(std::int32_t w, const Vec& refNormal);
};

// Gives every control point without a model point of the chain a record of
// table, joints linked first so that each joint gets one record.
void CollectChainPoints(Points<double>& table, Container<Seg3<double>>& segs, bool closed);
