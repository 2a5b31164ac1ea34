#include "model/PlanarLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/Sort.h"
#include "element/Nurbs.h"
#include "geom/CSys.h"
#include "geom/Polygon2D.h"
#include "geom/Seg3.h"

namespace {

// Ends that leave a point the same way on both keys (a curve doubled over
// another) in an order that reverses at their other ends: ascending by
// branch number at a start, descending at an end. The doubled pair then
// lies side by side at both points, so it walks as its own zero-area loop
// and the faces on either side keep theirs.
std::int64_t TieKey(const BranchP& e) {
  return e.end == 0 ? std::int64_t{e.branch} : -std::int64_t{e.branch} - 1;
}

}  // namespace

// Ascending angle; angles within the slack of each other by the second one,
// exact ties of both by TieKey.
template <>
struct SortOrder<BranchP> {
  static bool Less(const BranchP& a, const BranchP& b) {
    if (std::fabs(a.angle - b.angle) > kLoopSlack) return a.angle < b.angle;
    if (a.angle2 != b.angle2) return a.angle2 < b.angle2;
    return TieKey(a) < TieKey(b);
  }
};

void SortBranchEnds(BranchP* ends, std::int32_t first, std::int32_t last) {
  SortRange<BranchP>(ends, first, last);
}

template <class Plane>
double BranchAngle(const Seg3<double>& seg, bool fromEnd, int k, const Plane* plane) {
  const int n = seg.GetPointCount();
  if (n < 1) return 0;
  const int ia = fromEnd ? n - 1 : 0;
  const int ib = fromEnd ? std::max(0, n - 2 - k) : std::min(k + 1, n - 1);
  Vec3<double> a{0, 0, 0}, b{0, 0, 0};
  seg.GetControlPoint(a, ia);
  seg.GetControlPoint(b, ib);
  return DirectionAngle(b - a, plane);
}

template <class Plane>
double DirectionAngle(const Vec3<double>& direction, const Plane* plane) {
  Vec3<double> d = direction;
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len > 0) d = d * (1 / len);
  const Vec2<double> q = PlaneDirOf(plane, d);
  const double r = std::sqrt(q.x * q.x + q.y * q.y);
  if (q.y == 0 || r == 0) return q.x >= 0 ? 0 : std::numbers::pi;
  const double c = std::clamp(q.x / r, -1.0, 1.0);
  return q.y > 0 ? std::acos(c) : 2 * std::numbers::pi - std::acos(c);
}

template <class Plane>
Interval PlanarLoops<Plane>::CollectBranches(DynamicArray<BranchP>& ends,
                                             const DynamicArray<std::int32_t>& map,
                                             std::int32_t point) const {
  const Interval none{ends.GetCount(), 0};
  const Nurbs& m = *this->model;
  const Interval run = m.points.TopoRun(point);
  if (run.count == 0 || std::int64_t{run.first} + run.count > map.GetCount()) return none;
  const std::int32_t first = ends.GetCount();
  for (std::int32_t i = run.first; i < run.first + run.count; ++i) {
    const std::int32_t b = map[i];
    if (b < 0 || b >= this->branches.GetCount()) continue;
    const SrcBranch& s = this->branches[b];
    if (s.closed) continue;
    std::int32_t end = 0;
    bool fromEnd = false;
    if (s.startPoint == point) {
      fromEnd = s.reversed != 0;
    } else if (s.endPoint == point) {
      end = 1;
      fromEnd = s.reversed == 0;
    } else {
      continue;
    }
    const Seg3<double>* seg = m.elements[s.edge.elemI]->GetEdgeSeg(s.edge);
    const double angle = BranchAngle(*seg, fromEnd, 0, this->plane);
    // Both keys of a two-point segment look at its other end.
    const double angle2 =
        seg->GetPointCount() == 2 ? angle : BranchAngle(*seg, fromEnd, 1, this->plane);
    const BranchP e{false, b, end, angle, angle2};
    ends.Add(e, 2 * this->EdgeCount());
  }
  const std::int32_t count = ends.GetCount() - first;
  SortBranchEnds(ends.GetItems(), first, first + count - 1);
  return {first, count};
}

template <class Plane>
void PlanarLoops<Plane>::Classify() {
  SetEmptyBox(this->bounds);
  for (Loop* l : this->loops) {
    if (l == nullptr) continue;
    BuildLoopPolygon(*l);
    if (l->open) {
      l->kind = kLoopFlagged;
    } else {
      const std::int32_t o =
          PolygonOrientation2D(l->polygon.GetItems(), l->polygon.GetCount(), kLoopSlack);
      l->kind = o == kLoopCounterClockwise ? kLoopCounterClockwise : kLoopClockwise;
    }
    if (l->polygon.GetCount() > 0) {
      WidenBox(this->bounds, l->box.min);
      WidenBox(this->bounds, l->box.max);
    }
  }
  Loops<Plane>::Classify();
}

template <class Plane>
void PlanarLoops<Plane>::BuildLoopPolygon(Loop& loop) const {
  loop.BuildPolygon(*this->model, this->plane);
}

template <class Plane>
bool PlanarLoops<Plane>::AddLoop(Loop* loop, std::int32_t step) {
  const std::int32_t index = this->loops.GetCount();
  if (loop == nullptr || !this->loops.Add(loop, step)) return false;
  if (!this->flagged.Add(index, step)) {
    this->loops.Take(index);
    this->loops.Remove(index);
    return false;
  }
  return true;
}

template double BranchAngle(const Seg3<double>&, bool, int, const CSys<double>*);
template double BranchAngle(const Seg3<double>&, bool, int, const AxisPlane*);
template double DirectionAngle(const Vec3<double>&, const CSys<double>*);
template double DirectionAngle(const Vec3<double>&, const AxisPlane*);
template class PlanarLoops<CSys<double>>;
template class PlanarLoops<AxisPlane>;
