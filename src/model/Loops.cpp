/*
 * Turns model edges into a graph of branches and walks it into loops. BuildGraph adds a branch for
 * each usable edge, then writes the branch numbers into the incidence map, and only then collects
 * the ends at each point, since collecting reads the finished map. TraceLoops starts walks at ends
 * not yet used and adds closed branches as loops of their own. Classify sorts loop indices into
 * three lists, so it must follow TraceLoops, and Destroy empties everything again.
 */
#include "model/Loops.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "geom/CSys.h"
#include "geom/Seg3.h"

namespace {

// This edge's entry at control point pntI under the point, or -1.
std::int32_t FindTopo(const Nurbs& m, std::int32_t point, const EdgTopo& edge, std::int32_t pntI) {
  return m.points.FindTopoEntry(point, EdgePointTopo(edge, pntI));
}

// The edge becomes a branch when some control point after the first names
// another model point (or the first names none).
bool IsUsable(const Seg3<double>& s) {
  const int n = s.GetPointCount();
  if (n < 2) return false;
  const PRef<double>* a = s.GetPoint(0);
  if (a == nullptr) return false;
  if (a->index < 0) return true;
  for (int i = 1; i < n; ++i) {
    const PRef<double>* b = s.GetPoint(i);
    if (b != nullptr && (b->kind != a->kind || b->index != a->index)) return true;
  }
  return false;
}

}  // namespace

// Checks element, loop and edge numbers in that order, because each count is read through the one
// before it.
template <class Plane>
const Seg3<double>* Loops<Plane>::EdgeSegment(const EdgTopo& edge) const {
  if (edge.elemI < 0 || edge.elemI >= model->elements.GetCount()) return nullptr;
  const Element* e = model->elements[edge.elemI];
  if (e == nullptr || edge.loopI < 0 || edge.loopI >= e->LoopCount()) return nullptr;
  if (edge.edgI < 0 || edge.edgI >= e->EdgeCount(edge.loopI)) return nullptr;
  return e->GetEdgeSeg(edge);
}

template <class Plane>
void Loops<Plane>::AddBranch(const EdgTopo& edge, DynamicArray<std::int32_t>& map) {
  const Seg3<double>* s = EdgeSegment(edge);
  if (s == nullptr || !IsUsable(*s)) return;
  // The index is the branch's coming position in the list. A closed edge keeps -1 for its points
  // and entries, so it gets no ends in the graph and TraceLoops handles it apart.
  SrcBranch b{
      {branches.GetCount(), edge, 0, s->IsClosed() || s->IsPeriodic(), -1, -1, -1, -1}, 0, -1};
  if (!b.closed) {
    const int n = s->GetPointCount();
    b.startPoint = s->GetPointIndex(0);
    b.startTopo = FindTopo(*model, b.startPoint, edge, 0);
    b.endPoint = s->GetPointIndex(n - 1);
    b.endTopo = FindTopo(*model, b.endPoint, edge, n - 1);
    // Resets only what this branch's points touch, because neither map nor intervals is cleared as
    // a whole. The resets would wipe numbers already written, so BuildGraph fills map in a later
    // pass.
    for (std::int32_t p : {b.startPoint, b.endPoint}) {
      const Interval run = model->points.TopoRun(p);
      for (std::int32_t i = run.first; i < run.first + run.count; ++i) map[i] = -1;
      if (p >= 0 && p < intervals.GetCount()) intervals[p] = {-1, 0};
    }
  }
  branches.Add(b, edgeCount);
}

template <class Plane>
void Loops<Plane>::BuildGraph() {
  if (model == nullptr) return;
  std::int64_t total = 0;
  if (edges != nullptr) {
    total = edges->GetCount();
  } else {
    for (const Element* e : model->elements) {
      if (e == nullptr) continue;
      for (std::int32_t l = 0; l < e->LoopCount(); ++l)
        if (e->EdgeCount(l) > 0) total += e->EdgeCount(l);
    }
  }
  // Each edge has two ends counted in 32 bits: 1073741823 edges give 2147483646 and pass, one more
  // gives 2147483648 and is refused.
  if (total <= 0 || 2 * total > INT32_MAX) return;
  edgeCount = static_cast<std::int32_t>(total);

  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = scratch->Take();
  DynamicArray<std::int32_t>& map = hold->buffer;
  if (!map.SetCount(model->points.topo.GetCount()) ||
      !intervals.SetCount(model->points.points.GetCount()))
    return;
  // Sized to the most they can need, one branch and two ends per edge, then emptied for the Adds.
  if (branches.SetCount(edgeCount)) branches.SetCount(0);
  if (ends.SetCount(2 * edgeCount)) ends.SetCount(0);

  if (edges != nullptr) {
    for (const EdgTopo& edge : *edges) AddBranch(edge, map);
  } else {
    for (std::int32_t i = 0; i < model->elements.GetCount(); ++i) {
      const Element* e = model->elements[i];
      if (e == nullptr) continue;
      EdgTopo edge{i, 0, 0};
      while (edge.loopI < e->LoopCount() && e->EdgeCount(edge.loopI) <= 0) ++edge.loopI;
      // Leading loops without edges have been stepped over; an element with none left has no first
      // edge to hand on.
      if (edge.loopI >= e->LoopCount()) continue;
      do {
        AddBranch(edge, map);
      } while (e->NextEdge(edge));
    }
  }
  for (const SrcBranch& b : branches) {
    if (b.startPoint >= 0 && b.startTopo >= 0) map[b.startTopo] = b.index;
    if (b.endPoint >= 0 && b.endTopo >= 0) map[b.endTopo] = b.index;
  }
  for (const SrcBranch& b : branches) {
    for (std::int32_t p : {b.startPoint, b.endPoint}) {
      const std::int32_t topo = p == b.startPoint ? b.startTopo : b.endTopo;
      // Several branches can share a point; a run already collected is kept, so its ends enter the
      // list once.
      if (p < 0 || topo < 0 || intervals[p].count != 0) continue;
      intervals[p] = CollectBranches(ends, map, p);
    }
  }
}

template <class Plane>
void Loops<Plane>::TraceLoops(std::int32_t mode) {
  if (edgeCount < 1) return;
  const std::int32_t step = 2 * edgeCount;
  for (std::int32_t i = 0; i < ends.GetCount(); ++i) {
    if (ends[i].used) continue;
    Loop* loop = NewLoop();
    if (loop == nullptr) return;
    if (!loop->Trace(branches, intervals, ends, i)) {
      delete loop;
      continue;
    }
    switch (mode) {
      case kTraceDropSpikes:
        loop->CheckLoopPoints();
        break;
      case kTraceFoldChains:
        loop->FoldOpenChain();
        break;
      case kTraceMarkSpikes:
        loop->MarkSpikes();
        break;
      default:
        break;
    }
    if (!loops.Add(loop, step)) delete loop;
  }
  // Closed branches have no ends, so the walk above cannot reach them; they give one loop per
  // direction instead.
  for (const SrcBranch& b : branches) {
    if (!b.closed) continue;
    for (bool reverse : {false, true}) {
      Loop* loop = NewLoop();
      if (loop == nullptr) return;
      loop->InitFromClosedBranch(b, reverse);
      if (!loops.Add(loop, step)) delete loop;
    }
  }
}

template <class Plane>
void Loops<Plane>::Classify() {
  const std::int32_t n = loops.GetCount();
  for (DynamicArray<std::int32_t>* list : {&flagged, &counterClockwise, &other}) {
    list->Clear();
    if (list->SetCount(n)) list->SetCount(0);
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const Loop* l = loops[i];
    if (l == nullptr) continue;
    // Openness is tested before kind, so an open loop lands in flagged even when its kind says
    // counter-clockwise.
    if (l->open)
      flagged.Add(i);
    else if (l->kind == kLoopCounterClockwise)
      counterClockwise.Add(i);
    else
      other.Add(i);
  }
}

template <class Plane>
void Loops<Plane>::Destroy() {
  flagged.Clear();
  counterClockwise.Clear();
  other.Clear();
  loops.Clear();
  ends.Clear();
  branches.Clear();
  intervals.Clear();
  edgeCount = 0;
}

// Instantiates the members defined here for both planes; the header declares these instantiations
// extern, so its users link against them.
template class Loops<CSys<double>>;
template class Loops<AxisPlane>;
