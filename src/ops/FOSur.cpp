/*
 * Answers questions about one flat face: which lines cross an edge, which rebuilt segments came
 * from it, and how the rebuilt faces must be turned. FlatEdgeIndex makes one number of a loop and
 * edge pair, and CollectEdgeElements compares it with the source Id it reaches from a rebuilt
 * segment through producers. So facesMade, its two ranges and producers must be filled before that
 * method finds anything. Where an edge's side differs from the face's winding, the edge is walked
 * backwards.
 */
#include "ops/FOSur.h"

#include "element/FSur.h"
#include "geom/LSeg3.h"
#include "ops/OffsetCurNurbs.h"

FOSur::FOSur(const Surface& f, Container<ShaEdg<double>>* edges)
    : OSur<double>(f, edges), face(&f) {
  Surface::GetPlane(f, plane);
}

// Runs from the destructor too. producers holds bare pointers, so it is emptied before
// offsetLoops.
void FOSur::Destroy() {
  otherFaces.Clear();
  facesMade.Clear();
  edgePieces.Clear();
  producers.Clear();
  chains.Clear();
  offsetLoops.Clear();
  edgeLinks.Clear();
}

std::int32_t FOSur::FlatEdgeIndex(std::int32_t loopI, std::int32_t edgI) const {
  if (face == nullptr || loopI < 0 || loopI >= face->LoopCount() || edgI < 0 ||
      edgI >= face->EdgeCount(loopI))
    return -1;
  std::int32_t k = edgI;
  // Adds up the edges of the loops before this one: with loops of 5 and 3 edges, loop 1 edge 2
  // gives 5 + 2 = 7. A negative edge count adds nothing.
  for (std::int32_t l = 0; l < loopI; ++l) k += face->EdgeCount(l) > 0 ? face->EdgeCount(l) : 0;
  return k;
}

void FOSur::Draw(Vpt<double>& vpt) const {
  if (offsetLoops.Get() != nullptr) DrawIsoOffsets(*offsetLoops.Get(), vpt, nullptr);
}

Interval FOSur::CrossLines(Container<Seg>& out, const EdgSide& r, bool inwards) const {
  const Interval none{out.GetCount(), 0};
  if (FlatEdgeIndex(r.loopI, r.edgI) < 0) return none;
  const EdgTopo edge{r.elemI, r.loopI, r.edgI};
  const std::int32_t t = face->EdgePointCount(edge);
  const std::int32_t n = face->EdgeUniquePointCount(edge);
  if (t <= 0 || n <= 0) return none;
  Element::Vec normal{0, 0, 0};
  if (!face->GetNormal(normal)) return none;
  // Records are made for the flat kinds only.
  const FSur& flat = static_cast<const FSur&>(*face);
  const bool same = face->GetWinding() == r.side;
  const double diagonal = Length(face->box.max - face->box.min);
  for (std::int32_t i = 0; i < n; ++i) {
    PntTopo at;
    at.elemI = r.elemI;
    at.loopI = r.loopI;
    at.edgI = r.edgI;
    // The modulo matters on a closed edge, whose last point repeats the first. With t = 5 and n =
    // 4 the backward walk visits 0, 3, 2, 1; an open edge with t = n = 4 visits 3, 2, 1, 0.
    at.pntI = same ? i : (t - 1 - i) % n;
    Element::Vec p{0, 0, 0}, tangent{0, 0, 0};
    // One point without a direction cancels the whole edge: the lines appended so far are taken
    // off the end again, so the caller never gets a partial set.
    if (!flat.EdgeDirAtPoint(p, tangent, at)) {
      while (out.GetCount() > none.first) out.Remove(out.GetCount() - 1);
      return none;
    }
    if (!same) tangent = -tangent;
    // For sides and windings of 0 or 1 the tangent's flip and the swapped cross product cancel, so
    // both sides get the same direction. With normal z, tangent x and winding 0, either side gives
    // y.
    const Element::Vec d = Unit(r.side == 1 ? Cross(tangent, normal) : Cross(normal, tangent));
    const Element::Vec q = p + d * diagonal;
    out.Append(inwards ? new LSeg3<double>(q, p) : new LSeg3<double>(p, q));
  }
  return Interval{none.first, out.GetCount() - none.first};
}

Interval FOSur::IsosFromEdge(Container<Seg>& out, const EdgSide& edge, const Seg&) const {
  return CrossLines(out, edge, false);
}

Interval FOSur::IsosToEdge(Container<Seg>& out, const EdgSide& edge, const Seg&) const {
  return CrossLines(out, edge, true);
}

bool FOSur::CollectEdgeElements(Container<Seg>& segs, DynamicArray<EdgRail<double>>& rails,
                                const Container<Element>& elements, const EdgSide& r) const {
  const std::int32_t b = FlatEdgeIndex(r.loopI, r.edgI);
  auto find = [&](const Interval& range) {
    std::int32_t found = -1;
    // The check against the list's size also covers ranges left standing after Destroy has emptied
    // facesMade. If several faces match the loop, the last one wins.
    for (std::int32_t k = range.first; k >= 0 && k < range.first + range.count; ++k)
      if (k < facesMade.GetCount() && facesMade[k].loopI == r.loopI) found = k;
    return found;
  };
  std::int32_t k = find(firstRange);
  if (k < 0) k = find(secondRange);
  if (k < 0) return true;
  const std::int32_t ei = facesMade[k].elemI;
  if (ei < 0 || ei >= elements.GetCount() || elements[ei] == nullptr) return true;
  const Element& made = *elements[ei];
  const std::int32_t first = segs.GetCount();
  for (std::int32_t l = 0; l < made.LoopCount(); ++l) {
    for (std::int32_t e = 0; e < made.EdgeCount(l); ++e) {
      const EdgTopo at{ei, l, e};
      const Seg* s = made.GetEdgeSeg(at);
      if (s == nullptr || s->Id < 0 || s->Id >= producers.GetCount()) continue;
      const OSeg* p = producers[s->Id];
      if (p == nullptr || p->source.Get() == nullptr || p->offset.Get() == nullptr ||
          p->source.Get()->Id != b || p->offsetKind != OSeg::kComputed)
        continue;
      Seg* copy = s->Clone();
      if (copy == nullptr) continue;
      segs.Append(copy);
      EdgRail<double> rail;
      rail.segment = segs.GetCount() - 1;
      rail.element = ei;
      rail.loop = l;
      rail.edge = e;
      // Holds the side, not a yes or no: BuildRailPairSections compares it with the face's winding
      // to choose the direction of its walk.
      rail.reversed = r.side;
      rail.type = made.GetTypeId();
      rail.flat = 1;
      rails.Add(rail);
    }
  }
  const std::int32_t n = segs.GetCount() - first;
  if (n > 0 && face->GetWinding() != r.side) {
    for (std::int32_t i = 0; i < n / 2; ++i) {
      Seg* x = segs[first + i];
      segs[first + i] = segs[first + n - 1 - i];
      segs[first + n - 1 - i] = x;
    }
    for (std::int32_t i = 0; i < n; ++i) segs[first + i]->Reverse();
  }
  return true;
}

void FOSur::OrientPieces(Container<Element>& elements) {
  Element::Vec normal{0, 0, 0};
  if (face == nullptr || !face->GetNormal(normal)) return;
  auto orient = [&](std::int32_t i) {
    if (i < 0 || i >= elements.GetCount() || elements[i] == nullptr) return;
    Element* e = elements[i];
    const std::int32_t type = e->GetTypeId();
    // The type range guards the cast below; elements of other kinds stay as they are.
    if (type < kTypeTriangle || type > kTypeCurSurface) return;
    FSur::FaceToward(*static_cast<FSur*>(e), normal, true);
    e->Update();
  };
  for (const EIH& f : facesMade) orient(f.elemI);
  for (std::int32_t i : otherFaces) orient(i);
}
