// FSur::ToLinearSurface: a straight-edged flat face handed back as a
// triangle, a quad or a polygon island.
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"

namespace {

// The first control point of edge i of loop 0, or null.
const PRef<double>* Corner(const FSur& face, std::int32_t i) {
  const Seg3<double>* s = face.GetEdgeSeg(EdgTopo{0, 0, i});
  return s != nullptr ? s->GetPoint(0) : nullptr;
}

// Every loop of a curve-bounded face as an island with the face's model and
// material, attribute -1, and the face's winding when it has one.
Element* IslandOf(const FSur& face) {
  if (face.GetTypeId() != kTypeCurSurface) return nullptr;
  const auto& s = static_cast<const CurSurface&>(face);
  auto* island = new PolygonIsland(face.nurbs);
  MakePolygonIsland(*island, face.nurbs, face.matI, s.loops, -1);
  island->winding = face.HasWinding() ? face.GetWinding() : -1;
  return island;
}

}  // namespace

Element* FSur::ToLinearSurface(const FSur& face) {
  if (!face.IsLinear()) return nullptr;
  const std::int32_t n = face.LoopCount() == 1 ? face.EdgeCount(0) : 0;
  if (n != 3 && n != 4) return IslandOf(face);
  const PRef<double>* c[4] = {nullptr, nullptr, nullptr, nullptr};
  for (std::int32_t i = 0; i < n; ++i)
    if ((c[i] = Corner(face, i)) == nullptr) return nullptr;
  Element* out = nullptr;
  if (n == 3)
    out = new Triangle(face.nurbs, *c[0], *c[1], *c[2]);
  else
    out = new Quad(face.nurbs, *c[0], *c[1], *c[2], *c[3]);
  out->matI = face.matI;
  out->attr = face.attr;
  out->id = face.id;
  out->srcI = face.srcI;
  return out;
}
