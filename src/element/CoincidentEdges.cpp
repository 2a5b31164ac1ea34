// Surface edges that run through the same model points as an edge of
// another surface, found through the incidence of the walk's first point.
#include "element/Nurbs.h"
#include "element/Surface.h"

bool Surface::FindCoincidentEdges(DynamicArray<SurfEtp>& out, const Container<Element>& elements,
                                  const SurfEtp& edge) const {
  out.Clear();
  const EdgTopo own{edge.elemI, edge.loopI, edge.edgI};
  if (nurbs == nullptr || IsEdgeCollapsed(own)) return false;
  const std::int32_t n = EdgePointCount(own);
  if (n < 2) return false;
  const bool backwards = edge.orient != -1 && HasWinding() && edge.orient != GetWinding();
  PntTopo start;
  start.elemI = edge.elemI;
  start.loopI = edge.loopI;
  start.edgI = edge.edgI;
  start.pntI = backwards ? n - 1 : 0;
  const std::int32_t c = GetPointIndex(start);
  const Points<double>& table = nurbs->points;
  const Interval run = table.TopoRun(c);
  if (run.count == 0) return false;
  for (std::int32_t k = 0; k < run.count; ++k) {
    const PntTopo& entry = table.topo[run.first + k];
    if (entry.elemI == edge.elemI || entry.elemI < 0 || entry.elemI >= elements.GetCount())
      continue;
    const Element* other = elements[entry.elemI];
    if (other == nullptr || other == this || (other->GetKindBit() & kSurfaceKindBits) == 0)
      continue;
    const EdgTopo candidate{entry.elemI, entry.loopI, entry.edgI};
    if (other->EdgePointCount(candidate) != n) continue;
    // The walk's first point opens the candidate (walked forwards) or ends
    // it (walked backwards).
    if (entry.pntI != 0 && entry.pntI != n - 1) continue;
    const bool forwards = entry.pntI == 0;
    PntTopo a = start;
    PntTopo b = entry;
    bool accepted = false;
    for (std::int32_t step = 0; step < n; ++step) {
      const bool onA = StepEdgePoint(a, backwards ? 1 : 0);
      const bool onB = other->StepEdgePoint(b, forwards ? 0 : 1);
      if (onA && onB) {
        const std::int32_t p = GetPointIndex(a);
        if (p < 0 || p != other->GetPointIndex(b)) break;
        continue;
      }
      // Both past their ends together: the same points all along.
      accepted = !onA && !onB;
      break;
    }
    if (!accepted) continue;
    const std::int32_t g = other->GetWinding();
    SurfEtp found;
    found.elemI = candidate.elemI;
    found.loopI = candidate.loopI;
    found.edgI = candidate.edgI;
    found.orient = forwards ? g : (g == 0 ? 1 : 0);
    out.Add(found, run.count);
  }
  return out.GetCount() > 0;
}
