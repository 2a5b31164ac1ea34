/*
 * Turns a planar face bounded by curves into one polygon island. The constructor samples each
 * boundary loop into a single shared point list and records runs per loop and per edge. EdgePoint
 * then hands out pointers into that list, so whatever a caller changes there is what Emit later
 * puts into the island. Each edge leaves its last point to the next edge, which keeps a corner
 * from being stored twice.
 */
#include "model/FrezeFlatESur.h"

#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "element/PolygonIsland.h"

namespace {

bool AppendCopy(ObjectArray<PntPos<double>>& list, const PRef<double>& ref) {
  PntPos<double> p;
  p.CopyFrom(ref);
  if (p.index >= 0) p.kind = 0;
  return list.Append(&p, 1);
}

// The result lies in 0 to m - 1 for negative a too: Mod(-1, 5) gives 4. m must be positive.
std::int32_t Mod(std::int64_t a, std::int64_t m) {
  return static_cast<std::int32_t>(((a % m) + m) % m);
}

}  // namespace

Interval SampleSegmentPoints(const Seg3<double>& seg, ObjectArray<PntPos<double>>& list,
                             std::int32_t perInterval, bool leaveOutLast) {
  Interval run{list.GetCount(), 0};
  const int n = seg.GetPointCount();
  if (n < 2 || IsOnePointSeg(seg)) return run;
  if (seg.IsLine()) {
    if (AppendCopy(list, *seg.GetPoint(0))) ++run.count;
    if (!leaveOutLast && AppendCopy(list, *seg.GetPoint(n - 1))) ++run.count;
    return run;
  }
  const BKnot<double>* knots = seg.GetKnots();
  if (knots == nullptr) return run;
  DynamicArray<double> params;
  knots->SpanSamples(params, perInterval < 1 ? 1 : perInterval, seg.IsPeriodic(), 0);
  std::int32_t used = params.GetCount();
  if (leaveOutLast && used > 0) --used;
  for (std::int32_t j = 0; j < used; ++j) {
    PntPos<double> p;
    Vec3<double> at;
    seg.PointAt(at, params[j]);
    p.SetPos(at);
    // Stopping at the first failed append keeps the run's count equal to what the list really
    // holds.
    if (!list.Append(&p, 1)) break;
    ++run.count;
  }
  if (run.count > 0 && seg.IsOpen()) {
    PntPos<double>& f = list[run.first];
    f.index = seg.GetPointIndex(0);
    f.kind = f.index >= 0 ? 0 : -1;
    // After an append that broke off early, the run's last point is not the segment's end and must
    // not take its index.
    if (!leaveOutLast && run.count == params.GetCount()) {
      PntPos<double>& l = list[run.first + run.count - 1];
      l.index = seg.GetPointIndex(n - 1);
      l.kind = l.index >= 0 ? 0 : -1;
    }
  }
  return run;
}

FrezeFlatESur::FrezeFlatESur(const CurSurface& surface, std::int32_t sourceIndex,
                             Container<ShaEdg<double>>* shared, std::int32_t detail)
    : FrezeESur<double>(surface, sourceIndex, shared, detail), surface(&surface) {
  for (std::int32_t l = 0; l < surface.LoopCount(); ++l) {
    Interval loop{points.GetCount(), 0};
    for (std::int32_t e = 0; e < surface.EdgeCount(l); ++e) {
      const Seg3<double>* s = surface.GetEdgeSeg(EdgTopo{-1, l, e});
      Interval edge{points.GetCount(), 0};
      if (s != nullptr) {
        const std::int32_t per = s->GetPointCount() < 3 ? 1 : this->detail;
        edge = SampleSegmentPoints(*s, points, per, true);
        loop.count += edge.count;
        // The extra point belongs to the next edge: with 4 points appended the edge counts 5,
        // while the loop grows by 4 only.
        if (!s->IsPeriodic()) ++edge.count;
      }
      // A missing segment still gets its empty record, as flat edge indices would shift otherwise.
      edges.Add(edge);
    }
    loops.Add(loop);
  }
}

std::int32_t FrezeFlatESur::EdgePointCount(std::int32_t flatEdge) const {
  return flatEdge >= 0 && flatEdge < edges.GetCount() ? edges[flatEdge].count : 0;
}

PntPos<double>* FrezeFlatESur::EdgePoint(std::int32_t loop, std::int32_t flatEdge, std::int32_t k,
                                         bool reversed) {
  if (loop < 0 || loop >= loops.GetCount() || flatEdge < 0 || flatEdge >= edges.GetCount())
    return nullptr;
  const Interval l = loops[loop];
  const Interval e = edges[flatEdge];
  if (l.count <= 0 || e.count <= 0) return nullptr;
  std::int64_t c = k;
  if (reversed) {
    const std::int32_t d = e.count;
    const NurbsCurve* curve = loop < surface->loops.GetCount() ? surface->loops[loop] : nullptr;
    const Seg3<double>* only = curve != nullptr && curve->closed && curve->segments.GetCount() == 1
                                   ? curve->segments[0]
                                   : nullptr;
    if (only != nullptr && only->IsPeriodic()) {
      // With 8 points, degree 3 and detail 2, k = 0 gives 12 mod 8 = 4 and k = 1 gives 3.
      c = Mod(std::int64_t{d} + std::int64_t{only->GetDegree() - 1} * detail - k, d);
    } else {
      c = std::int64_t{d} - k - 1;
    }
  }
  // Wraps within the loop, so the last edge ends on the loop's first point: for a loop of 12 from
  // 10 and an edge of 4 from 19, step 3 gives 10 + 24 mod 12 = 10.
  const std::int64_t at =
      l.first + Mod(std::int64_t{e.first} + l.count + Mod(c, e.count) - l.first, l.count);
  return at >= 0 && at < points.GetCount() ? &points[static_cast<std::int32_t>(at)] : nullptr;
}

void FrezeFlatESur::Emit(Container<Element>& elements, Nurbs* owner, std::int32_t step) {
  if (points.GetCount() == 0) return;
  auto* island = new PolygonIsland(owner);
  // Only loops with points go over: an island has no empty loop.
  for (const Interval& l : loops) {
    if (l.count <= 0) continue;
    // The start is read before the append, while the count of refs is still this loop's offset.
    island->loops.Add(Interval{island->refs.GetCount(), l.count});
    island->refs.Append(&points[l.first], l.count);
  }
  if (island->loops.GetCount() == 0) {
    delete island;
    return;
  }
  island->id = surface->id;
  island->srcI = sourceIndex;
  if (surface->matI != -1) island->matI = surface->matI;
  island->attr = -1;
  if (surface->HasWinding()) {
    island->winding = surface->GetWinding();
    Vec3<double> normal{0, 0, 0};
    if (surface->GetNormal(normal)) FSur::FaceToward(*island, normal, false);
  }
  island->UpdateBox();
  // The island is still ours when the list refuses it, so it is deleted here.
  if (!elements.Add(island, step)) delete island;
}
