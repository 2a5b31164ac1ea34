// FSur::ToLinearSurface: a straight-edged flat face handed back as a
// triangle or a quad.
#include "element/FSur.h"
#include "element/Quad.h"
#include "element/Triangle.h"

namespace {

// The first control point of edge i of loop 0, or null.
const PRef<double>* Corner(const FSur& face, std::int32_t i) {
  const Seg3<double>* s = face.GetEdgeSeg(EdgTopo{0, 0, i});
  return s != nullptr ? s->GetPoint(0) : nullptr;
}

}  // namespace

Element* FSur::ToLinearSurface(const FSur& face) {
  if (!face.IsLinear() || face.LoopCount() != 1) return nullptr;
  const std::int32_t n = face.EdgeCount(0);
  if (n != 3 && n != 4) return nullptr;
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
