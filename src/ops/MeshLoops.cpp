/*
 * Puts the branch ends at a mesh vertex in the order of the faces around it, then arranges and
 * classifies the loops traced through them. CollectVertexEdges lists the uses of a point and links
 * them into fans with the cursor helpers, and CollectBranches walks those fans to report the ends
 * found there. Classify drives the second half: GroupLoops fills placed and marks, the edge
 * lengths are summed, and MarkOuterLoops compares those lengths in placed order, so it depends on
 * both earlier steps.
 */
#include "ops/MeshLoops.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"

namespace {

// The cursor one point further along its element's boundary, kept within
// the cursor's loop (the boundary walk of a face would go on to its next
// loop). forward false walks back.
bool StepInLoop(const Element& e, PntTopo& at, bool forward) {
  const std::int32_t loop = at.loopI;
  const bool stayed = forward ? e.NextBoundaryPoint(at) : e.PrevBoundaryPoint(at);
  if (stayed && at.loopI == loop) return true;
  // A loop without edges has nowhere to wrap to. The cursor may already have moved when this
  // returns false, so the callers step a copy.
  if (loop < 0 || loop >= e.LoopCount() || e.EdgeCount(loop) <= 0) return false;
  at.loopI = loop;
  if (forward) {
    at.edgI = 0;
    at.pntI = 0;
  } else {
    at.edgI = e.EdgeCount(loop) - 1;
    const std::int32_t n = e.EdgePointCount(EdgTopo{at.elemI, loop, at.edgI});
    at.pntI = n > 0 ? n - 1 : 0;
  }
  return true;
}

// The model point one step from at along its loop, -1 when there is none.
std::int32_t NeighbourPoint(const Element& e, PntTopo at, bool forward) {
  return StepInLoop(e, at, forward) ? e.GetPointIndex(at) : -1;
}

bool SameCursor(const PntTopo& a, const PntTopo& b) {
  return a.loopI == b.loopI && a.edgI == b.edgI && a.pntI == b.pntI;
}

// Whether use e follows use b around the vertex v.
bool Follows(const Nurbs& model, const PtIPntTopo& b, const PtIPntTopo& e, std::int32_t v) {
  const Element* eb = model.elements[b.at.elemI];
  const Element* ee = model.elements[e.at.elemI];
  if (b.at.elemI == e.at.elemI) {
    PntTopo next = b.at;
    if (StepInLoop(*eb, next, true) && SameCursor(next, e.at)) return true;
  }
  // Across a shared edge: b leaves v towards the point at which e's edge
  // arrives (a joint repeats v, which leads nowhere).
  const std::int32_t after = NeighbourPoint(*eb, b.at, true);
  // Faces wound alike run along a shared edge in opposite directions. With v = 5, if b goes from 5
  // to 8 and e comes from 8 to 5, both sides give 8 and e follows b.
  return after >= 0 && after != v && after == NeighbourPoint(*ee, e.at, false);
}

}  // namespace

void MeshLoops::CollectVertexEdges(DynamicArray<PtIPntTopo>& scratch, const Points<double>& points,
                                   const Nurbs& model, std::int32_t v) {
  scratch.Clear();
  const Interval run = points.TopoRun(v);
  const std::int32_t ne = model.elements.GetCount();
  for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
    const PntTopo& at = points.topo[k];
    // Entries naming no held element cannot be walked.
    if (at.elemI < 0 || at.elemI >= ne || model.elements[at.elemI] == nullptr) continue;
    // Positions and incidence entries drift apart when an entry is skipped: from entries 10 to 12
    // with 11 dropped, uses 0 and 1 carry topoI 10 and 12.
    const std::int32_t self = scratch.GetCount();
    scratch.Add(PtIPntTopo{at, self, -1, -1, k});
  }
  const std::int32_t n = scratch.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = i + 1; j < n; ++j) {
      // Each pair is tried in both directions, and the first match fills a link for good, so a use
      // has at most one predecessor and one successor. The references stay valid because nothing
      // is added to scratch here.
      PtIPntTopo& b = scratch[i];
      PtIPntTopo& e = scratch[j];
      if (b.next < 0 && e.prev < 0 && Follows(model, b, e, v)) {
        b.next = j;
        e.prev = i;
      }
      if (e.next < 0 && b.prev < 0 && Follows(model, e, b, v)) {
        e.next = i;
        b.prev = j;
      }
    }
  }
}

Interval MeshLoops::CollectBranches(DynamicArray<BranchP>& ends,
                                    const DynamicArray<std::int32_t>& map,
                                    std::int32_t point) const {
  const std::int32_t first = ends.GetCount();
  static thread_local ThreadLocal<SMBuff<DynamicArray<PtIPntTopo>>> scratch;
  SSlave<SMBuff<DynamicArray<PtIPntTopo>>> hold = scratch->Take();
  DynamicArray<PtIPntTopo>& uses = hold->buffer;
  CollectVertexEdges(uses, model->points, *model, point);
  const std::int32_t n = uses.GetCount();
  auto visit = [&](const PtIPntTopo& u) {
    if (u.topoI < 0 || u.topoI >= map.GetCount()) return;
    const std::int32_t b = map[u.topoI];
    if (b < 0 || b >= branches.GetCount()) return;
    const SrcBranch& s = branches[b];
    // Comparing the incidence entry as well as the point reports an end at the use it belongs to,
    // not at other uses of the point. The tests are independent, so a branch closed on one use
    // yields both ends.
    if (s.startPoint == point && s.startTopo == u.topoI) ends.Add(BranchP{false, b, 0, 0, 0});
    if (s.endPoint == point && s.endTopo == u.topoI) ends.Add(BranchP{false, b, 1, 0, 0});
  };
  auto walk = [&](std::int32_t start) {
    std::int32_t u = start;
    // A fan is at most every use once; the bound guards a broken link.
    for (std::int32_t k = 0; k < n && u >= 0; ++k) {
      visit(uses[u]);
      u = uses[u].next;
      if (u == start) break;
    }
  };
  bool started = false;
  for (std::int32_t i = 0; i < n; ++i) {
    if (uses[i].prev >= 0) continue;
    started = true;
    walk(i);
  }
  // When each use has a predecessor there is no open start, so the walk enters the ring at use 0:
  // links 0, 1, 2, 0 are visited as 0, 1, 2.
  if (!started && n > 0 && uses[0].next >= 0) walk(0);
  return Interval{first, ends.GetCount() - first};
}

void MeshLoops::GroupLoops() {
  const std::int32_t n = loops.GetCount();
  placed.Clear();
  if (marks.SetCount(branches.GetCount()))
    for (std::int32_t& m : marks) m = -1;
  if (n == 0) return;
  DynamicArray<std::int32_t> remaining;
  for (std::int32_t i = 1; i < n; ++i) remaining.Add(i);
  auto take = [&](std::int32_t li, std::int32_t mark) {
    placed.Add(li);
    const Loop* l = loops[li];
    if (l == nullptr) return;
    // A branch keeps the mark of the first loop that reached it; later loops do not overwrite it.
    for (const LoopBranch& b : l->branches)
      if (b.index >= 0 && b.index < marks.GetCount() && marks[b.index] < 0) marks[b.index] = mark;
  };
  take(0, 0);
  while (remaining.GetCount() > 0) {
    std::int32_t at = -1;
    std::int32_t mark = -1;
    for (std::int32_t r = 0; r < remaining.GetCount() && at < 0; ++r) {
      const Loop* l = loops[remaining[r]];
      if (l == nullptr) continue;
      for (const LoopBranch& b : l->branches) {
        if (b.index >= 0 && b.index < marks.GetCount() && marks[b.index] >= 0) {
          at = r;
          mark = marks[b.index];
          break;
        }
      }
    }
    if (at < 0) {
      at = remaining.GetCount() - 1;
      const MeshLoop* last = static_cast<const MeshLoop*>(loops[placed[placed.GetCount() - 1]]);
      mark = (last != nullptr ? last->group : -1) + 1;
    }
    const std::int32_t li = remaining[at];
    // Shifting instead of swapping keeps the list ascending, so the scan above goes on preferring
    // the lowest loop index.
    for (std::int32_t r = at; r + 1 < remaining.GetCount(); ++r) remaining[r] = remaining[r + 1];
    remaining.SetCount(remaining.GetCount() - 1);
    take(li, mark);
  }
}

void MeshLoops::MarkOuterLoops() {
  const std::int32_t n = placed.GetCount();
  auto at = [&](std::int32_t k) { return static_cast<MeshLoop*>(loops[placed[k]]); };
  MeshLoop* candidate = nullptr;
  for (std::int32_t k = 0; k < n; ++k) {
    MeshLoop* w = at(k);
    if (w == nullptr || w->open || !(w->length > 0)) continue;
    const bool first = k == 0;
    const bool last = k == n - 1;
    if (first) {
      candidate = w;
      if (last) w->kind = kLoopClockwise;
    } else if (last) {
      w->kind = kLoopClockwise;
      candidate = nullptr;
    } else {
      const MeshLoop* before = at(k - 1);
      // A tie keeps the earlier loop, since a strictly greater length is needed to replace it:
      // within a group, lengths 5, 8, 8 leave the first 8 as candidate.
      if (candidate == nullptr || (before != nullptr && w->group != before->group) ||
          w->length > candidate->length)
        candidate = w;
    }
    const MeshLoop* after = k + 1 < n ? at(k + 1) : nullptr;
    if (candidate != nullptr && after != nullptr && w->group != after->group) {
      candidate->kind = kLoopClockwise;
      candidate = nullptr;
    }
  }
  for (Loop* l : loops)
    if (l != nullptr && !l->open && l->kind == kLoopFlagged) l->kind = kLoopCounterClockwise;
}

void MeshLoops::Classify() {
  GroupLoops();
  for (Loop* l : loops) {
    if (l == nullptr) continue;
    MeshLoop* m = static_cast<MeshLoop*>(l);
    // Reset so that classifying again does not add to the old sum.
    m->length = 0;
    for (const LoopBranch& b : l->branches) {
      const EdgTopo& e = b.edge;
      if (e.elemI < 0 || e.elemI >= model->elements.GetCount()) continue;
      const Element* el = model->elements[e.elemI];
      if (el == nullptr || e.loopI < 0 || e.loopI >= el->LoopCount() || e.edgI < 0 ||
          e.edgI >= el->EdgeCount(e.loopI))
        continue;
      m->length += el->EdgeLength(e);
    }
  }
  MarkOuterLoops();
  // The base step comes last so that it sees the kinds set above.
  Loops<CSys<double>>::Classify();
}
