/*
 * Flattens the corners of a polygon island into its plane frame and answers point and edge
 * questions there. The constructors fill the 2D coordinates and, for long loops, edge bands that
 * point into those coordinates. A 3D query is projected, classified loop by loop, moved onto the
 * found edge if it lies on the boundary, and lifted back to 3D, where its distance is checked.
 * Loop runs are validated on each lookup, so a loop that does not fit the coordinates acts as one
 * without corners.
 */
#include "element/Pol2dCache.h"

#include <cmath>

#include "geom/Polygon2D.h"

Pol2dCache::Pol2dCache(const ObjectArray<PntPos<double>>& refArray,
                       const DynamicArray<Interval>& loopList, const CSys<double>& plane)
    : Frame2dCache(plane),
      refs(&refArray),
      loops(&loopList),
      edgeCells(std::make_shared<EdgeCellsSlot>()) {
  // Without coordinates no bands are built either, since they would have nothing to point into.
  if (!coords.SetCount(refArray.GetCount())) return;
  for (std::int32_t i = 0; i < refArray.GetCount(); ++i) {
    const Vec p = refArray[i].Pos();
    coords[i] = To2D(p);
    Widen(p);
  }
  // Bands pay off for long loops only; the tolerance they serve is wide
  // enough for the model tolerances the point tests use.
  double extent = 0;
  // The extent is the largest |x| + |y| of a corner: with (300, -400) as the farthest it is 700,
  // and tol becomes 0.001 + 0.0007 = 0.0017.
  for (const V2& c : coords) extent = std::fmax(extent, std::fabs(c.x) + std::fabs(c.y));
  const double tol = 1e-3 + 1e-6 * extent;
  for (std::int32_t l = 0; l < loopList.GetCount(); ++l) {
    const Interval run = Run(l);
    PolygonBands* b = nullptr;
    if (run.count >= 32) {
      b = new PolygonBands;
      if (!b->Build(coords.GetItems() + run.first, run.count, tol)) {
        delete b;
        b = nullptr;
      }
    }
    // Without room this loop and the ones after it go without bands (their
    // tests walk every edge); a later loop must not take this one's place.
    if (!bands.Add(b, loopList.GetCount())) {
      delete b;
      break;
    }
  }
}

namespace {

// A copy of bands whose arrays all came through: an array copy that finds
// no room comes out empty, and the counts would then index past it.
PolygonBands* CopyBands(const PolygonBands& b, const Vec2<double>* ring) {
  // The copied ring still points into the source's coordinates until the next line moves it to the
  // copy's.
  auto* copy = new PolygonBands(b);
  copy->ring = ring;
  if (copy->bands.runs.GetCount() == b.bands.runs.GetCount() &&
      copy->bands.members.GetCount() == b.bands.members.GetCount() &&
      copy->nearRuns.GetCount() == b.nearRuns.GetCount() &&
      copy->rightRuns.GetCount() == b.rightRuns.GetCount() &&
      copy->nearEdges.GetCount() == b.nearEdges.GetCount() &&
      copy->rightEdges.GetCount() == b.rightEdges.GetCount() &&
      copy->crossingsRight.GetCount() == b.crossingsRight.GetCount())
    return copy;
  delete copy;
  return nullptr;
}

}  // namespace

Pol2dCache::Pol2dCache(const Pol2dCache& from, const ObjectArray<PntPos<double>>& refArray,
                       const DynamicArray<Interval>& loopList)
    : Frame2dCache(from.frame), refs(&refArray), loops(&loopList), edgeCells(from.edgeCells) {
  box = from.box;
  if (!coords.SetCount(from.coords.GetCount())) return;
  for (std::int32_t i = 0; i < coords.GetCount(); ++i) coords[i] = from.coords[i];
  // A ring keeps its offset within the coordinates: one that began at from.coords item 40 begins
  // at item 40 of this cache. The coordinates must therefore be filled before this loop and not be
  // resized after it.
  for (const PolygonBands* b : from.bands) {
    // Bands that could not be copied leave their loop to the edge walk.
    PolygonBands* copy = b != nullptr
                             ? CopyBands(*b, coords.GetItems() + (b->ring - from.coords.GetItems()))
                             : nullptr;
    if (!bands.Add(copy, from.bands.GetCount())) {
      delete copy;
      break;
    }
  }
}

Interval Pol2dCache::Run(std::int32_t loopI) const {
  if (loopI < 0 || loopI >= loops->GetCount()) return Interval{0, 0};
  const Interval run = (*loops)[loopI];
  // The sum is taken in 64 bits, as first and count near the 32-bit limit would overflow before
  // the comparison.
  if (run.first < 0 || run.count <= 0 ||
      std::int64_t{run.first} + run.count > std::int64_t{coords.GetCount()})
    return Interval{0, 0};
  return run;
}

bool Pol2dCache::EdgeEnds(const EdgTopo& edge, std::int32_t& a, std::int32_t& b) const {
  const Interval run = Run(edge.loopI);
  if (edge.edgI < 0 || edge.edgI >= run.count) return false;
  a = run.first + edge.edgI;
  // The last edge closes the loop: in the run {4, 3} edge 2 goes from reference 6 back to 4.
  b = run.first + (edge.edgI + 1 < run.count ? edge.edgI + 1 : 0);
  return true;
}

std::int32_t Pol2dCache::ClassifyPoint(const V2& p, double tol, std::int32_t& loop,
                                       std::int32_t& edge) const {
  if (p.x < box.min.x - tol || p.x > box.max.x + tol || p.y < box.min.y - tol ||
      p.y > box.max.y + tol)
    return kLoopOutside;
  // Loop 0 has to come first: a point outside it is settled before a hole is looked at. A point
  // inside loop 0 goes on through the holes and is outside as soon as one contains it.
  for (std::int32_t l = 0; l < loops->GetCount(); ++l) {
    const Interval run = Run(l);
    std::int32_t e = -1;
    const PolygonBands* b = l < bands.GetCount() ? bands[l] : nullptr;
    // Both tests get the loop's own corners, so the edge they report counts from the start of the
    // loop, as EdgeEnds expects.
    const std::int32_t side =
        b != nullptr ? b->Classify(p, tol, &e)
                     : PointInPolygon2D(coords.GetItems() + run.first, run.count, p, tol, &e);
    if (side == kLoopBoundary) {
      loop = l;
      edge = e;
      return kLoopBoundary;
    }
    // Outside the outer loop, or inside a hole.
    if ((l == 0) == (side == kLoopOutside)) return kLoopOutside;
  }
  return loops->GetCount() > 0 ? kLoopInside : kLoopOutside;
}

void Pol2dCache::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  std::int32_t a = 0, b = 0;
  if (!EdgeEnds(edge, a, b)) return out.Reset();
  // An end other than 1 is taken as the start. The position comes from the reference itself, not
  // from the plane.
  const std::int32_t corner = end == 1 ? b : a;
  const PntPos<double>& r = (*refs)[corner];
  out.pos = r.Pos();
  out.uv = coords[corner];
  out.SetOnEdge(edge.elemI, edge.loopI, edge.edgI, end == 1 ? 1.0 : 0.0);
  out.pntKind = r.kind;
  out.pntI = r.index;
}

void Pol2dCache::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  std::int32_t a = 0, b = 0;
  if (!EdgeEnds(edge, a, b)) return out.Reset();
  // t is not clamped, so values outside 0 to 1 give points on the edge's extension.
  out.uv = coords[a] + (coords[b] - coords[a]) * t;
  out.pos = To3D(out.uv);
  out.SetOnEdge(edge.elemI, edge.loopI, edge.edgI, t);
}

void Pol2dCache::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  const V2 uv = To2D(p);
  std::int32_t loop = -1, edge = -1;
  const std::int32_t where = ClassifyPoint(uv, tol, loop, edge);
  // On a miss only kind is written; the other fields keep what the caller passed in.
  if (where == kLoopOutside) {
    out.kind = 1;
    return;
  }
  V2 c = uv;
  double t = 0;
  std::int32_t a = 0, b = 0;
  if (where == kLoopBoundary && EdgeEnds(EdgTopo{-1, loop, edge}, a, b)) {
    // The edge's nearest point; its start for an edge without length.
    const V2 e = coords[b] - coords[a];
    const double len2 = Length2(e);
    // For the edge (0, 0) to (10, 0) and the point (12, 1) this gives 120 / 100 = 1.2, which the
    // clamp turns into 1, the corner (10, 0).
    t = len2 > 0 ? Dot(uv - coords[a], e) / len2 : 0.0;
    t = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
    c = coords[a] + e * t;
  }
  const Vec q = To3D(c);
  // The classification saw only the projection, so the height of p above the plane is first
  // counted here: a point 0.5 above the inside fails a tol of 0.1.
  const double dist = Length(p - q);
  if (dist > tol) {
    out.kind = 1;
    return;
  }
  out.uv = c;
  out.pos = q;
  out.dist = dist;
  out.kind = where == kLoopBoundary ? 2 : 0;
  if (where != kLoopBoundary) return;
  out.surfI = -1;
  out.ih = loop;
  out.edgI = edge;
  out.t = t;
}
