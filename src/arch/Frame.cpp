/*
 * Gathers the edges of one window opening and traces its outline on the wall. The wall segment,
 * wall edge and owner must be set before SetEdges, which reads them to decide whether and where to
 * trace.
 */
#include "arch/Frame.h"

#include "arch/FramesNurbs.h"
#include "base/Sort.h"
#include "cell/FwdRevEtp.h"
#include "model/EdgeKeys.h"

// The loops are not copied because they point into the source's own edge list and plane.
Frame::Frame(FramesNurbs* newOwner, const Frame& source)
    : bottom(source.bottom),
      top(source.top),
      wallEdge(source.wallEdge),
      owner(newOwner),
      plane(source.plane) {
  if (const Seg3<double>* s = source.wallSeg.Get()) wallSeg.Set(s->Clone());
  for (const EdgTopo& e : source.edges) edges.Add(e, source.edges.GetCount());
  for (const Seg3<double>* s : source.outline) {
    Seg3<double>* copy = s != nullptr ? s->Clone() : nullptr;
    if (!outline.Add(copy, source.outline.GetCount())) delete copy;
  }
}

Frame::~Frame() {
  // The loops read the edge list and the plane: they go first.
  loops.Clear();
  sillChains.Clear();
  outline.Clear();
  wallSeg.Clear();
}

void Frame::SetEdges(const Nurbs& walls2d, const DynamicArray<EdgTopo>& list) {
  for (const EdgTopo& e : list) edges.Add(e, list.GetCount());
  // The upper bound is inclusive, so an empty list gives the empty range 0 to -1.
  SortRange(edges.GetItems(), 0, edges.GetCount() - 1);
  const Seg3<double>* s = wallSeg.Get();
  if (s != nullptr && s->GetPointCount() == 2) BuildOutline(walls2d);
}

void Frame::BuildOutline(const Nurbs& walls2d) {
  if (owner == nullptr || !plane.Init(walls2d, wallEdge)) return;
  auto* set = new PlanarLoops<CSys<double>>(owner, &edges, &plane);
  loops.Set(set);
  set->BuildGraph();
  set->TraceLoops(kTraceDropSpikes);
  set->Classify();
  set->MarkTangentCorners();
  // Anything but exactly one such loop leaves the outline empty, though the traced loops are kept.
  if (set->other.GetCount() != 1) return;
  const std::int32_t li = set->other[0];
  const Loop* loop = li >= 0 && li < set->loops.GetCount() ? set->loops[li] : nullptr;
  if (loop == nullptr) return;
  for (const LoopBranch& b : loop->branches) {
    const FwdRevEtp at(b.edge, b.reversed);
    if (!ModelHoldsEdge(*owner, at.edge.elemI, at.edge.loopI, at.edge.edgI)) continue;
    Seg3<double>* seg = owner->elements[at.edge.elemI]->NewEdgeSeg(at.edge);
    if (seg == nullptr) continue;
    // A branch walked against its edge is turned, so that the stored segments follow the loop's
    // direction.
    if (at.Reversed()) seg->Reverse();
    if (!outline.Add(seg, loop->branches.GetCount())) delete seg;
  }
}
