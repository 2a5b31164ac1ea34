// Copying elements between models, and the element-name list.
#include <cstring>

#include "base/SMBuff.h"
#include "cell/GridPntTopo.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Remap.h"

namespace {

// Every reference with a model point takes kind (the remap then adds that
// point of the source: 0 as it is, 2 at the reference's own position).
void SetRefKinds(Element& e, std::int32_t elemI, std::int32_t kind) {
  GridPntTopo at;
  at.elemI = elemI;
  // The walk reads the starting position before it steps, hence the do loop. References with a
  // negative index name no model point and keep their kind.
  do {
    PRefPair<PRef<double>> pair = e.GetPointRefsMut(at);
    if (pair.ref != nullptr && pair.ref->index >= 0) pair.ref->kind = kind;
    if (pair.twin != nullptr && pair.twin != pair.ref && pair.twin->index >= 0)
      pair.twin->kind = kind;
  } while (e.NextPoint(at));
}

bool SameText(const DynamicString<char>* a, const DynamicString<char>* b) {
  // A missing name and an empty one count as the same text, and neither equals a name with text.
  // The comparison of characters is reached with two non-empty names, so neither pointer is null
  // there.
  const bool emptyA = a == nullptr || a->GetCount() == 0;
  const bool emptyB = b == nullptr || b->GetCount() == 0;
  if (emptyA || emptyB) return emptyA && emptyB;
  return std::strcmp(a->GetText(), b->GetText()) == 0;
}

// Merges source's names into target's; map[i] is the target entry of source
// entry i. False when the lists already agree entry by entry afterwards.
bool MergeNames(StringList& target, const StringList& source, DynamicArray<std::int32_t>& map) {
  if (!map.SetCount(source.GetCount())) return false;
  for (std::int32_t i = 0; i < source.GetCount(); ++i) {
    map[i] = -1;
    // The first equal entry wins, so duplicate source names share one target entry. With target
    // {A, B} and source {B, C}, B maps to 1, C is appended and maps to 2, and the target ends as
    // {A, B, C}.
    for (std::int32_t j = 0; j < target.GetCount(); ++j) {
      if (SameText(target[j], source[i])) {
        map[i] = j;
        break;
      }
    }
    if (map[i] >= 0) continue;
    auto* copy = source[i] != nullptr ? new DynamicString<char>(*source[i]) : nullptr;
    if (!target.Append(copy)) {
      delete copy;
      continue;
    }
    map[i] = target.GetCount() - 1;
  }
  // True tells the caller to translate its indices through map. When both lists have the same
  // length and equal text at each position, a source index already means the same name in the
  // target and can stay.
  if (target.GetCount() != source.GetCount()) return true;
  for (std::int32_t i = 0; i < source.GetCount(); ++i)
    if (!SameText(target[i], source[i])) return true;
  return false;
}

}  // namespace

Interval Nurbs::AddCopiesOfElements(const Nurbs& source, const DynamicArray<std::int32_t>* list,
                                    const CSys<double>* frame) {
  const std::int32_t first = elements.GetCount();
  const std::int32_t n = list != nullptr ? list->GetCount() : source.elements.GetCount();
  for (std::int32_t k = 0; k < n; ++k) {
    // A list may repeat an index, and each mention gives a copy of its own: with 5 elements here,
    // the list {2, 9, 2} on a source of 3 appends element 2 twice, skips 9 and answers {5, 2}.
    const std::int32_t i = list != nullptr ? (*list)[k] : k;
    if (i < 0 || i >= source.elements.GetCount() || source.elements[i] == nullptr) continue;
    const Element& src = *source.elements[i];
    Element* copy = frame != nullptr ? src.NewTransformed(this, *frame, 1) : src.Clone(this);
    if (copy == nullptr) continue;
    // This must come before the remap, which reads the kinds. A transformed copy carries mapped
    // positions, so its points are taken from the references (2); a plain clone takes the source
    // points as they are (0). The current count is the index the copy gets once it is added.
    SetRefKinds(*copy, elements.GetCount(), frame != nullptr ? 2 : 0);
    if (frame != nullptr) copy->Update();
    if (!elements.Add(copy, n)) {
      delete copy;
      continue;
    }
  }
  const std::int32_t added = elements.GetCount() - first;
  if (added == 0) return {first, 0};
  bounds.Invalidate();
  DropElemTree();
  // Up to here the copies still index the source's points. One remap over all new elements, from
  // first on, brings them onto this model's table.
  Remap remap(&points, &source.points, 0, nullptr);
  remap.Apply(elements, first, nullptr, 0, 0);
  if (uvMapNames.GetCount() == 0 && source.uvMapNames.GetCount() > 0)
    uvMapNames.AppendCopies(source.uvMapNames);
  // Copying the whole list into an empty one keeps every index valid, so the elements need no
  // change. Otherwise the names are merged and material indices may shift.
  if (materialNames.GetCount() == 0) {
    materialNames.AppendCopies(source.materialNames);
  } else if (source.materialNames.GetCount() > 0) {
    static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
    SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
    DynamicArray<std::int32_t>& map = hold->buffer;
    if (MergeNames(materialNames, source.materialNames, map)) {
      // The loop starts at first because map translates source indices; the elements held before
      // already use this model's. A negative matI names no material and stays.
      for (std::int32_t i = first; i < elements.GetCount(); ++i) {
        Element* e = elements[i];
        if (e != nullptr && e->matI >= 0 && e->matI < map.GetCount()) e->matI = map[e->matI];
      }
    }
  }
  return {first, added};
}

Nurbs* Nurbs::TransformedCopy(const Nurbs& source, const CSys<double>& frame,
                              bool withoutFreePoints) {
  auto* copy = new Nurbs;
  // The null list takes every element of source, and passing the frame makes the copies
  // transformed ones with points at their mapped positions.
  copy->AddCopiesOfElements(source, nullptr, &frame);
  // A source without elements still lends its names.
  if (copy->uvMapNames.GetCount() == 0) copy->uvMapNames.AppendCopies(source.uvMapNames);
  if (copy->materialNames.GetCount() == 0) copy->materialNames.AppendCopies(source.materialNames);
  if (!withoutFreePoints) copy->AppendFreePoints(source, frame);
  return copy;
}

void Nurbs::AppendFreePoints(const Nurbs& source, const CSys<double>& frame) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& used = hold->buffer;
  const std::int32_t n = source.points.points.GetCount();
  if (!used.SetCount(n)) return;
  // The scratch buffer is reused between calls on the same thread, so marks of an earlier call
  // have to be cleared before the walk.
  for (std::uint8_t& u : used) u = 0;
  for (const Element* e : source.elements) {
    if (e == nullptr) continue;
    GridPntTopo at;
    do {
      const PRefPair<const PRef<double>> refs = e->GetPointRefs(at);
      // Both references of a pair count as use, or a point named by the twin alone would be
      // appended as a free one.
      for (const PRef<double>* r : {refs.ref, refs.twin})
        if (r != nullptr && r->index >= 0 && r->index < n) used[r->index] = 1;
    } while (e->NextPoint(at));
  }
  // With 4 source points of which elements use 0 and 2, points 1 and 3 are appended in that order,
  // with origins 1 and 3.
  for (std::int32_t i = 0; i < n; ++i) {
    if (used[i] != 0) continue;
    const Pnt<double>& sp = source.points.points[i];
    const Vec3<double> w = frame.ToGlobal(Vec3<double>{sp.x, sp.y, sp.z});
    if (!points.points.Add(Pnt<double>{w.x, w.y, w.z, 4, i, -1, 0, -1, 0})) return;
  }
  bounds.Invalidate();
}

void Nurbs::AppendPointCopies(const Nurbs& source, const DynamicArray<std::int32_t>* list,
                              const CSys<double>* transform) {
  const std::int32_t n = source.points.GetCount();
  const std::int32_t count = list != nullptr ? list->GetCount() : n;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t i = list != nullptr ? (*list)[k] : k;
    // A listed index outside the source's table is skipped, while a repeated one adds a further
    // point each time, since nothing here looks for duplicates.
    if (i < 0 || i >= n) continue;
    const Pnt<double>& sp = source.points.points[i];
    Vec3<double> p{sp.x, sp.y, sp.z};
    if (transform != nullptr) p = transform->ToGlobal(p);
    if (!points.points.Add(Pnt<double>::New(p.x, p.y, p.z))) break;
  }
  bounds.Invalidate();
  DropElemTree();
  if (uvMapNames.GetCount() == 0 && source.uvMapNames.GetCount() > 0)
    uvMapNames.AppendCopies(source.uvMapNames);
}

std::int32_t Nurbs::ElementNameIndex(const char* name, std::int32_t growth) {
  const bool named = name != nullptr && name[0] != '\0';
  for (std::int32_t i = 0; i < elementNames.GetCount(); ++i) {
    const DynamicString<char>* s = elementNames[i];
    const bool empty = s == nullptr || s->GetCount() == 0;
    // A null name and an empty one both look for the first entry without text. In a list {"a",
    // empty}, null answers 1, "a" answers 0, and "b" is appended and answers 2.
    if (named ? !empty && std::strcmp(s->GetText(), name) == 0 : empty) return i;
  }
  auto* s = new DynamicString<char>;
  if (named) s->Set(name);
  if (!elementNames.Add(s, growth)) {
    delete s;
    return -1;
  }
  return elementNames.GetCount() - 1;
}

void Nurbs::CollectElemEdgTopo(DynamicArray<EdgTopo>& out, const std::int32_t* mask,
                               const DynamicArray<std::int32_t>& elementIndexes) const {
  // The sizing pass and the appending pass share this test, so both take the same elements: index
  // in range, entry not null, kind bit allowed by the mask.
  auto takes = [&](std::int32_t i) -> const Element* {
    const Element* e = i >= 0 && i < elements.GetCount() ? elements[i] : nullptr;
    if (e == nullptr) return nullptr;
    if (mask != nullptr && (e->GetKindBit() & static_cast<std::uint32_t>(*mask)) == 0)
      return nullptr;
    return e;
  };
  // The sum is 64-bit so that many edges cannot overflow it before it is compared with INT32_MAX.
  std::int64_t room = out.GetCount();
  for (std::int32_t i : elementIndexes) {
    const Element* e = takes(i);
    if (e == nullptr) continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      if (e->EdgeCount(l) > 0) room += e->EdgeCount(l);
  }
  const std::int32_t had = out.GetCount();
  // Raising the count and setting it back makes the room while leaving the old entries in place.
  // With 3 edges held and elements of 4 and 5 edges listed, the count goes to 12 and back to 3
  // before the appends.
  if (room <= INT32_MAX && out.SetCount(static_cast<std::int32_t>(room))) out.SetCount(had);
  for (std::int32_t i : elementIndexes)
    if (takes(i) != nullptr) AppendElementEdges(out, i, 0);
}

Nurbs* Nurbs::FlattenToAxis(std::int32_t toAxis, double toLevel) {
  if (toAxis < 0 || toAxis > 5) return nullptr;
  axis = toAxis;
  level = toLevel;
  // Axes 0 to 2 and 3 to 5 name the same coordinates in turn: axis 5 gives 5 % 3 = 2, so z is set.
  const int c = toAxis % 3;
  for (Pnt<double>& p : points.points) (c == 0 ? p.x : c == 1 ? p.y : p.z) = toLevel;
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    Element* e = elements[i];
    if (e == nullptr) continue;
    // References keep a copy of their model point's position, and freeform
    // surfaces hold control points of their own: both follow.
    GridPntTopo at;
    at.elemI = i;
    do {
      PRefPair<PRef<double>> pair = e->GetPointRefsMut(at);
      // No index test here, unlike in SetRefKinds: references without a model point must be
      // flattened as well. Update follows once all references of the element have moved.
      if (pair.ref != nullptr) pair.ref->SetCoord(c, toLevel);
      if (pair.twin != nullptr && pair.twin != pair.ref) pair.twin->SetCoord(c, toLevel);
    } while (e->NextPoint(at));
    e->Update();
  }
  // A valid box gets both its ends on the plane, so its extent along that coordinate is zero. An
  // invalid box is left for a later bounds update.
  if (bounds.IsValid()) {
    (c == 0 ? bounds.min.x : c == 1 ? bounds.min.y : bounds.min.z) = toLevel;
    (c == 0 ? bounds.max.x : c == 1 ? bounds.max.y : bounds.max.z) = toLevel;
  }
  DropElemTree();
  return this;
}

Interval ExtractEdgeCurves(Nurbs& target, const Nurbs& source, const DynamicArray<EdgTopo>& edges,
                           const CSys<double>* transform) {
  const std::int32_t first = target.elements.GetCount();
  // Attributes are brought into 0 .. 1101, negative ones included.
  constexpr std::int32_t kAttrRange = 1102;
  for (const EdgTopo& edge : edges) {
    // The element index is checked before the element is read, and the loop index before EdgeCount
    // is asked for that loop.
    if (edge.elemI < 0 || edge.elemI >= source.elements.GetCount()) continue;
    const Element* from = source.elements[edge.elemI];
    if (from == nullptr || edge.loopI < 0 || edge.loopI >= from->LoopCount() || edge.edgI < 0 ||
        edge.edgI >= from->EdgeCount(edge.loopI))
      continue;
    Element::Seg* seg = from->NewEdgeSeg(edge);
    if (seg == nullptr) continue;
    for (std::int32_t q = 0; q < seg->GetPointCount(); ++q) {
      PRef<double>* r = seg->GetPointRef(q);
      // Kind 2 makes the remap place the new point at the reference's own position, so the
      // transform applied to the segment next carries over to the target's points.
      if (r != nullptr && r->index >= 0) r->kind = 2;
    }
    if (transform != nullptr) seg->Transform(*transform);
    auto* curve = new NurbsCurve(&target);
    if (curve->AppendSegment(seg, 1) < 0) {
      delete curve;
      continue;
    }
    curve->closed = from->IsEdgeClosed(edge);
    curve->box = seg->box;
    curve->matI = -1;
    // The remainder in C++ keeps the sign of the dividend, so the range is added and the remainder
    // taken again: -1 gives -1, then 1101, and stays 1101; 1102 gives 0.
    curve->attr = static_cast<std::int32_t>(((std::int64_t{from->attr} % kAttrRange) + kAttrRange) %
                                            kAttrRange);
    if (!target.elements.Add(curve, edges.GetCount())) delete curve;
  }
  const std::int32_t added = target.elements.GetCount() - first;
  if (added == 0) return {first, 0};
  target.bounds.Invalidate();
  target.DropElemTree();
  Remap remap(&target.points, &source.points, 0, nullptr);
  // The new curves still index the source's points until this remap, so it has to run before the
  // target is used.
  remap.Apply(target.elements, first, &source.elements, 0, 0);
  if (target.uvMapNames.GetCount() == 0) target.uvMapNames.AppendCopies(source.uvMapNames);
  return {first, added};
}
