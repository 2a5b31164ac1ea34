/*
 * Spans surfaces between pairs of segments with equal point counts: lines become a Quad, curves a
 * two-column grid. NewRuledSurface checks and orders the pair, then picks the rational or the
 * plain maker, which share one template. The edge functions fetch the same edge from neighbouring
 * elements and pass each pair to NewRuledSurface.
 */
#include "model/RuledSurface.h"

#include "element/Quad.h"
#include "geom/Seg3.h"
#include "surface/BezierSurface.h"
#include "surface/NurbsSurface.h"

namespace {

// The one maker of both grid kinds: a two-column grid between the
// segments' control points. S is the surface kind, its grid entries
// assigned from the segments' references (weights travel with weighted
// entries).
template <class S>
S* NewRuledGrid(Nurbs* owner, const Seg3<double>& uSeg, const Seg3<double>& second, double v0,
                double v1) {
  const int n = uSeg.GetPointCount();
  // Row i pairs point i of both segments, so three points against four give null before anything
  // is allocated.
  if (n < 2 || second.GetPointCount() != n) return nullptr;
  auto* s = new S(owner);
  if (!s->grid.SetSize(n, 2)) {
    delete s;
    return nullptr;
  }
  for (int i = 0; i < n; ++i) {
    s->grid(i, 0).CopyFrom(*uSeg.GetPoint(i));
    s->grid(i, 1).CopyFrom(*second.GetPoint(i));
  }
  // The U knots come from uSeg alone, so the order of the arguments decides the parametrization.
  uSeg.GetKnotVector(s->knotU);
  s->knotV.SetBezier(1, v0, v1);
  // Reads the grid, so it must follow the loop that fills it.
  s->UpdateBox();
  return s;
}

}  // namespace

BezierSurface* NewRuledBezierSurface(Nurbs* owner, const Seg3<double>& uSeg,
                                     const Seg3<double>& second, double v0, double v1) {
  return NewRuledGrid<BezierSurface>(owner, uSeg, second, v0, v1);
}

NurbsSurface* NewRuledNurbsSurface(Nurbs* owner, const Seg3<double>& uSeg,
                                   const Seg3<double>& second, double v0, double v1) {
  return NewRuledGrid<NurbsSurface>(owner, uSeg, second, v0, v1);
}

Surface* NewRuledSurface(Nurbs* owner, const Seg3<double>& first, const Seg3<double>& second,
                         const std::int32_t* flip) {
  const int n = first.GetPointCount();
  if (first.GetKind() != second.GetKind() || second.GetPointCount() != n || n < 2) return nullptr;
  const bool flipped = flip != nullptr && *flip != 0;
  if (n == 2) {
    const PRef<double>& a0 = *first.GetPoint(0);
    const PRef<double>& a1 = *first.GetPoint(1);
    const PRef<double>& b0 = *second.GetPoint(0);
    const PRef<double>& b1 = *second.GetPoint(1);
    // Both orders trace the same outline in opposite directions, which turns the side the Quad
    // faces.
    return flipped ? new Quad(owner, b1, b0, a0, a1) : new Quad(owner, b0, b1, a1, a0);
  }
  const Seg3<double>& a = flipped ? second : first;
  const Seg3<double>& b = flipped ? first : second;
  // One rational segment is enough to need the weighted grid.
  if (a.IsRational() || b.IsRational()) return NewRuledNurbsSurface(owner, a, b, 0, 1);
  return NewRuledBezierSurface(owner, a, b, 0, 1);
}

void AppendRuledSurfacesAlongEdge(Container<Surface>& out, std::int32_t step, Nurbs* owner,
                                  const Container<Element>& elements, const EdgTopo& edge,
                                  bool closed) {
  const std::int32_t m = elements.GetCount();
  const std::int32_t count = closed ? m : m - 1;
  // The winding is read from element 0, so an empty slot there appends nothing at all, while a
  // later gap costs only the pairs that touch it.
  if (count <= 0 || elements[0] == nullptr) return;
  const std::int32_t winding = elements[0]->GetWinding();
  const std::int32_t flip = edge.loopI == 0 ? winding : (winding == 0 ? 1 : 0);
  for (std::int32_t i = 0; i < count; ++i) {
    const Element* e0 = elements[i];
    // The remainder matters only when closed: with four elements, i = 3 pairs element 3 with
    // element 0.
    const Element* e1 = elements[(i + 1) % m];
    const Seg3<double>* s0 = e0 != nullptr ? e0->GetEdgeSeg(edge) : nullptr;
    const Seg3<double>* s1 = e1 != nullptr ? e1->GetEdgeSeg(edge) : nullptr;
    // A null result is still added below, which keeps the new entries in step with the pairs.
    Surface* s = s0 != nullptr && s1 != nullptr ? NewRuledSurface(owner, *s0, *s1, &flip) : nullptr;
    if (!out.Add(s, step)) delete s;
  }
}

Container<Surface>* NewRuledSurfacesAlongEdge(Nurbs* owner, const Container<Element>& elements,
                                              const EdgTopo& edge, bool closed) {
  auto* out = new Container<Surface>;
  AppendRuledSurfacesAlongEdge(*out, elements.GetCount(), owner, elements, edge, closed);
  return out;
}
