#pragma once
// The flat quad: four corner references joined by four straight edges in one
// loop; edge e runs from corner e to corner (e + 1) mod 4, and a cursor
// addresses corner (edgI + pntI) mod 4. The quad need not be planar: its
// plane queries go through a cache of two triangle halves split along the
// diagonal from corner 0 to corner 2, made on first use and dropped with
// the other caches.
//
// Stream body after the element header: per corner int32 point index, int32
// UV first, int32 UV count, corner 0 first. The reader refuses a corner
// outside the model's points table (-1 reads as a free reference) or UV
// entries before it takes any position from the table.
#include <cstdint>

#include "base/SObject.h"
#include "element/LinearSurface.h"
#include "element/Quad2dCache.h"
#include "geom/PRef.h"

class Quad : public LinearSurface {
 public:
  explicit Quad(Nurbs* owner = nullptr) : LinearSurface(owner) {}
  // Copies of the four references (ids and positions); the box from them.
  Quad(Nurbs* owner, const Ref& c0, const Ref& c1, const Ref& c2, const Ref& c3);
  ~Quad() override;

  // The bytes of a stored body after the header.
  static constexpr std::uint64_t kBodyBytes = 48;

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;
  // Free corners take the counter's numbers, kind 3.
  Element* NumberPoints(NewPntCnt& counter) override;
  Element* Clone(Nurbs* owner) const override;
  // In this quad's own model; the owner argument is not used.
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // From another quad; anything else leaves this one unchanged.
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
  std::int32_t PointCount() const override { return 4; }
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  // Null for an edge outside 0-3.
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  // Corner e for codes 0-2, the middle for 3, corner e + 1 for 4-6; the
  // direction along the edge, reversed for 2 and 5. Other codes write
  // nothing.
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  // The cursor's corner and the direction of the cursor's edge.
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  // Edge e collapses when corner e has a model point and corner e + 1 is
  // the same one.
  bool FindCollapsedEdges(Flags& perEdge) const override;
  // The mean of the four corners.
  void GetCenter(Vec& out) const override;
  // A QuadRemapUv; the map count is not needed.
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;

  // --- picking: corners (which end the pick), else every edge, else the
  // face under the cursor (asked for by either face bit, recorded as a
  // polygon hit).
  Interval Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                std::int32_t elemI, double radius) const override;
  GeomPick* NewPick(std::int32_t elemI) const override;
  GeomPick* NewEdgePick(const EdgTopo& edge) const override;

  // --- questions
  bool HasWinding() const override { return true; }
  bool IsEdgePeriodic(const EdgTopo&) const override { return false; }
  bool IsEdgeClosed(const EdgTopo&) const override { return false; }
  bool IsEqual(const Element& other) const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- drawing
  void Draw(Viewport& vpt, int colour, const Frame* transform) const override;
  void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                const Frame* transform) const override;
  void WriteLog(DynamicString<char>&) const override {}

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeQuad; }
  std::uint32_t GetKindBit() const override { return 8; }
  std::uint32_t GetClassMask() const override { return 72; }
  std::int32_t GetWinding() const override { return 0; }

  // --- references and edges
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;
  // 4 for loop 0, 0 for any other.
  std::int32_t EdgeCount(std::int32_t loopI) const override { return loopI == 0 ? 4 : 0; }
  std::int32_t EdgePointCount(const EdgTopo&) const override { return 2; }
  std::int32_t EdgeUniquePointCount(const EdgTopo&) const override { return 2; }
  std::int32_t EdgeDegree(const EdgTopo&) const override { return 1; }
  std::int32_t LoopCount() const override { return 1; }

  // --- surface operations
  void ClearCaches() override;
  // A clone when no edge is flagged; with one collapsed edge the triangle
  // of the other three corners, starting at that edge's end; else null.
  // With a point map, an edge also collapses when both its corners map to
  // one new point.
  Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                        const DynamicArray<std::int32_t>* pointMap) const override;
  // A grid of quads over the directions whose opposite edges are divided
  // alike; the outline pieces of an undivided direction keep their edges'
  // counts and are cut into islands.
  Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                             const EdgeGroups& groups, const DivCounts& counts) const override;
  void CollectFreePoints(Points<double>& table) override;
  // Corners 1 and 3 exchange places; the diagonal stays.
  void Reverse() override;
  // The last corner becomes the first; the loop argument is not used.
  bool RotateStart(std::int32_t loopI) override;
  // Edge index - 1 (the winding is 0), modulo 4.
  void StepGridEdge(EdgTopo& edge) const override;
  void GridSize(const EdgTopo& edge, std::int32_t& rows, std::int32_t& columns) const override;
  bool GetStartRay(Vec& point, Vec& dir) const override;
  // The normal at corner 0 from the edges to corners 1 and 3.
  bool GetNormal(Vec& out) const override;
  // The normal at the cursor's corner from its two edges, or the quad's
  // normal where they span none; false when the quad has no normal.
  bool NormalAtPoint(Vec& normal, const PntTopo& at) const override;
  bool PointNormal(Vec& point, Vec& normal, const PntTopo& at) const override;
  const FSurObb3* Get2dCache() const override { return &Cache(); }
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const override;
  bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const override;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                    double tol) const override;
  // A random point of one half, drawn from the geometry random sequence;
  // moved by a non-zero offset. kind is left as the caller set it.
  void RandomPoint(SurFootPnt& out, const Vec& offset) const;

  // The concrete cache, made on first use.
  const Quad2dCache& Cache() const;

  // Always 4.
  std::int32_t pntCount = 4;
  PntPos<double> pnt[4];
  // Null until first needed.
  mutable SObject<Quad2dCache> cache;

 private:
  void CopyDataOf(const Quad& other);
};
