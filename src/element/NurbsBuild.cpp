// The model steps the parametric builders share: moving made surfaces in,
// flattening onto an axis plane, and copying tagged outline curves.
#include <algorithm>

#include "element/BaseCurve.h"
#include "element/Elements.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "geom/PRef.h"
#include "geom/Remap.h"
#include "geom/Seg3.h"

namespace {

// The one move loop of the builders: each non-null item of from goes to
// the end of to (given the name index as id when it is set), or is deleted
// when to cannot grow; from keeps nulls.
template <class T>
void MoveEach(Container<Element>& to, Container<T>& from, std::int32_t growth, std::int32_t nameI) {
  for (std::int32_t i = 0; i < from.GetCount(); ++i) {
    T* s = from.Take(i);
    if (s == nullptr) continue;
    if (nameI >= 0) s->id = nameI;
    if (!to.Add(s, growth)) delete s;
  }
}

}  // namespace

void Nurbs::AddSurfaces(Container<Element>* surfaces, const char* name, std::int32_t step) {
  if (surfaces == nullptr) return;
  const std::int32_t have = elements.GetCount();
  const std::int32_t growth = std::max(have > 0 ? 2 * have : 1, surfaces->GetCount());
  const std::int32_t nameI =
      name != nullptr && name[0] != '\0' ? ElementNameIndex(name, std::max(step, 1)) : -1;
  MoveEach(elements, *surfaces, growth, nameI);
  delete surfaces;
  DropElemTree();
}

void Nurbs::MoveSurfacesInto(Container<Element>& target, Container<Surface>& from) {
  target.Reserve(std::int64_t{target.GetCount()} + from.GetCount());
  MoveEach(target, from, 1, -1);
  from.Clear();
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
