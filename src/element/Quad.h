#pragma once
// The flat quad: four corner references, one loop of four straight edges
// (the shared corner-face behaviour of LinearFace). The quad need not be
// planar: its plane queries go through a Quad2dCache of two triangle halves
// split along the diagonal from corner 0 to corner 2.
#include <cstdint>

#include "cell/GridPntTopo.h"
#include "element/LinearFace.h"
#include "element/Quad2dCache.h"

class Quad : public LinearFace<4, Quad2dCache> {
 public:
  explicit Quad(Nurbs* owner = nullptr) : LinearFace(owner) {}
  // Copies of the four references (ids and positions); the box from them.
  Quad(Nurbs* owner, const Ref& c0, const Ref& c1, const Ref& c2, const Ref& c3);
  // This face becomes owner's, with id, on the listed model points
  // (positions from owner's table); box and a sphere bubble from them.
  void InitFromPoints(Nurbs* owner, std::int32_t id, const std::int32_t (&indices)[4]);
  ~Quad() override;

  Element* New(Nurbs* owner) const override;

  // The cursor's corner and the direction of the cursor's edge.
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  // A QuadRemapUv; the map count is not needed.
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;
  void WriteLog(const char* name, std::int32_t index) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeQuad; }
  std::uint32_t GetKindBit() const override { return 8; }
  std::uint32_t GetClassMask() const override { return 72; }

  // --- surface operations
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
  // Edge index - 1 (the winding is 0), modulo 4.
  void StepGridEdge(EdgTopo& edge) const override;
  void GridSize(const EdgTopo& edge, std::int32_t& rows, std::int32_t& columns) const override;
  // The normal at the cursor's corner from its two edges, or the quad's
  // normal where they span none; false when the quad has no normal.
  bool NormalAtPoint(Vec& normal, const PntTopo& at) const override;
  bool PointNormal(Vec& point, Vec& normal, const PntTopo& at) const override;
  // The grid cursor of any position: edge 1, point 0, grid addressing, on
  // the element the edge names.
  GridPntTopo GridPntTopoAt(const EdgTopo& edge, std::int32_t along,
                            std::int32_t inward) const override;

 protected:
  // Either face bit asks for the face.
  std::uint32_t FaceBits() const override;
  // Strictly inside the screen outline (no tolerance, not on an edge).
  bool ScreenHolds(const Vec2<double> (&s)[4], const Vec2<double>& p) const override;
};
