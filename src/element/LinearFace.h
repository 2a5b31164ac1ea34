#pragma once
// The flat faces of a fixed number of corners (triangle, quad): N corner
// references in one loop of N straight edges; edge e runs from corner e to
// corner (e + 1) mod N, and a cursor addresses corner (edgI + pntI) mod N.
// Everything that differs only by the corner count lives here once: copies,
// cursors, edge segments and frames, corner and edge picks, the stream body,
// drawing, and the position queries, which go through the kind's 2D cache
// (Cache2d, built from the N corners on first use and dropped with the
// other caches).
//
// Stream body after the element header: per corner int32 point index, int32
// UV first, int32 UV count, corner 0 first. The reader refuses a corner
// outside the model's points table (-1 reads as a free reference) or UV
// entries before it takes any position from the table; a refused body
// leaves the face unchanged.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/SObject.h"
#include "base/Vec2.h"
#include "element/LinearSurface.h"
#include "geom/PRef.h"

template <int N, class Cache2d>
class LinearFace : public LinearSurface {
 public:
  explicit LinearFace(Nurbs* owner = nullptr) : LinearSurface(owner) {}
  ~LinearFace() override = default;

  // The bytes of a stored body after the header.
  static constexpr std::uint64_t kBodyBytes = 12 * N;

  // --- making elements (through the kind's New)
  Element* NewCopy(Nurbs* owner) const override;
  // Free corners take the counter's numbers, kind 3.
  Element* NumberPoints(NewPntCnt& counter) override;
  Element* Clone(Nurbs* owner) const override;
  // In this face's own model; the owner argument is not used.
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // From a face of the same kind; anything else leaves this one unchanged.
  void CopyFrom(const Element& other) override;

  // --- bounds and geometry changes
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

  // --- evaluation
  std::int32_t PointCount() const override { return N; }
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  // Null for an edge outside 0 to N - 1.
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  // Corner e for codes 0-2, the middle for 3, corner e + 1 for 4-6; the
  // direction along the edge, reversed for 2 and 5. Other codes write
  // nothing.
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  // Edge e collapses when corner e has a model point and corner e + 1 is
  // the same one.
  bool FindCollapsedEdges(Flags& perEdge) const override;
  // The mean of the corners.
  void GetCenter(Vec& out) const override;

  // --- picking: corners (which end the pick), else every edge, else the
  // face under the cursor.
  Interval Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                std::int32_t elemI, double radius) const override;
  GeomPick* NewPick(std::int32_t elemI) const override;
  GeomPick* NewEdgePick(const EdgTopo& edge) const override;

  // --- questions
  bool HasWinding() const override { return true; }
  bool IsEdgePeriodic(const EdgTopo&) const override { return false; }
  bool IsEdgeClosed(const EdgTopo&) const override { return false; }
  // Same kind and matI; each corner pair of the same kind, model point (not
  // -1), own UV range and exactly equal position.
  bool IsEqual(const Element& other) const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- drawing
  void Draw(Viewport& vpt, int colour, const Frame* transform) const override;
  void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                const Frame* transform) const override;

  std::int32_t GetWinding() const override { return 0; }

  // --- references and edges
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;
  // N for loop 0, 0 for any other.
  std::int32_t EdgeCount(std::int32_t loopI) const override { return loopI == 0 ? N : 0; }
  std::int32_t EdgePointCount(const EdgTopo&) const override { return 2; }
  std::int32_t EdgeUniquePointCount(const EdgTopo&) const override { return 2; }
  std::int32_t EdgeDegree(const EdgTopo&) const override { return 1; }
  std::int32_t LoopCount() const override { return 1; }

  // --- surface operations
  // The edge segments and the 2D cache.
  void ClearCaches() override;
  void CollectFreePoints(Points<double>& table) override;
  // Corner 0 stays, the others run backwards.
  void Reverse() override;
  // The last corner becomes the first; the loop argument is not used.
  bool RotateStart(std::int32_t loopI) override;
  // Corner 0 and the unit direction to corner 1; false when it is zero.
  bool GetStartRay(Vec& point, Vec& dir) const override;
  // The normal at corner 0 from its edges to corners 1 and N - 1.
  bool GetNormal(Vec& out) const override;
  const FSurObb3* Get2dCache() const override { return &Cache(); }
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const override;
  bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const override;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                    double tol) const override;

  // A random point of the face from the geometry random sequence (the
  // cache's draws), moved by a non-zero offset; kind is left as the caller
  // set it. The draw never misses the face, so retry changes nothing.
  void RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const override;

  // The concrete cache, made on first use.
  const Cache2d& Cache() const;
  // A corner copied into a piece of a division: a model point is marked as
  // taken from the source (kind 0).
  static PntPos<double> PieceCorner(const PntPos<double>& c) {
    PntPos<double> copy = c;
    if (copy.index >= 0) copy.kind = 0;
    return copy;
  }

  // Always N.
  std::int32_t pntCount = N;
  PntPos<double> pnt[N];
  // Null until first needed.
  mutable SObject<Cache2d> cache;

 protected:
  // The corner a cursor or edge number addresses, for any integer.
  static std::int32_t CornerOf(std::int64_t k) {
    k %= N;
    return static_cast<std::int32_t>(k < 0 ? k + N : k);
  }
  // The two corners name one model point (not a free one).
  static bool SamePoint(const PntPos<double>& a, const PntPos<double>& b) {
    return a.index >= 0 && a.kind == b.kind && a.index == b.index;
  }
  // The face pick's bits of the asked-for kinds; the hit is recorded as a
  // polygon.
  virtual std::uint32_t FaceBits() const;
  // The screen position p lies on the face whose corners project to s.
  virtual bool ScreenHolds(const Vec2<double> (&s)[N], const Vec2<double>& p) const = 0;

 private:
  void CopyDataOf(const LinearFace& other);
  template <std::size_t... I>
  Cache2d* NewCache(std::index_sequence<I...>) const {
    return new Cache2d(pnt[I]...);
  }
};
