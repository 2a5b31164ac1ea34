/*
 * Measures straight edges by their end points and cuts a flat surface into a polygon island. The
 * cut takes each loop in two passes: the first copies an edge's first corner and places the new
 * points after it, noting where a divided edge's references lie, and the second hands those runs
 * to the groups once the loop is complete. One edge number runs on over the loops and indexes both
 * the division counts and the groups, so the two must follow the same order.
 */
#include "element/LinearSurface.h"

#include <cstdint>

#include "base/Interval.h"
#include "element/PolygonIsland.h"
#include "geom/PRef.h"

LinearSurface::~LinearSurface() = default;

void LinearSurface::NormalizeParams() {}
void LinearSurface::NormalizeEdgeParams(const EdgTopo&) {}

double LinearSurface::EdgeLength(const EdgTopo& edge) const {
  const std::int32_t points = EdgePointCount(edge);
  if (points < 1) return 0;
  PntTopo at = EdgePointTopo(edge);
  const Ref* a = GetPointRef(at);
  // One cursor serves both ends; an edge without points, or with an end that has no reference, has
  // length 0.
  at.pntI = points - 1;
  const Ref* b = GetPointRef(at);
  return a != nullptr && b != nullptr ? Length(b->Pos() - a->Pos()) : 0.0;
}
double LinearSurface::EdgeLengthEstimate(const EdgTopo& edge) const {
  return EdgeLength(edge);
}
bool LinearSurface::IsEdgeCurved(const EdgTopo&) const {
  return false;
}
void LinearSurface::DrawEdgeStyled(Viewport&, const KnotTopo<double>&, const char*, std::int32_t,
                                   double, int) const {}
bool LinearSurface::IsLinear() const {
  return true;
}

PolygonIsland* LinearSurface::CutByEdges(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                         const EdgeGroups& groups, const LinearSurface& s,
                                         const DivCounts& counts) {
  const std::int32_t loops = s.LoopCount() > 0 ? s.LoopCount() : 0;
  Container<Container<Ref>> refs;
  DynamicArray<Interval> runs;
  DynamicArray<Ref*> edgePoints;
  std::int32_t edgeNumber = 0;  // running over the loops
  for (std::int32_t l = 0; l < loops; ++l) {
    auto* loop = new Container<Ref>();
    refs.Append(loop);
    const std::int32_t edges = s.EdgeCount(l);
    std::int64_t total = 0;
    for (std::int32_t k = 0; k < edges; ++k) total += DivisionCount(counts, edgeNumber + k);
    // An edge of count n gives its first corner and n - 1 new points, so counts 3, 1, 1 on a
    // triangle make a step of 5, the loop's final size.
    const std::int32_t step = total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total);
    runs.SetCount(edges > 0 ? edges : 0);
    for (std::int32_t k = 0; k < runs.GetCount(); ++k) runs[k] = Interval{-1, 0};

    // Each edge's first corner, then the new points along it.
    for (std::int32_t k = 0; k < edges; ++k) {
      PntTopo at;
      at.loopI = l;
      at.edgI = k;
      const Ref* first = s.GetPointRef(at);
      at.pntI = s.EdgePointCount(EdgTopo{-1, l, k}) - 1;
      const Ref* last = at.pntI >= 0 ? s.GetPointRef(at) : nullptr;
      if (first == nullptr || last == nullptr) continue;
      auto* corner = new PntPos<double>();
      corner->CopyFrom(*first);
      if (corner->kind == -1 && corner->index >= 0) corner->kind = 0;
      const std::int32_t cornerI = loop->GetCount();
      // A corner that is not taken is freed here, and its edge keeps the empty run {-1, 0}, which
      // the second pass skips.
      if (!loop->Add(corner, step)) {
        delete corner;
        continue;
      }
      const std::int32_t n = DivisionCount(counts, edgeNumber + k);
      if (n <= 1) continue;
      // n + 1 references: the corner, the n - 1 new points and the next edge's first corner, which
      // is not in the loop yet.
      runs[k] = Interval{cornerI, n + 1};
      const Vec p0 = first->Pos(), p1 = last->Pos();
      const double unit = 1.0 / n;
      for (std::int32_t i = 1; i < n; ++i) {
        auto* mid = new PntPos<double>();
        mid->Store(p0 + (p1 - p0) * (i * unit));
        if (!loop->Add(mid, step)) delete mid;
      }
    }

    // Grouped edges share their division points with the group's pieces;
    // the last edge's run ends on the loop's first reference.
    const std::int32_t size = loop->GetCount();
    for (std::int32_t k = 0; k < runs.GetCount() && size > 0; ++k) {
      const Interval run = runs[k];
      const std::int32_t e = edgeNumber + k;
      if (run.count <= 0 || e >= groups.GetCount() || groups[e].group < 0) continue;
      if (!edgePoints.SetCount(run.count)) continue;
      // With triangle counts 1, 1, 2 the loop holds 4 references and the last run is {2, 3}: it
      // reads 2, 3 and then 4 % 4 = 0, the first corner.
      for (std::int32_t i = 0; i < run.count; ++i)
        edgePoints[i] = (*loop)[static_cast<std::int32_t>((std::int64_t{run.first} + i) % size)];
      ShareDividedEdge(edgePoints.GetItems(), counter, pieces, groups, counts, e);
    }
    edgeNumber += edges;
  }
  return new PolygonIsland(owner, s.id, refs, s.GetWinding());
}
