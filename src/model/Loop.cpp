/*
 * Turns branches of an edge graph into loops and loops into plane polygons. Trace walks from one
 * branch end to the next and marks the ends it leaves from as used, so walks that share one ends
 * array do not leave twice from the same end. The resulting branch list is cyclic, and the
 * clean-up steps (dropping, folding or marking out-and-back pairs, rotating) compare neighbours
 * across the seam too. BuildPolygon then samples each branch's segment in walking direction,
 * projects the points into the plane and widens the box by them.
 */
#include "model/Loop.h"

#include <algorithm>
#include <cfloat>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "geom/CSys.h"
#include "geom/Seg3.h"

namespace {

// Compares the number only, not the direction, so a branch walked out and then back counts as the
// same one.
bool SameBranch(const LoopBranch& a, const LoopBranch& b) {
  return a.index == b.index;
}

}  // namespace

LoopBranch LoopBranch::From(const SrcBranch& b, bool reverse) {
  // Only the shared part of the source branch is copied; aux0 and aux1 are dropped and the flags
  // start at 0.
  LoopBranch l{b, 0};
  if (reverse) {
    std::swap(l.startPoint, l.endPoint);
    std::swap(l.startTopo, l.endTopo);
    // Toggled rather than set, so that reversing an already reversed branch gives a forward one.
    l.reversed = l.reversed != 0 ? 0 : 1;
  }
  return l;
}

// On an early false, branches still holds what it held before, since the walk is collected in the
// scratch buffer and assigned only at the end. The used flag of the start end is set but not
// tested, so choosing an unused one is up to the caller.
bool Loop::Trace(const DynamicArray<SrcBranch>& srcs, const DynamicArray<Interval>& intervals,
                 DynamicArray<BranchP>& ends, std::int32_t start) {
  open = false;
  // The walk in progress; its storage is kept for the next walk.
  static thread_local ThreadLocal<SMBuff<DynamicArray<LoopBranch>>> scratch;
  SSlave<SMBuff<DynamicArray<LoopBranch>>> hold = scratch->Take();
  DynamicArray<LoopBranch>& walk = hold->buffer;
  const std::int32_t nb = srcs.GetCount();
  if (start < 0 || start >= ends.GetCount()) return false;
  if (walk.SetCount(2 * nb)) walk.SetCount(0);
  BranchP& e = ends[start];
  if (e.branch < 0 || e.branch >= nb) return false;
  walk.Add(LoopBranch::From(srcs[e.branch], e.end == 1));
  e.used = true;
  // The step limit is twice the branch count, one step per branch end, which bounds the walk even
  // if the tables are inconsistent.
  for (std::int64_t step = 0; step < 2 * std::int64_t{nb}; ++step) {
    const LoopBranch& last = walk[walk.GetCount() - 1];
    const std::int32_t p = last.endPoint;
    if (p < 0 || p >= intervals.GetCount()) break;
    const Interval at = intervals[p];
    // The sum is formed in 64 bits so that a large first plus count cannot overflow before the
    // comparison.
    if (at.count <= 0 || at.first < 0 || std::int64_t{at.first} + at.count > ends.GetCount()) break;
    std::int32_t j = -1;
    for (std::int32_t i = 0; i < at.count && j < 0; ++i) {
      const BranchP& b = ends[at.first + i];
      if (b.branch != last.index) continue;
      const SrcBranch& s = srcs[b.branch];
      // The incidence position is compared as well as the point, because a branch that starts and
      // ends at one point has both its ends in this interval.
      const bool match = b.end == 0 ? s.startPoint == last.endPoint && s.startTopo == last.endTopo
                                    : s.endPoint == last.endPoint && s.endTopo == last.endTopo;
      if (match) j = i;
    }
    if (j < 0) break;
    // The cyclic predecessor: with 3 ends, arrival at 0 leaves by 2, arrival at 2 leaves by 1.
    // With a single end the arrival itself is chosen, so a dangling branch is walked straight
    // back, which gives the neighbouring pairs the later steps look for.
    BranchP& q = ends[at.first + (j - 1 + at.count) % at.count];
    if (q.used) break;
    walk.Add(LoopBranch::From(srcs[q.branch], q.end == 1));
    q.used = true;
  }
  branches.Assign(walk);
  return branches.GetCount() > 0;
}

void Loop::InitFromClosedBranch(const SrcBranch& b, bool reverse) {
  open = false;
  branches.Clear();
  branches.Add(LoopBranch::From(b, reverse));
}

// The source must be another loop, because this loop's branches are cleared before the source is
// read.
void Loop::FromRun(const Loop& source, const Interval& run) {
  tags[0] = tags[1] = tags[2] = -1;
  open = true;
  kind = -1;
  polygon.Clear();
  box = Box2<double>();
  branches.Clear();
  const std::int64_t n = source.branches.GetCount();
  if (n < 1 || run.count < 1) return;
  const std::int64_t count = run.count < n ? run.count : n;
  if (!branches.SetCount(static_cast<std::int32_t>(count))) return;
  // The remainder of a negative first is negative, so n is added: first -1 with n = 5 gives 4, the
  // last entry.
  const std::int64_t start = ((std::int64_t{run.first} % n) + n) % n;
  for (std::int64_t j = 0; j < count; ++j) {
    LoopBranch b = source.branches[static_cast<std::int32_t>((start + j) % n)];
    b.flags = 0;
    branches[static_cast<std::int32_t>(j)] = b;
  }
}

// Pairs cancel from the inside out: in A B B A the two B go first, then the two A meet and go as
// well, leaving 0.
std::int32_t Loop::CheckLoopPoints() {
  std::int32_t n = branches.GetCount();
  if (n < 2) return n;
  LoopBranch* b = branches.GetItems();
  std::int32_t j = 0;
  while (j < n) {
    const std::int32_t k = (j + 1) % n;
    if (!SameBranch(b[j], b[k])) {
      ++j;
      continue;
    }
    if (k == 0) {
      // The last and the first: the rest moves down by one.
      std::copy(b + 1, b + n - 1, b);
    } else {
      std::copy(b + k + 1, b + n, b + j);
    }
    n -= 2;
    branches.SetCount(n);
    if (n == 0) return 0;
    // The new neighbours are compared next; after a pair across the seam
    // they are the new last and first.
    j = std::min(std::max(j - 1, 0), n - 1);
  }
  return n;
}

void Loop::RotateBranches(std::int32_t first) {
  const std::int32_t n = branches.GetCount();
  if (n < 2 || first <= 0 || first >= n) return;
  std::rotate(branches.begin(), branches.begin() + first, branches.end());
}

// Example: B C C B A A has its turns at 2 and 5, half of 6 apart; rotated by 2 it reads C B A A B
// C, and C B A is kept. All tests come before the first change, so a false leaves the loop as it
// was.
bool Loop::FoldOpenChain() {
  const std::int32_t n = branches.GetCount();
  if (n < 2 || n % 2 != 0) return false;
  const LoopBranch* b = branches.GetItems();
  std::int32_t turns[2] = {-1, -1};
  std::int32_t found = 0;
  for (std::int32_t j = 0; j < n; ++j) {
    // A turn is an entry whose cyclic predecessor is the same branch; an out-and-back chain has
    // exactly two, one at each tip.
    if (!SameBranch(b[(j - 1 + n) % n], b[j])) continue;
    if (found == 2) return false;
    turns[found++] = j;
  }
  if (found != 2 || 2 * (turns[1] - turns[0]) != n) return false;
  const std::int32_t half = n / 2;
  for (std::int32_t t = 0; t < half; ++t) {
    const std::int32_t a = (turns[0] + t) % n;
    // Runs backwards from the entry before the first turn while a runs forwards from it, so each
    // step compares mirrored entries.
    const std::int32_t c = ((turns[0] - 1 - t) % n + n) % n;
    if (!SameBranch(b[a], b[c])) return false;
  }
  RotateBranches(turns[0]);
  branches.SetCount(half);
  open = true;
  return true;
}

void Loop::MarkSpikes() {
  const std::int32_t n = branches.GetCount();
  if (n < 2) return;
  LoopBranch* b = branches.GetItems();
  // Entries marked already are not taken again; this also ends the outward growth when a spike
  // covers the whole loop and its two sides meet.
  const auto free = [b](std::int32_t i) { return (b[i].flags & kLoopSpikeBit) == 0; };
  std::int32_t j = 0;
  while (j < n) {
    std::int32_t k = (j + 1) % n;
    if (!SameBranch(b[j], b[k]) || !free(j) || !free(k)) {
      ++j;
      continue;
    }
    std::int32_t back = j;
    std::int32_t lastForward = k;
    // Grows outwards from the tip: in X A B B A Y the pair at 2 and 3 is marked, then 1 and 4, and
    // X against Y stops it. The scan goes on at 5.
    for (;;) {
      b[back].flags |= kLoopSpikeBit;
      b[k].flags |= kLoopSpikeBit;
      lastForward = k;
      back = (back - 1 + n) % n;
      k = (k + 1) % n;
      if (!SameBranch(b[back], b[k]) || !free(back) || !free(k)) break;
    }
    // A run that wrapped past the end leaves nothing further to scan.
    if (lastForward <= j) break;
    j = lastForward + 1;
  }
}

void InitLoopItem(Loop& dest, const Loop& src) {
  for (std::int32_t& t : dest.tags) t = -1;
  dest.branches.Assign(src.branches);
  dest.open = src.open;
  dest.kind = src.kind;
  dest.polygon.Assign(src.polygon);
  dest.box = src.box;
}

void SetEmptyBox(Box2<double>& box) {
  box.min = {DBL_MAX, DBL_MAX};
  box.max = {-DBL_MAX, -DBL_MAX};
  // Valid is set although the minima exceed the maxima, so the flag does not tell whether any
  // point has been added.
  box.valid = 1;
}

void WidenBox(Box2<double>& box, const Vec2<double>& p) {
  box.min.x = std::min(box.min.x, p.x);
  box.min.y = std::min(box.min.y, p.y);
  box.max.x = std::max(box.max.x, p.x);
  box.max.y = std::max(box.max.y, p.y);
}

Vec2<double> PlanePointOf(const CSys<double>* plane, const Vec3<double>& p) {
  return plane != nullptr ? plane->PlanePoint(p) : Vec2<double>{p.x, p.y};
}
Vec2<double> PlanePointOf(const AxisPlane* plane, const Vec3<double>& p) {
  return plane != nullptr ? plane->PlanePoint(p) : Vec2<double>{p.x, p.y};
}
Vec2<double> PlaneDirOf(const CSys<double>* plane, const Vec3<double>& d) {
  return plane != nullptr ? plane->PlaneDir(d) : Vec2<double>{d.x, d.y};
}
Vec2<double> PlaneDirOf(const AxisPlane* plane, const Vec3<double>& d) {
  return plane != nullptr ? plane->PlaneDir(d) : Vec2<double>{d.x, d.y};
}

template <class Plane>
void AppendSegmentPoints2D(const Seg3<double>& seg, DynamicArray<Vec2<double>>& polygon,
                           bool reversed, const Plane* plane) {
  const int n = seg.GetPointCount();
  Vec3<double> p{0, 0, 0};
  // With two control points the walk's first one is the only point to add, so no sampling is
  // needed.
  if (n == 2) {
    seg.GetControlPoint(p, reversed ? 1 : 0);
    polygon.Add(PlanePointOf(plane, p));
    return;
  }
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
  DynamicArray<double>& params = hold->buffer;
  if (seg.IsLine()) {
    params.Add(0);
    params.Add(1);
  } else if (const BKnot<double>* knots = seg.GetKnots(); knots != nullptr && knots->Fits(n)) {
    // Three samples between neighbouring Greville abscissae.
    knots->SpanSamples(params, 4, seg.IsPeriodic(), 0);
  }
  const std::int32_t m = params.GetCount();
  // A segment that is no line and has no fitting knots yields no parameters and adds nothing to
  // the polygon.
  if (m < 2) return;
  // The second call reads the enlarged count: 10 points and m = 5 go to 14 and back to 10, so the
  // points present stay.
  if (polygon.SetCount(polygon.GetCount() + m - 1)) polygon.SetCount(polygon.GetCount() - m + 1);
  for (std::int32_t i = 0; i < m - 1; ++i) {
    // The last point in walking direction is left out either way: with m = 5, forwards takes
    // parameters 0 to 3, reversed takes 4 down to 1.
    seg.PointAt(p, params[reversed ? m - 1 - i : i]);
    polygon.Add(PlanePointOf(plane, p));
  }
}

template <class Plane>
void Loop::BuildPolygon(const Nurbs& model, const Plane* plane) {
  SetEmptyBox(box);
  polygon.Clear();
  if (polygon.SetCount(branches.GetCount())) polygon.SetCount(0);
  for (const LoopBranch& b : branches) {
    const std::int32_t e = b.edge.elemI;
    if (e < 0 || e >= model.elements.GetCount() || model.elements[e] == nullptr) continue;
    const Seg3<double>* seg = model.elements[e]->GetEdgeSeg(b.edge);
    if (seg != nullptr) AppendSegmentPoints2D(*seg, polygon, b.reversed != 0, plane);
  }
  for (const Vec2<double>& p : polygon) WidenBox(box, p);
}

// The template bodies are in this source file, so other files can link only against the plane
// types listed here. A further plane type needs its own lines and a PlanePointOf overload.
template void AppendSegmentPoints2D(const Seg3<double>&, DynamicArray<Vec2<double>>&, bool,
                                    const CSys<double>*);
template void AppendSegmentPoints2D(const Seg3<double>&, DynamicArray<Vec2<double>>&, bool,
                                    const AxisPlane*);
template void Loop::BuildPolygon(const Nurbs&, const CSys<double>*);
template void Loop::BuildPolygon(const Nurbs&, const AxisPlane*);
