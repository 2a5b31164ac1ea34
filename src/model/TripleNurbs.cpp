#include "model/TripleNurbs.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/InsideTriangle2D.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "geom/Polygon2D.h"
#include "model/VaultObj.h"

namespace {

using V2 = Vec2<double>;
using Holes = DynamicArray<HConnect<double>>;
using Tri = Vec3<PntIhPntI>;

// Corners within this angle of a straight one are never ear tips (radians).
constexpr double kStraightAccept = 3.1405926535897932;

template <class A>
using Scratch = ThreadLocal<SMBuff<A>>;
template <class A>
using Hold = SSlave<SMBuff<A>>;

double Cross(const V2& a, const V2& b) {
  return a.x * b.y - a.y * b.x;
}

double DistToSegment(const V2& p, const V2& a, const V2& b) {
  const V2 d = b - a;
  const double dd = Dot(d, d);
  double t = dd > 0 ? Dot(p - a, d) / dd : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return Length(p - (a + d * t));
}

// The island's loops as the ring builder reads them: each reference's
// model point and 2D point gathered once, in reference order, except that a
// hole running the outline's way round (by turn sign in the island's frame)
// is taken the other way, from its first point: bridged as it stands, it
// would close an island of its own over the hole. Positions are the ones
// read here; Position gives the reference's place in its loop.
class Loops {
 public:
  Loops(const PolygonIsland& island, const DynamicArray<V2>& pts,
        DynamicArray<std::int32_t>& refPoints, DynamicArray<V2>& refXY,
        DynamicArray<std::uint8_t>& turned)
      : island(island), points(refPoints), xy(refXY), flipped(turned) {
    const std::int32_t n = island.refs.GetCount();
    const std::int32_t count = island.loops.GetCount();
    ok = points.SetCount(n) && xy.SetCount(n) && flipped.SetCount(count);
    for (std::int32_t i = 0; ok && i < n; ++i) {
      points[i] = island.refs[i].index;
      xy[i] = pts[points[i]];
    }
    for (std::int32_t k = 0; ok && k < count; ++k) {
      const Interval run = island.loops[k];
      ok = run.first >= 0 && run.count >= 0 && std::int64_t{run.first} + run.count <= n;
      flipped[k] = 0;
    }
    const std::int32_t outer = ok && count > 0 ? Turn(0) : -1;
    for (std::int32_t k = 1; outer != -1 && k < count; ++k) {
      if (!IsHole(k) || Turn(k) != outer) continue;
      flipped[k] = 1;
      const Interval run = island.loops[k];
      std::reverse(&points[run.first + 1], &points[run.first] + run.count);
      std::reverse(&xy[run.first + 1], &xy[run.first] + run.count);
    }
  }

  // False when storage ran out.
  bool IsValid() const { return ok; }
  std::int32_t Count() const { return island.loops.GetCount(); }
  std::int32_t Size(std::int32_t loop) const { return island.loops[loop].count; }
  std::int32_t Point(std::int32_t loop, std::int32_t pos) const {
    return points[island.loops[loop].first + pos];
  }
  const V2& At(std::int32_t loop, std::int32_t pos) const {
    return xy[island.loops[loop].first + pos];
  }
  // The reference's position in the island's loop.
  std::int32_t Position(std::int32_t loop, std::int32_t pos) const {
    return flipped[loop] != 0 && pos > 0 ? Size(loop) - pos : pos;
  }
  // Holes of fewer than three points bound no area and take no part.
  bool IsHole(std::int32_t loop) const { return loop > 0 && Size(loop) >= 3; }

 private:
  // 1 counter-clockwise, 0 clockwise, -1 undecided.
  std::int32_t Turn(std::int32_t loop) const {
    if (Size(loop) < 3) return -1;
    return PolygonTurnSign2d(&xy[island.loops[loop].first], Size(loop), TripleNurbs::kTol);
  }

  const PolygonIsland& island;
  DynamicArray<std::int32_t>& points;
  DynamicArray<V2>& xy;
  DynamicArray<std::uint8_t>& flipped;
  bool ok = false;
};

// The edges of the outline and the holes binned in a uniform grid over
// their 2D box, about one cell per edge, so that a bridge is tested only
// against the edges whose box reaches its own. It only passes over edges
// that cannot meet the bridge: the answer is the full scan's.
class EdgeGrid {
 public:
  struct Edge {
    std::int32_t loop, i;
  };

  EdgeGrid(DynamicArray<std::int32_t>& start, DynamicArray<std::int32_t>& items,
           DynamicArray<Edge>& edges, DynamicArray<std::int32_t>& stamps)
      : start(start), items(items), edges(edges), stamps(stamps) {}

  // False when storage runs out; the caller then scans every edge.
  bool Build(const Loops& loops) {
    edges.Clear();
    bool any = false;
    V2 lo{0, 0}, hi{0, 0};
    for (std::int32_t k = 0; k < loops.Count(); ++k) {
      if (k > 0 && !loops.IsHole(k)) continue;
      for (std::int32_t i = 0; i < loops.Size(k); ++i) {
        if (!edges.Add(Edge{k, i}, loops.Size(k))) return false;
        const V2& p = loops.At(k, i);
        lo = any ? V2{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
        hi = any ? V2{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
        any = true;
      }
    }
    const std::int32_t count = edges.GetCount();
    side = static_cast<std::int32_t>(std::sqrt(static_cast<double>(count))) + 1;
    origin = lo;
    const double extent = std::max(hi.x - lo.x, hi.y - lo.y);
    scale = extent > 0 ? side / extent : 0;
    if (!start.SetCount(side * side + 1) || !stamps.SetCount(count)) return false;
    for (std::int32_t& s : start) s = 0;
    for (std::int32_t& s : stamps) s = -1;
    query = 0;
    // Counted, then placed: each edge in every cell its box reaches.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::int32_t e = 0; e < count; ++e) {
        const Range r = EdgeRange(loops, e);
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
          for (std::int32_t x = r.x0; x <= r.x1; ++x) {
            const std::int32_t c = y * side + x;
            if (pass == 0)
              ++start[c + 1];
            else
              items[start[c]++] = e;
          }
      }
      if (pass == 0) {
        for (std::int32_t c = 0; c < side * side; ++c) start[c + 1] += start[c];
        if (!items.SetCount(start[side * side])) return false;
      } else {
        // The placing moved every start to the next cell's.
        for (std::int32_t c = side * side; c > 0; --c) start[c] = start[c - 1];
        start[0] = 0;
      }
    }
    return true;
  }

  // Calls test(edge) once for each edge binned in a cell that lies within
  // pad of the segment from a to b (row by row, the cells the segment
  // crosses in that row, widened by pad); stops at the first true.
  template <class Test>
  bool AnyNear(const V2& a, const V2& b, double pad, Test&& test) {
    ++query;
    const std::int32_t y0 = Cell(std::min(a.y, b.y) - pad, origin.y);
    const std::int32_t y1 = Cell(std::max(a.y, b.y) + pad, origin.y);
    const V2 d = b - a;
    for (std::int32_t y = y0; y <= y1; ++y) {
      // The part of the segment within the row's band, widened by pad.
      double t0 = 0, t1 = 1;
      if (scale > 0 && d.y != 0) {
        const double lo = origin.y + y / scale - pad, hi = origin.y + (y + 1) / scale + pad;
        t0 = (lo - a.y) / d.y;
        t1 = (hi - a.y) / d.y;
        if (t0 > t1) std::swap(t0, t1);
        t0 = t0 < 0 ? 0 : t0;
        t1 = t1 > 1 ? 1 : t1;
        if (t0 > t1) continue;
      }
      const double xa = a.x + d.x * t0, xb = a.x + d.x * t1;
      const std::int32_t x0 = Cell(std::min(xa, xb) - pad, origin.x);
      const std::int32_t x1 = Cell(std::max(xa, xb) + pad, origin.x);
      for (std::int32_t x = x0; x <= x1; ++x) {
        const std::int32_t c = y * side + x;
        for (std::int32_t k = start[c]; k < start[c + 1]; ++k) {
          const std::int32_t e = items[k];
          if (stamps[e] == query) continue;
          stamps[e] = query;
          if (test(edges[e])) return true;
        }
      }
    }
    return false;
  }

 private:
  struct Range {
    std::int32_t x0, x1, y0, y1;
  };

  // Coordinates so far apart that their difference overflows give NaN here.
  std::int32_t Cell(double v, double o) const {
    const double c = std::floor((v - o) * scale);
    if (!(c >= 0)) return 0;
    return c >= side ? side - 1 : static_cast<std::int32_t>(c);
  }
  Range EdgeRange(const Loops& loops, std::int32_t e) const {
    const Edge& g = edges[e];
    const V2& a = loops.At(g.loop, g.i);
    const V2& b = loops.At(g.loop, (g.i + 1) % loops.Size(g.loop));
    return {Cell(std::min(a.x, b.x), origin.x), Cell(std::max(a.x, b.x), origin.x),
            Cell(std::min(a.y, b.y), origin.y), Cell(std::max(a.y, b.y), origin.y)};
  }

  DynamicArray<std::int32_t>& start;
  DynamicArray<std::int32_t>& items;
  DynamicArray<Edge>& edges;
  DynamicArray<std::int32_t>& stamps;
  std::int32_t side = 1;
  V2 origin{0, 0};
  double scale = 0;
  std::int32_t query = 0;
};

// The bridges and their search: holes[k] is the record of loop k (entry 0,
// the outline's, stays unused).
class Bridges {
 public:
  // Without a grid every edge is scanned.
  Bridges(const Loops& loops, Holes& holes, DynamicArray<double>& bounds, EdgeGrid* grid,
          double tol)
      : loops(loops), holes(holes), bounds(bounds), grid(grid), tol(tol) {}

  void Init() {
    for (std::int32_t k = 0; k < loops.Count(); ++k) {
      HConnect<double>& h = holes[k];
      h = HConnect<double>();
      h.length = DBL_MAX;
      if (!loops.IsHole(k)) continue;
      V2 lo = loops.At(k, 0), hi = lo;
      for (std::int32_t i = 1; i < loops.Size(k); ++i) {
        const V2& p = loops.At(k, i);
        lo = {p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y};
        hi = {p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y};
      }
      h.u = (lo.x + hi.x) / 2;
      h.v = (lo.y + hi.y) / 2;
      h.radius = Length(lo - V2{h.u, h.v});
      h.radius2 = h.radius * h.radius;
    }
  }

  // Bridges from the point at (loop, pos) to the nearest visible point of
  // the hole that promises the shortest bridge; own (a hole loop, or -1)
  // is never a target.
  void SearchFrom(std::int32_t loop, std::int32_t pos, std::int32_t own) {
    const std::int32_t pi = loops.Point(loop, pos);
    if (IsBridgeEnd(pi)) return;
    const V2& p = loops.At(loop, pos);
    // A hole's lower bound, and whether it is a target at all, stay the
    // same through one point's search.
    for (std::int32_t k = 1; k < loops.Count(); ++k) {
      HConnect<double>& h = holes[k];
      h.flags &= ~1;
      const bool target = k != own && loops.IsHole(k) && ((h.flags & 2) == 0 || !h.HasBridge());
      bounds[k] = target ? Length(p - V2{h.u, h.v}) - h.radius : DBL_MAX;
    }
    for (;;) {
      std::int32_t best = -1;
      for (std::int32_t k = 1; k < loops.Count(); ++k) {
        const HConnect<double>& h = holes[k];
        if (bounds[k] == DBL_MAX || (h.flags & 1) != 0 || h.length <= bounds[k]) continue;
        if (best < 0 || bounds[k] < bounds[best]) best = k;
      }
      if (best < 0) return;
      HConnect<double>& h = holes[best];
      h.flags |= 1;
      std::int32_t q = 0;
      double d2 = Length2(loops.At(best, 0) - p);
      for (std::int32_t i = 1; i < loops.Size(best); ++i) {
        const double di2 = Length2(loops.At(best, i) - p);
        if (di2 < d2) {
          d2 = di2;
          q = i;
        }
      }
      const double d = std::sqrt(d2);
      const std::int32_t qi = loops.Point(best, q);
      if (d < h.length && !IsBridgeEnd(qi) && !Crosses(pi, qi, p, loops.At(best, q), d)) {
        h.startLoop = loop;
        h.startPos = pos;
        h.endLoop = best;
        h.endPos = q;
        h.length = d;
        return;
      }
    }
  }

  // Whether P–Q comes near an edge touching neither end, or an existing
  // bridge.
  bool Crosses(std::int32_t pi, std::int32_t qi, const V2& p, const V2& q, double length) const {
    // Segments that meet within tol have boxes within twice tol.
    const double pad = 4 * tol;
    const double loX = std::min(p.x, q.x) - pad, hiX = std::max(p.x, q.x) + pad;
    const double loY = std::min(p.y, q.y) - pad, hiY = std::max(p.y, q.y) + pad;
    auto meets = [&](std::int32_t ai, std::int32_t bi, const V2& a, const V2& b) {
      if (std::max(a.x, b.x) < loX || std::min(a.x, b.x) > hiX || std::max(a.y, b.y) < loY ||
          std::min(a.y, b.y) > hiY)
        return false;
      if (ai == pi || ai == qi || bi == pi || bi == qi) return false;
      if (DistToSegment(p, a, b) > length || DistToSegment(q, a, b) > length) return false;
      return TripleNurbs::SegmentsMeet2D(p, q, a, b, tol);
    };
    auto edgeMeets = [&](std::int32_t k, std::int32_t i) {
      const std::int32_t j = (i + 1) % loops.Size(k);
      return meets(loops.Point(k, i), loops.Point(k, j), loops.At(k, i), loops.At(k, j));
    };
    if (grid != nullptr) {
      if (grid->AnyNear(p, q, pad, [&](const EdgeGrid::Edge& e) { return edgeMeets(e.loop, e.i); }))
        return true;
    } else {
      for (std::int32_t k = 0; k < loops.Count(); ++k) {
        if (k > 0 && !loops.IsHole(k)) continue;
        for (std::int32_t i = 0; i < loops.Size(k); ++i)
          if (edgeMeets(k, i)) return true;
      }
    }
    for (std::int32_t k = 1; k < loops.Count(); ++k) {
      const HConnect<double>& h = holes[k];
      if (!h.HasBridge()) continue;
      if (meets(loops.Point(h.startLoop, h.startPos), loops.Point(h.endLoop, h.endPos),
                loops.At(h.startLoop, h.startPos), loops.At(h.endLoop, h.endPos)))
        return true;
    }
    return false;
  }

  bool IsBridgeEnd(std::int32_t point) const {
    for (std::int32_t k = 1; k < loops.Count(); ++k) {
      const HConnect<double>& h = holes[k];
      if (h.HasBridge() && (loops.Point(h.startLoop, h.startPos) == point ||
                            loops.Point(h.endLoop, h.endPos) == point))
        return true;
    }
    return false;
  }

 private:
  const Loops& loops;
  Holes& holes;
  // Per hole loop, the current point's lower bound; the largest double for
  // a hole that is no target.
  DynamicArray<double>& bounds;
  EdgeGrid* grid;
  double tol;
};

// The walk over the bridges: each is walked from its start side to its
// hole and later back, the loops' points appended on the way.
bool WalkRing(DynamicArray<PntIhPntI>& ring, const Loops& loops, Holes& holes,
              std::int32_t bridged) {
  std::int32_t total = 0;
  for (std::int32_t k = 0; k < loops.Count(); ++k) total += loops.Size(k);
  ring.Clear();
  if (!ring.SetCount(total + 2 * bridged)) return false;
  ring.Clear();
  auto append = [&](std::int32_t loop, std::int32_t pos) {
    ring.Add(PntIhPntI{loops.Point(loop, pos), loop, loops.Position(loop, pos)});
  };
  std::int32_t loop = 0, pos = 0;
  bool selfTaken = false, ok = true;
  for (std::int32_t step = 0; step < 2 * bridged; ++step) {
    const std::int32_t n = loops.Size(loop);
    std::int32_t best = -1, bestAhead = 0;
    for (std::int32_t k = 1; k < loops.Count(); ++k) {
      const HConnect<double>& h = holes[k];
      if (!h.HasBridge() || (h.flags & 8) != 0) continue;
      const bool back = (h.flags & 4) != 0;
      if ((back ? h.endLoop : h.startLoop) != loop) continue;
      std::int32_t ahead = ((back ? h.endPos : h.startPos) - pos + n) % n;
      if (ahead == 0) ahead = n;
      if (best < 0 || ahead < bestAhead) {
        best = k;
        bestAhead = ahead;
      }
    }
    if (best < 0) {
      ok = false;
      break;
    }
    if (loop == 0 && bestAhead == n) {
      if (selfTaken) break;
      selfTaken = true;
    }
    HConnect<double>& h = holes[best];
    const bool back = (h.flags & 4) != 0;
    h.flags |= back ? 8 : 4;
    const std::int32_t here = back ? h.endPos : h.startPos;
    const std::int32_t thereLoop = back ? h.startLoop : h.endLoop;
    const std::int32_t there = back ? h.startPos : h.endPos;
    std::int32_t k = pos;
    do {
      append(loop, k);
      k = (k + 1) % n;
    } while (k != here);
    if (loops.Point(loop, here) != loops.Point(thereLoop, there)) append(loop, here);
    loop = thereLoop;
    pos = there;
  }
  if (loop != 0) return false;
  const std::int32_t first = ring.GetCount() > 0 ? ring[0].point : -1;
  for (std::int32_t k = pos; k < loops.Size(0); ++k) {
    if (loops.Point(0, k) == first) break;
    append(0, k);
  }
  return ok;
}

// The ring's circular list: next and previous ring entry of each live one.
struct RingList {
  DynamicArray<std::int32_t>& next;
  DynamicArray<std::int32_t>& prev;

  void Unlink(std::int32_t c) {
    next[prev[c]] = next[c];
    prev[next[c]] = prev[c];
  }
};

// Nodes this close in the plane are one point to the clipper, whatever
// model points they carry (model units in the island's plane).
bool SamePlace(const V2& a, const V2& b) {
  return Length(b - a) <= TripleNurbs::kTol;
}

// Whether direction out leaves a corner strictly inside the angle turning
// counter-clockwise from `from` to `to`.
bool IntoAngle(const V2& from, const V2& out, const V2& to) {
  return Cross(from, out) > 0 && Cross(out, to) > 0;
}

// Winding number of x about the live ring through node `from` (crossings
// of the ray towards +x, each edge on the half-open range of its heights).
std::int32_t RingWinding(const RingList& list, const DynamicArray<V2>& pts, std::int32_t from,
                         const V2& x) {
  std::int32_t w = 0, k = from;
  do {
    const V2 &a = pts[k], &b = pts[list.next[k]];
    const double side = Cross(b - a, x - a);
    if (a.y <= x.y) {
      if (b.y > x.y && side > 0) ++w;
    } else if (b.y <= x.y && side < 0) {
      --w;
    }
    k = list.next[k];
  } while (k != from);
  return w;
}

// Whether a node of the list lies in the ear (p, c, n), or an edge at a
// node on one of the ear's corners (the other copy of a bridge point, or a
// distinct point in the same place) points into the ear's angle there.
bool IsEarBlocked(std::int32_t c, const RingList& list, const DynamicArray<V2>& pts,
                  const DynamicArray<PntIhPntI>& ring) {
  const std::int32_t p = list.prev[c], n = list.next[c];
  const V2 &a = pts[p], &b = pts[c], &d = pts[n];
  const double tol = TripleNurbs::kTol;
  const double loX = std::min(a.x, std::min(b.x, d.x)) - tol;
  const double hiX = std::max(a.x, std::max(b.x, d.x)) + tol;
  const double loY = std::min(a.y, std::min(b.y, d.y)) - tol;
  const double hiY = std::max(a.y, std::max(b.y, d.y)) + tol;
  const std::int32_t pp = ring[p].point, cp = ring[c].point, np = ring[n].point;
  bool touched = false;
  // The clockwise ear's corners, each with the sides its angle lies between.
  const struct {
    std::int32_t point;
    const V2& at;
    V2 from, to;
  } corners[3] = {{cp, b, a - b, d - b}, {pp, a, d - a, b - a}, {np, d, b - d, a - d}};
  for (std::int32_t k = list.next[n]; k != p; k = list.next[k]) {
    const std::int32_t kp = ring[k].point;
    const V2& q = pts[k];
    bool onCorner = false;
    for (const auto& corner : corners) {
      if (kp != corner.point && !SamePlace(q, corner.at)) continue;
      onCorner = true;
      const V2 out1 = pts[list.next[k]] - q, out2 = pts[list.prev[k]] - q;
      if (IntoAngle(corner.from, out1, corner.to) || IntoAngle(corner.from, out2, corner.to))
        return true;
      break;
    }
    if (onCorner) {
      touched = true;
      continue;
    }
    if (q.x < loX || q.x > hiX || q.y < loY || q.y > hiY) continue;
    if (InsideTriangle2DRev(q, a, b, d)) return true;
  }
  // Where the ring meets itself at a corner (holes side by side, a hole on
  // the outline), a hole can lie in the ear with all its corners on the
  // ear's: then the ear's middle is not inside the clockwise ring.
  return touched && RingWinding(list, pts, c, (a + b + d) * (1.0 / 3)) != -1;
}

// The island's plane into the thread's projected points. The frame comes
// from the first corner; where that one is straight or doubled, from the
// first outline point with a distinct successor, its normal from the first
// corner that spans a plane.
bool ProjectIsland(const PolygonIsland& island) {
  using Projection = PolygonIsland::Projection;
  if (PolygonIsland::ProjectToPlane(island, Projection::kModelPointsOfRefs, nullptr)) return true;
  const Interval outer = island.loops[0];
  const Points<double>* table = island.nurbs != nullptr ? &island.nurbs->points : nullptr;
  if (table == nullptr || outer.count < 3) return false;
  auto at = [&](std::int32_t i) { return island.refs[outer.first + i % outer.count].index; };
  auto pos = [&](std::int32_t k) {
    const Pnt<double>& q = table->points[k];
    return Vec3<double>{q.x, q.y, q.z};
  };
  static thread_local Scratch<DynamicArray<std::int32_t>> listScratch;
  Hold<DynamicArray<std::int32_t>> listHold = listScratch->Take();
  DynamicArray<std::int32_t>& list = listHold.Get()->buffer;
  for (std::int32_t s = 0; s < outer.count; ++s) {
    const std::int32_t a = at(s), b = at(s + 1);
    if (a < 0 || b < 0 || a >= table->GetCount() || b >= table->GetCount()) return false;
    if (!(Length(pos(b) - pos(a)) > TripleNurbs::kTol)) continue;
    list.Clear();
    for (std::int32_t i = 0; i < outer.count; ++i)
      if (!list.Add(at(s + i), outer.count)) return false;
    return PolygonIsland::ProjectToPlane(island, Projection::kModelPointsOfRefs, &list);
  }
  return false;
}

// The growth step of the result's elements when t more do not fit: an
// estimate of what the islands still to come add, from how far through the
// source (its origin) this island lies. Never below t, within int32.
std::int32_t GrowthStep(std::int32_t count, std::int32_t t, std::int32_t origin,
                        std::int32_t sourceCount) {
  const float n = sourceCount < 1 ? 1.0f : static_cast<float>(sourceCount);
  const float m = origin + 1 < 1 ? 1.0f : static_cast<float>(origin) + 1.0f;
  const float g = static_cast<float>(t + count) / m;
  const float rest = n > m ? n - m : 0.0f;
  const double estimate = std::ceil(((g + 1) * 0.5f * (rest / n) + (m / n) * g) * rest);
  double total = static_cast<double>(count) + t + (estimate > 0 ? estimate : 0);
  if (!(total <= INT32_MAX)) total = INT32_MAX;
  const std::int32_t step = static_cast<std::int32_t>(total) - count;
  return step < t ? t : step;
}

}  // namespace

bool TripleNurbs::SegmentsMeet2D(const V2& p, const V2& q, const V2& r, const V2& s, double tol) {
  const V2 d1 = q - p, d2 = s - r;
  const double den = Cross(d1, d2);
  const double scale = Length(d1) * Length(d2);
  if (scale <= 0 || std::fabs(den) <= kTol * scale) return false;
  const V2 x = p + d1 * (Cross(r - p, d2) / den);
  return DistToSegment(x, p, q) <= tol && DistToSegment(x, r, s) <= tol;
}

bool TripleNurbs::BuildRing(DynamicArray<PntIhPntI>& ring, const PolygonIsland& island,
                            const DynamicArray<V2>& points2d, double tol) {
  ring.Clear();
  for (const PntPos<double>& r : island.refs)
    if (r.index < 0 || r.index >= points2d.GetCount()) return false;
  static thread_local Scratch<DynamicArray<std::int32_t>> refPointScratch;
  static thread_local Scratch<DynamicArray<V2>> refXYScratch;
  Hold<DynamicArray<std::int32_t>> refPointHold = refPointScratch->Take();
  Hold<DynamicArray<V2>> refXYHold = refXYScratch->Take();
  static thread_local Scratch<DynamicArray<std::uint8_t>> turnedScratch;
  Hold<DynamicArray<std::uint8_t>> turnedHold = turnedScratch->Take();
  const Loops loops(island, points2d, refPointHold.Get()->buffer, refXYHold.Get()->buffer,
                    turnedHold.Get()->buffer);
  if (!loops.IsValid() || loops.Count() < 1 || loops.Size(0) < 1) return false;
  std::int32_t holeCount = 0;
  for (std::int32_t k = 1; k < loops.Count(); ++k) holeCount += loops.IsHole(k);
  if (holeCount == 0) {
    if (!ring.SetCount(loops.Size(0))) return false;
    for (std::int32_t i = 0; i < loops.Size(0); ++i) ring[i] = {loops.Point(0, i), 0, i};
    return true;
  }
  static thread_local Scratch<Holes> scratch;
  Hold<Holes> hold = scratch->Take();
  Holes& holes = hold.Get()->buffer;
  if (!holes.SetCount(loops.Count())) return false;
  static thread_local Scratch<DynamicArray<std::int32_t>> startScratch, itemScratch, stampScratch;
  static thread_local Scratch<DynamicArray<EdgeGrid::Edge>> edgeScratch;
  Hold<DynamicArray<std::int32_t>> startHold = startScratch->Take();
  Hold<DynamicArray<std::int32_t>> itemHold = itemScratch->Take();
  Hold<DynamicArray<std::int32_t>> stampHold = stampScratch->Take();
  Hold<DynamicArray<EdgeGrid::Edge>> edgeHold = edgeScratch->Take();
  EdgeGrid grid(startHold.Get()->buffer, itemHold.Get()->buffer, edgeHold.Get()->buffer,
                stampHold.Get()->buffer);
  static thread_local Scratch<DynamicArray<double>> boundScratch;
  Hold<DynamicArray<double>> boundHold = boundScratch->Take();
  if (!boundHold.Get()->buffer.SetCount(loops.Count())) return false;
  Bridges bridges(loops, holes, boundHold.Get()->buffer, grid.Build(loops) ? &grid : nullptr, tol);
  bridges.Init();
  for (std::int32_t i = 0; i < loops.Size(0); ++i) bridges.SearchFrom(0, i, -1);
  // Holes the outline cannot see reach it through holes bridged before
  // them; repeated until no bridged hole is left unused as a start.
  for (bool more = true; more;) {
    more = false;
    for (std::int32_t k = 1; k < loops.Count(); ++k) {
      HConnect<double>& h = holes[k];
      if (!h.HasBridge() || (h.flags & 2) != 0) continue;
      h.flags |= 2;
      more = true;
      for (std::int32_t i = 0; i < loops.Size(k); ++i) bridges.SearchFrom(k, i, k);
    }
  }
  std::int32_t bridged = 0;
  for (std::int32_t k = 1; k < loops.Count(); ++k) bridged += holes[k].HasBridge();
  return WalkRing(ring, loops, holes, bridged) && bridged == holeCount;
}

bool TripleNurbs::EarClip(DynamicArray<Tri>& triangles, const DynamicArray<V2>& pts,
                          const DynamicArray<PntIhPntI>& ring) {
  const std::int32_t count = ring.GetCount();
  if (count < 3) return true;
  if (pts.GetCount() < count) return false;
  static thread_local Scratch<DynamicArray<std::int32_t>> nextScratch, prevScratch;
  Hold<DynamicArray<std::int32_t>> nextHold = nextScratch->Take();
  Hold<DynamicArray<std::int32_t>> prevHold = prevScratch->Take();
  RingList list{nextHold.Get()->buffer, prevHold.Get()->buffer};
  if (!list.next.SetCount(count) || !list.prev.SetCount(count)) return false;
  // Zero-length edges go first: of a run of nodes in one place the first
  // stays, so that every corner the clipper meets has two sides.
  std::int32_t live = 0, head = -1, tail = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    if (tail >= 0 && SamePlace(pts[i], pts[tail])) continue;
    if (head < 0) head = i;
    if (tail >= 0) {
      list.next[tail] = i;
      list.prev[i] = tail;
    }
    tail = i;
    ++live;
  }
  while (live > 1 && SamePlace(pts[tail], pts[head])) {
    tail = list.prev[tail];
    --live;
  }
  list.next[tail] = head;
  list.prev[head] = tail;
  std::int32_t visits = 0, c = head;
  auto emit = [&](std::int32_t p, std::int32_t at, std::int32_t n) {
    triangles.Add(Tri{ring[p], ring[at], ring[n]}, count);
  };
  while (live >= 3 && visits <= live) {
    const std::int32_t p = list.prev[c], n = list.next[c];
    const double z = Cross(pts[c] - pts[p], pts[n] - pts[c]);
    // Holes that share sides leave the ring going out and back along one
    // line, and then meeting itself: the spike and the zero-length edge it
    // leaves bound nothing and go, so that the corners behind them come
    // together.
    if (SamePlace(pts[c], pts[n]) ||
        (std::fabs(z) <= kTol && Dot(pts[c] - pts[p], pts[n] - pts[c]) < 0)) {
      list.Unlink(c);
      --live;
      visits = 0;
      c = p;
      continue;
    }
    if (z < -kTol && !IsEarBlocked(c, list, pts, ring)) {
      const std::int32_t after = list.next[n];
      if (live > 3 && (ring[after].point == ring[p].point || SamePlace(pts[after], pts[p]))) {
        // The ring comes back over a bridge right behind the ear.
        emit(p, c, n);
        list.Unlink(c);
        list.Unlink(n);
        list.Unlink(after);
        live -= 3;
        visits = 0;
        c = p;
        continue;
      }
      const double angle = std::acos(
          std::max(-1.0, std::min(1.0, Dot(UnitOrZero(pts[p] - pts[c], TripleNurbs::kTol),
                                           UnitOrZero(pts[n] - pts[c], TripleNurbs::kTol)))));
      if (angle == 0 || angle <= kStraightAccept) {
        if (angle != 0) emit(p, c, n);
        list.Unlink(c);
        --live;
        visits = 0;
        c = p;
        continue;
      }
    }
    c = n;
    ++visits;
  }
  if (live < 3) return true;
  // What is left bounds no area when clipping ran out of ears on straight
  // runs and spikes only.
  double twice = 0, extent = 0;
  std::int32_t k = c;
  do {
    const V2 &u = pts[k], &v = pts[list.next[k]];
    twice += Cross(u, v);
    extent = std::max(extent, Length(v - u));
    k = list.next[k];
  } while (k != c);
  return std::fabs(twice) <= kTol * std::max(extent, 1.0) * live;
}

void TripleNurbs::TriangulateIsland(TripleNurbs& edit, const PolygonIsland& island,
                                    std::int32_t sourceCount) {
  // Whatever part of the island is left without triangles is a gap in the
  // result.
  auto gap = [&edit] {
    if (!edit.Refused()) edit.SetStatus(EditStatus::kGap);
  };
  const std::int32_t refCount = island.refs.GetCount();
  for (const Interval& run : island.loops)
    if (run.first < 0 || run.count < 0 || std::int64_t{run.first} + run.count > refCount)
      return gap();
  if (island.loops.GetCount() < 1 || !ProjectIsland(island)) return gap();
  const DynamicArray<V2>& projected = PolygonIsland::ProjectedPoints();
  const std::int32_t resultPoints = edit.points.GetCount();
  for (const PntPos<double>& r : island.refs) {
    if (r.index < 0 || r.index >= projected.GetCount() || r.index >= resultPoints) return gap();
    const V2& p = projected[r.index];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return gap();
  }
  static thread_local Scratch<DynamicArray<PntIhPntI>> ringScratch;
  static thread_local Scratch<DynamicArray<V2>> ptsScratch;
  static thread_local Scratch<DynamicArray<Tri>> triScratch;
  Hold<DynamicArray<PntIhPntI>> ringHold = ringScratch->Take();
  Hold<DynamicArray<V2>> ptsHold = ptsScratch->Take();
  Hold<DynamicArray<Tri>> triHold = triScratch->Take();
  DynamicArray<PntIhPntI>& ring = ringHold.Get()->buffer;
  DynamicArray<V2>& pts = ptsHold.Get()->buffer;
  DynamicArray<Tri>& tris = triHold.Get()->buffer;
  // A ring cut short by a missing bridge is clipped as far as it goes.
  bool whole = BuildRing(ring, island, projected, kTol);
  const std::int32_t n = ring.GetCount();

  // The clipper wants the ring clockwise. The outline's turn in the plane
  // frame decides (the frame's normal comes from the first corner, so a
  // reflex one turns the outline counter-clockwise); the stored winding
  // only where the outline cannot tell. Read as the flag, a face stored
  // with the other winding than its loops would be clipped as its
  // complement.
  const Interval outer = island.loops[0];
  pts.Clear();
  for (std::int32_t i = 0; i < outer.count; ++i)
    pts.Add(projected[island.refs[outer.first + i].index], outer.count);
  const std::int32_t turn = PolygonTurnSign2d(pts.GetItems(), pts.GetCount(), kTol);
  const bool reverse = turn == -1 ? island.winding == 1 : turn == 1;
  if (reverse)
    for (std::int32_t i = 0; i < n / 2; ++i) {
      const PntIhPntI t = ring[i];
      ring[i] = ring[n - 1 - i];
      ring[n - 1 - i] = t;
    }
  if (!pts.SetCount(n)) return gap();
  for (std::int32_t i = 0; i < n; ++i) pts[i] = projected[ring[i].point];
  tris.Clear();
  whole = EarClip(tris, pts, ring) && whole;
  if (!whole) gap();

  const std::int32_t t = tris.GetCount();
  const std::int32_t first = edit.elements.GetCount();
  if (t > 2) edit.polygons.Add(Interval{first, t}, sourceCount);
  const std::int32_t step = GrowthStep(first, t, island.srcI, sourceCount);
  auto add = [&](Element* e) {
    if (island.matI != -1) e->matI = island.matI;
    if (!edit.elements.Add(e, step)) delete e;
  };
  if (t == 2) {
    const Tri &a = tris[0], &b = tris[1];
    const std::int32_t abc[3] = {a.x.point, a.y.point, a.z.point};
    std::int32_t x = -1;
    for (std::int32_t v : {b.x.point, b.y.point, b.z.point})
      if (x < 0 && v != abc[0] && v != abc[1] && v != abc[2]) x = v;
    if (x >= 0) {
      auto* q = new Quad;
      q->InitFromPoints(&edit, island.id, {abc[0], abc[1], abc[2], x});
      add(q);
    }
  } else {
    for (const Tri& tri : tris) {
      auto* e = new Triangle;
      e->InitFromPoints(&edit, island.id, {tri.x.point, tri.y.point, tri.z.point});
      add(e);
    }
  }
  edit.AddResultElement(nullptr, island.srcI, sourceCount);
}

void TripleNurbs::Rebuild() {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  elements.Clear();
  sourceElements.Clear();
  polygons.Clear();
  // A model the kind test could not place (its class unregistered) or a
  // cell that is no model never became the source: that is a refusal, not
  // an empty triangulation.
  if (src == nullptr) {
    ClearResult();
    SetStatus(EditStatus::kNoSource);
    return;
  }
  SetStatus(EditStatus::kBuilt);
  points.points.Assign(src->points.points);
  points.uvs.Assign(src->points.uvs);
  points.topo.Clear();
  for (Pnt<double>& p : points.points) {
    p.firstTopo = -1;
    p.topoCount = 0;
  }
  const std::int32_t n = src->elements.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Element* e = src->elements[i];
    if (e == nullptr) continue;
    switch (e->GetTypeId()) {
      case kTypeTriangle:
      case kTypeQuad:
        AddResultElement(e->Clone(this), i, n);
        break;
      case kTypePolygonIsland: {
        const auto& island = static_cast<const PolygonIsland&>(*e);
        const std::int32_t corners = island.loops.GetCount() == 1 ? island.loops[0].count : 0;
        if (!island.HasWinding() || (corners != 3 && corners != 4) ||
            island.refs.GetCount() < corners) {
          TriangulateIsland(*this, island, n);
          break;
        }
        const auto& r = island.refs;
        const std::int32_t f = island.loops[0].first;
        if (f < 0 || f + corners > r.GetCount()) break;
        Element* made =
            corners == 4 ? static_cast<Element*>(new Quad(this, r[f], r[f + 1], r[f + 2], r[f + 3]))
                         : new Triangle(this, r[f], r[f + 1], r[f + 2]);
        made->id = island.id;
        if (island.matI != -1) made->matI = island.matI;
        AddResultElement(made, i, n);
        break;
      }
      case kTypeNurbsCurve:
        break;
      default:
        // A face the triangulation does not take (a model not frozen, or a
        // face the freezing kept) leaves its area out.
        SetStatus(EditStatus::kGap);
        break;
    }
  }
  uvMapNames.Clear();
  uvMapNames.AppendCopies(src->uvMapNames);
  materialNames.Clear();
  materialNames.AppendCopies(src->materialNames);
}

VaultObj* TripleNurbs::NewVaultObj() const {
  return NewEditVaultObj();
}
