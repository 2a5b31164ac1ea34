// The model steps the parametric builders share: moving made surfaces in,
// flattening onto an axis plane, and copying tagged outline curves.
#include <algorithm>

#include "element/BaseCurve.h"
#include "element/Elements.h"
#include "element/Nurbs.h"
#include "geom/PRef.h"
#include "geom/Remap.h"
#include "geom/Seg3.h"

void Nurbs::AddSurfaces(Container<Element>* surfaces, const char* name, std::int32_t step) {
  if (surfaces == nullptr) return;
  const std::int32_t have = elements.GetCount();
  const std::int32_t growth = std::max(have > 0 ? 2 * have : 1, surfaces->GetCount());
  const std::int32_t nameI =
      name != nullptr && name[0] != '\0' ? ElementNameIndex(name, std::max(step, 1)) : -1;
  for (std::int32_t i = 0; i < surfaces->GetCount(); ++i) {
    Element* s = surfaces->Take(i);
    if (s == nullptr) continue;
    if (nameI >= 0) s->id = nameI;
    if (!elements.Add(s, growth)) delete s;
  }
  delete surfaces;
  DropElemTree();
}

Nurbs* Nurbs::FlattenToAxis(std::int32_t axis, double level) {
  if (axis < 0 || axis > 5) return nullptr;
  this->axis = axis;
  this->level = level;
  const int c = axis % 3;
  for (Pnt<double>& p : points.points) (c == 0 ? p.x : c == 1 ? p.y : p.z) = level;
  // References cache their positions: every one follows, model point or not.
  for (Element* e : elements) {
    if (e == nullptr) continue;
    ForEachPointRef(*e, [&](PRef<double>& r) { r.SetCoord(c, level); });
    e->Update();
  }
  if (bounds.IsValid()) {
    (c == 0 ? bounds.min.x : c == 1 ? bounds.min.y : bounds.min.z) = level;
    (c == 0 ? bounds.max.x : c == 1 ? bounds.max.y : bounds.max.z) = level;
  }
  DropElemTree();
  return this;
}

void Nurbs::CopyTaggedElements(Nurbs& out, bool renumber, std::int32_t flagMask) const {
  const std::int32_t first = out.elements.GetCount();
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* e = elements[i];
    if (e == nullptr) continue;
    if (flagMask != 0) {
      if (e->GetTypeId() > kTypeNurbsCurve) continue;
      const Container<Seg3<double>>& segs = static_cast<const BaseCurve*>(e)->GetSegments();
      if (segs.GetCount() == 0 || segs[0] == nullptr || (segs[0]->tag0 & flagMask) == 0) continue;
    }
    Element* copy = e->Clone(&out);
    if (copy == nullptr) continue;
    copy->srcI = i;
    ForEachPointRef(*copy, [](PRef<double>& r) {
      if (r.index >= 0 && r.kind == -1) r.kind = 0;
    });
    if (!out.elements.Add(copy, std::max(elements.GetCount(), 1))) delete copy;
  }
  if (renumber) Elements::RenumberNewPoints(out.elements, first, points.GetCount());
  out.DropElemTree();
  Remap remap(&out.points, &points, 0, nullptr);
  remap.Apply(out.elements, first, &elements, uvMapNames.GetCount(), 4);
}
