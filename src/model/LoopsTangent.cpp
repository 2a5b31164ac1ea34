// The tangent marking of the loop engine, and a loop walked backwards: the
// walls read both to share out their widths.
#include <algorithm>
#include <cmath>
#include <utility>

#include "element/Nurbs.h"
#include "geom/CSys.h"
#include "geom/Seg3.h"
#include "model/EdgeKeys.h"
#include "model/Loops.h"
#include "model/PlanarLoops.h"

namespace {

// One degree: joins turning less are tangent.
constexpr double kTangentAngle = 0.017453292519943295;

const Seg3<double>* EntrySegment(const Nurbs& m, const EdgTopo& e) {
  return ModelHoldsEdge(m, e) ? m.elements[e.elemI]->GetEdgeSeg(e) : nullptr;
}

// The walking direction where the entry starts (atEnd false) or ends.
Vec3<double> WalkTangent(const Seg3<double>& s, std::int32_t reversed, bool atEnd) {
  Vec3<double> t{0, 0, 0};
  const bool end = (reversed == 1) != atEnd;
  s.TangentAt(t, end ? s.EndParam() : s.StartParam());
  return reversed == 1 ? -1.0 * t : t;
}

bool JoinTangentially(const Vec3<double>& a, const Vec3<double>& b) {
  const double la = Length(a), lb = Length(b);
  if (!(la > 0) || !(lb > 0)) return false;
  const double c = std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0);
  return std::acos(c) < kTangentAngle;
}

}  // namespace

template <class Plane>
void Loops<Plane>::MarkTangentCorners() {
  if (model == nullptr) return;
  const Nurbs& m = *model;
  const auto branchFlags = [this](const LoopBranch& e) -> std::int32_t* {
    return e.index >= 0 && e.index < branches.GetCount() ? &branches[e.index].aux0 : nullptr;
  };
  // Every loop's joins and branch flags first: an edge learns both of its
  // sides before any run asks.
  for (Loop* loop : loops) {
    if (loop == nullptr || loop->kind == kLoopFlagged) continue;
    const std::int32_t n = loop->branches.GetCount();
    for (std::int32_t i = 0; i < n; ++i) {
      LoopBranch& e = loop->branches[i];
      if (std::int32_t* f = branchFlags(e))
        *f |= loop->kind == kLoopCounterClockwise ? kBranchRoom : kBranchOther;
      if (i == 0 && loop->open) continue;
      LoopBranch& pred = loop->branches[i > 0 ? i - 1 : n - 1];
      const Seg3<double>* a = EntrySegment(m, pred.edge);
      const Seg3<double>* b = EntrySegment(m, e.edge);
      if (a == nullptr || b == nullptr) continue;
      if (JoinTangentially(WalkTangent(*a, pred.reversed, true),
                           WalkTangent(*b, e.reversed, false))) {
        pred.flags |= kEntryTangentAfter;
        e.flags |= kEntryTangentBefore;
      }
    }
  }
  for (Loop* loop : loops) {
    if (loop == nullptr || loop->kind == kLoopFlagged) continue;
    const std::int32_t n = loop->branches.GetCount();
    std::int32_t start = 0;
    if (!loop->open)
      while (start < n && (loop->branches[start].flags & kEntryTangentBefore) != 0) ++start;
    if (start == n) start = 0;
    const auto entry = [&](std::int32_t k) -> LoopBranch& {
      return loop->branches[loop->open ? k : (start + k) % n];
    };
    for (std::int32_t k = 0; k < n;) {
      if ((entry(k).flags & kEntryTangentAfter) == 0) {
        ++k;
        continue;
      }
      // The run: this entry, then the tangent ones after it, up to the first
      // without a tangent join after it, which belongs to the run.
      std::int32_t last = k;
      while (last + 1 < n && (entry(last).flags & kEntryTangentAfter) != 0 &&
             (entry(last + 1).flags & kEntryTangentBefore) != 0)
        ++last;
      bool bothSides = false;
      for (std::int32_t j = k; j <= last; ++j)
        if (const std::int32_t* f = branchFlags(entry(j)))
          bothSides = bothSides || ((*f & kBranchRoom) != 0 && (*f & kBranchOther) != 0);
      if (bothSides) {
        for (std::int32_t j = k; j <= last; ++j) {
          entry(j).flags |= kEntryRunBothSides;
          if (std::int32_t* f = branchFlags(entry(j))) *f |= kBranchRun;
        }
      }
      k = last + 1;
    }
  }
}

template <class Plane>
void Loops<Plane>::ReverseLoop(Loop& loop) {
  LoopBranch* b = loop.branches.GetItems();
  const std::int32_t n = loop.branches.GetCount();
  std::reverse(b, b + n);
  for (std::int32_t i = 0; i < n; ++i) {
    std::swap(b[i].startPoint, b[i].endPoint);
    std::swap(b[i].startTopo, b[i].endTopo);
    b[i].reversed = b[i].reversed != 0 ? 0 : 1;
  }
  Vec2<double>* p = loop.polygon.GetItems();
  std::reverse(p, p + loop.polygon.GetCount());
  if (loop.kind == kLoopCounterClockwise)
    loop.kind = kLoopClockwise;
  else if (loop.kind == kLoopClockwise)
    loop.kind = kLoopCounterClockwise;
}

template void Loops<CSys<double>>::MarkTangentCorners();
template void Loops<AxisPlane>::MarkTangentCorners();
template void Loops<CSys<double>>::ReverseLoop(Loop&);
template void Loops<AxisPlane>::ReverseLoop(Loop&);
