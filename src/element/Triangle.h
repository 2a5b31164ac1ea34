#pragma once
// The flat triangle: three corner references, one loop of three straight
// edges; edge e runs from corner e to corner (e + 1) mod 3, and a cursor
// addresses corner (edgI + pntI) mod 3. Its plane queries go through a 2D
// cache made on first use and dropped with the other caches.
//
// Stream body after the element header: per corner int32 point index, int32
// UV first, int32 UV count. The reader refuses a corner outside the model's
// points table (-1 reads as a free reference) or UV entries before it takes
// any position from the table.
#include <cstdint>

#include "base/SObject.h"
#include "element/LinearSurface.h"
#include "element/Tri2dCache.h"
#include "geom/PRef.h"

class Triangle : public LinearSurface {
 public:
  explicit Triangle(Nurbs* owner = nullptr) : LinearSurface(owner) {}
  // Copies of the three references (ids and positions); the box from them.
  Triangle(Nurbs* owner, const Ref& a, const Ref& b, const Ref& c);
  ~Triangle() override;

  // The bytes of a stored body after the header.
  static constexpr std::uint64_t kBodyBytes = 36;

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;
  // Free corners take the counter's numbers, kind 3.
  Element* NumberPoints(NewPntCnt& counter) override;
  Element* Clone(Nurbs* owner) const override;
  // In this triangle's own model; the owner argument is not used.
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // From another triangle; anything else leaves this one unchanged.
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
  std::int32_t PointCount() const override { return 3; }
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  // Null for an edge outside 0-2.
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  // Corner e for codes 0-2, the middle for 3, corner e + 1 for 4-6; the
  // direction along the edge, reversed for 2 and 5. Other codes write
  // nothing.
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  // Edge e collapses when corner e has a model point and corner e + 1 is
  // the same one.
  bool FindCollapsedEdges(Flags& perEdge) const override;
  // The centroid.
  void GetCenter(Vec& out) const override;
  // A TriRemapUv; the map count is not needed.
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;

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
  std::int32_t GetTypeId() const override { return kTypeTriangle; }
  std::uint32_t GetKindBit() const override { return 4; }
  std::uint32_t GetClassMask() const override { return 64; }
  std::int32_t GetWinding() const override { return 0; }

  // --- references and edges
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;
  // 3 for loop 0, 0 for any other.
  std::int32_t EdgeCount(std::int32_t loopI) const override { return loopI == 0 ? 3 : 0; }
  std::int32_t EdgePointCount(const EdgTopo&) const override { return 2; }
  std::int32_t EdgeUniquePointCount(const EdgTopo&) const override { return 2; }
  std::int32_t EdgeDegree(const EdgTopo&) const override { return 1; }
  std::int32_t LoopCount() const override { return 1; }

  // --- surface operations
  void ClearCaches() override;
  // A clone when no edge is flagged, else null.
  Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                        const DynamicArray<std::int32_t>* pointMap) const override;
  // A fan of triangles on the one divided edge, or else the island cut.
  Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                             const EdgeGroups& groups, const DivCounts& counts) const override;
  void CollectFreePoints(Points<double>& table) override;
  // Corners 1 and 2 exchange places.
  void Reverse() override;
  // The last corner becomes the first; the loop argument is not used.
  bool RotateStart(std::int32_t loopI) override;
  bool GetStartRay(Vec& point, Vec& dir) const override;
  bool GetNormal(Vec& out) const override;
  const FSurObb3* Get2dCache() const override { return &Cache(); }
  std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const override;
  bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const override;
  bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const override;
  bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                    double tol) const override;

  // The concrete cache, made on first use.
  const Tri2dCache& Cache() const;

  // Always 3.
  std::int32_t pntCount = 3;
  PntPos<double> pnt[3];
  // Null until first needed.
  mutable SObject<Tri2dCache> cache;

 private:
  void CopyDataOf(const Triangle& other);
};
