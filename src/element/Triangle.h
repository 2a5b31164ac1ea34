#pragma once
// The flat triangle: three corner references, one loop of three straight
// edges (the shared corner-face behaviour of LinearFace). Its plane queries
// go through a Tri2dCache.
#include <cstdint>

#include "element/LinearFace.h"
#include "element/Tri2dCache.h"

class Triangle : public LinearFace<3, Tri2dCache> {
 public:
  explicit Triangle(Nurbs* owner = nullptr) : LinearFace(owner) {}
  // Copies of the three references (ids and positions); the box from them.
  Triangle(Nurbs* owner, const Ref& a, const Ref& b, const Ref& c);
  // This face becomes owner's, with id, on the listed model points
  // (positions from owner's table); box and a sphere bubble from them.
  void InitFromPoints(Nurbs* owner, std::int32_t id, const std::int32_t (&indices)[3]);
  ~Triangle() override;

  Element* New(Nurbs* owner) const override;

  // The cursor's corner c and the direction from it to corner c + 1.
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  // A TriRemapUv; the map count is not needed.
  ElemRemapUv* NewRemapUv(std::int32_t mapCount) const override;
  void WriteLog(const char* name, std::int32_t index) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeTriangle; }
  std::uint32_t GetKindBit() const override { return 4; }
  std::uint32_t GetClassMask() const override { return 64; }

  // --- surface operations
  // A clone when no edge is flagged, else null.
  Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                        const DynamicArray<std::int32_t>* pointMap) const override;
  // A fan of triangles on the one divided edge, a strip of a triangle and
  // quads on two edges divided alike, or else the island cut.
  Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                             const EdgeGroups& groups, const DivCounts& counts) const override;

 protected:
  // The screen triangle, in either winding.
  bool ScreenHolds(const Vec2<double> (&s)[3], const Vec2<double>& p) const override;
};
