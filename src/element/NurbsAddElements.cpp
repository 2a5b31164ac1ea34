// Adding what a builder made to a model: mapped into the model's frame,
// numbered, then made model points in one remap.
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Remap.h"

namespace {

// With both frames given, the element is mapped by from first and by into second, and the flag
// passed to FromCSys is true on the last mapping alone. Numbering follows the mapping.
void MapAndNumber(Element& e, NewPntCnt& counter, const CSys<double>* from,
                  const CSys<double>* into) {
  if (from != nullptr) e.FromCSys(*from, into == nullptr);
  if (into != nullptr) e.FromCSys(*into, true);
  e.NumberPoints(counter);
}

}  // namespace

Interval Nurbs::AddElements(NewPntCnt& counter, Container<Element>& added,
                            const CSys<double>* from, const CSys<double>* into) {
  const std::int32_t first = elements.GetCount();
  CSys<double> map;
  if (into != nullptr && !IntoFrame(*into, map)) return {first, 0};
  const CSys<double>* toTarget = into != nullptr ? &map : nullptr;
  for (std::int32_t i = 0; i < added.GetCount(); ++i) {
    Element* e = added[i];
    if (e == nullptr) continue;
    MapAndNumber(*e, counter, from, toTarget);
    if (!elements.Add(e, added.GetCount())) continue;
    // The slot is emptied after the add has succeeded, so an element that could not be added still
    // belongs to the container.
    added.Take(i);
  }
  const std::int32_t count = elements.GetCount() - first;
  if (count == 0) return {first, 0};
  bounds.Invalidate();
  DropElemTree();
  Remap remap(&points, nullptr);
  // The remap starts at first: a model of 10 elements that gains 3 has elements 10 to 12 remapped
  // and answers {10, 3}.
  remap.Apply(elements, first, nullptr, 0, Remap::kRenumberTemporaries);
  return {first, count};
}

std::int32_t Nurbs::AddCurve(NewPntCnt& counter, NurbsCurve* curve, const CSys<double>* from,
                             const CSys<double>* into) {
  if (curve == nullptr) return -1;
  Container<Element> one;
  if (!one.Add(curve, 1)) {
    delete curve;
    return -1;
  }
  // The local container holds the curve meanwhile, so a curve that is not moved into the model
  // goes with it.
  const Interval added = AddElements(counter, one, from, into);
  return added.count == 1 ? added.first : -1;
}
