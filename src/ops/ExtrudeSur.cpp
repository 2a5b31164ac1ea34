/*
 * Builds a prism from one face: a base and a top are cloned, moved along the normal and numbered,
 * then their matching edges are joined by ruled walls. The base is built even when unwanted, since
 * the walls take their edges from it.
 */
#include "ops/ExtrudeSur.h"

#include "element/Element.h"
#include "element/Surface.h"
#include "geom/PRef.h"
#include "model/RuledSurface.h"

void ExtrudeSur::Extrude(Nurbs* model, NewPntCnt& counter, bool keepBase) {
  if (surface == nullptr) return;
  const std::int32_t type = surface->GetTypeId();
  if (type < 2 || type > 5) return;
  Vec3<double> n{0, 0, 0};
  static_cast<const Surface*>(surface)->GetNormal(n);
  // Sizes the output: a face with 4 edges yields at most 6 elements, 4 walls, the top and the
  // base.
  std::int32_t edges = 0;
  for (std::int32_t l = 0; l < surface->LoopCount(); ++l) edges += surface->EdgeCount(l);
  Element* base = surface->Clone(model);
  if (base == nullptr) return;
  if (StartOffset() != 0)
    ForEachPointRefOnce(*base, [&](PRef<double>& r) { r.SetPosAlso(StartPoint(n, r.Pos())); });
  base->NumberPoints(counter);
  base->Update();
  const double depth = Depth();
  if (depth != 0) {
    Element* top = surface->Clone(model);
    if (top != nullptr) {
      ForEachPointRefOnce(*top, [&](PRef<double>& r) {
        r.Unlink();
        // EndPoint receives the original face position, not the shifted start.
        r.SetPosAlso(EndPoint(n, r.Pos()));
      });
      top->NumberPoints(counter);
      top->Update();
      out.Add(top, edges + 2);
      const std::int32_t flip = depth > 0 ? 1 : 0;
      for (std::int32_t l = 0; l < base->LoopCount(); ++l) {
        for (std::int32_t e = 0; e < base->EdgeCount(l); ++e) {
          const EdgTopo edge{0, l, e};
          Seg3<double>* a = base->NewEdgeSeg(edge);
          Seg3<double>* b = top->NewEdgeSeg(edge);
          if (a != nullptr && b != nullptr) {
            if (Surface* wall = NewRuledSurface(model, *a, *b, &flip)) out.Add(wall, edges + 2);
          }
          delete a;
          delete b;
        }
      }
      // Reversal waits until the walls are made, because they pair base and top edges by equal
      // loop and edge numbers.
      if (depth < 0) static_cast<Surface*>(top)->Reverse();
    }
  }
  if (keepBase) {
    if (depth > 0) static_cast<Surface*>(base)->Reverse();
    out.Add(base, edges + 2);
  } else {
    delete base;
  }
}
