// Rebuilding a cut face into the regions that its boundary and the crossing
// pieces enclose. The branches are laid out as a small model of straight
// chains in the face's 2D coordinates (the plane of a flat face, the (u, v)
// parameters of a freeform one), whose loops and regions the planar loop
// engine traces and nests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/Container.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Polygon2D.h"
#include "model/FSurLoops.h"
#include "ops/BoolNurbs.h"
#include "surface/GSur.h"
#include "surface/SurCurveCut.h"

namespace {

using V2 = Vec2<double>;

// One end of a branch: identity, positions and point reference.
struct End {
  std::int32_t id;
  Vec3<double> pos;
  V2 at;
  std::int32_t kind;
  std::int32_t index;
};

// A branch: its ends, the 2D points between them, and for a traced piece
// its path in the (u, v) plane.
struct Branch {
  End a, b;
  DynamicArray<V2> mids;
  const DynamicArray<Bezier2>* path = nullptr;
  // On the grid's border: a trimming segment without pieces.
  bool border = false;
};

// By value in one block, reserved for all at once: a cut face has thousands
// of branches.
using Branches = std::vector<Branch>;

// The face's 2D coordinates: a flat face's plane, or a freeform surface's
// parameters.
struct Face2D {
  const GSur* grid = nullptr;
  CSys<double> frame;

  V2 Of(const Vec3<double>& p) const { return frame.PlanePoint(p); }
  // The 2D point at parameter x of an edge; for a flat face the position.
  V2 OnEdge(const EdgTopo& edge, double x, const Vec3<double>& pos) const {
    if (grid == nullptr) return Of(pos);
    double u = 0, v = 0;
    if (!GSur::EdgeParamUv(*grid, edge, x, u, v)) return Of(pos);
    return V2{u, v};
  }
};

std::int32_t Identity(const Points<double>* pts, std::int32_t kind, std::int32_t index) {
  if (index < 0) return -1;
  return kind == 3 ? (pts != nullptr ? pts->GetCount() : 0) + index : index;
}

End EndOf(const Points<double>* pts, const Vec3<double>& pos, const V2& at, std::int32_t kind,
          std::int32_t index) {
  return End{Identity(pts, kind, index), pos, at, kind == 3 ? 3 : 0, index};
}

struct PairKeyOrder {
  static bool Less(std::int64_t x, std::int64_t y) { return x < y; }
};

// The keys of the new-point pairs that the crossing pieces join, sorted.
void JoinedPairs(const CutSurface& cut, DynamicArray<std::int64_t>& out) {
  for (const CutSurSeg* s : cut.pieces)
    if (s != nullptr && s->start.pntKind == 3 && s->end.pntKind == 3)
      out.Add(PiecePairKey(s->start.pntI, s->end.pntI));
  SortRange<std::int64_t, PairKeyOrder>(out.begin(), 0, out.GetCount() - 1);
}

bool HasPieceBetween(const DynamicArray<std::int64_t>& joined, std::int32_t i, std::int32_t j) {
  return std::binary_search(joined.begin(), joined.begin() + joined.GetCount(), PiecePairKey(i, j));
}

const SegCutEdg<double>* EdgeCutsOf(const CutSurface& cut, std::int32_t l, std::int32_t k) {
  if (l >= cut.edgeCuts.GetCount() || cut.edgeCuts[l] == nullptr ||
      k >= cut.edgeCuts[l]->GetCount())
    return nullptr;
  return (*cut.edgeCuts[l])[k];
}

// The crossing pieces, then the boundary split at its cuts; a boundary
// piece between two new points that a crossing piece joins is left out.
// same gets the pairs of identities that are one point: a new point made
// at an end of an edge and that end.
void CollectBranches(const CutSurface& cut, const Face2D& face, Branches& out,
                     DynamicArray<Vec2<std::int32_t>>& same, DynamicArray<std::int64_t>& joined) {
  const Points<double>* pts = cut.points;
  JoinedPairs(cut, joined);
  const Surface& surface = *cut.surface;
  // At most a branch per piece and, per edge, one more than its cuts.
  std::size_t most = static_cast<std::size_t>(cut.pieces.GetCount());
  for (std::int32_t l = 0; l < surface.LoopCount(); ++l)
    for (std::int32_t k = 0; k < surface.EdgeCount(l); ++k) {
      const SegCutEdg<double>* cuts = EdgeCutsOf(cut, l, k);
      most += 1 + static_cast<std::size_t>(cuts != nullptr ? cuts->cuts.GetCount() : 0);
    }
  out.reserve(out.size() + most);
  for (const CutSurSeg* s : cut.pieces) {
    if (s == nullptr) continue;
    Branch& b = out.emplace_back();
    const bool uv = face.grid != nullptr;
    b.a = EndOf(pts, s->start.pos, uv ? s->start.uv : face.Of(s->start.pos), s->start.pntKind,
                s->start.pntI);
    b.b = EndOf(pts, s->end.pos, uv ? s->end.uv : face.Of(s->end.pos), s->end.pntKind, s->end.pntI);
    if (uv && s->uv.GetCount() > 0) {
      b.path = &s->uv;
      for (std::int32_t k = 0; k + 1 < s->uv.GetCount(); ++k) b.mids.Add(s->uv[k].p[3]);
    }
  }
  for (std::int32_t l = 0; l < surface.LoopCount(); ++l) {
    for (std::int32_t k = 0; k < surface.EdgeCount(l); ++k) {
      const EdgTopo edge{0, l, k};
      const Seg3<double>* seg = cut.edgeSegs.At(surface, edge);
      if (seg == nullptr) continue;
      const std::int32_t n = seg->GetPointCount();
      // Flat faces take straight edges; a freeform one any but a periodic edge.
      if (face.grid == nullptr ? n != 2 : n < 2 || seg->IsPeriodic()) continue;
      const PRef<double>* r0 = seg->GetPoint(0);
      const PRef<double>* r1 = seg->GetPoint(n - 1);
      if (r0 == nullptr || r1 == nullptr) continue;
      const double t0 = seg->StartParam(), t1 = seg->EndParam();
      End prev = EndOf(pts, r0->Pos(), face.OnEdge(edge, t0, r0->Pos()), r0->kind, r0->index);
      double prevT = t0;
      const End last = EndOf(pts, r1->Pos(), face.OnEdge(edge, t1, r1->Pos()), r1->kind, r1->index);
      // A trimmed edge whose image is curved: samples between the cuts.
      std::int32_t samples = 0;
      bool border = face.grid != nullptr && !face.grid->IsTrimmed();
      if (face.grid != nullptr && face.grid->IsTrimmed() && l < face.grid->trims.GetCount() &&
          face.grid->trims[l] != nullptr && k < face.grid->trims[l]->segs.GetCount()) {
        const std::int32_t pieces = face.grid->trims[l]->segs[k].pieceCnt;
        samples = pieces > 0 ? 4 * pieces : 0;
        border = pieces == 0;
      }
      auto link = [&](const End& next, double nextT) {
        if (next.id == prev.id && next.id >= 0) return;
        const bool bothNew = prev.kind == 3 && next.kind == 3;
        if (!bothNew || !HasPieceBetween(joined, prev.index, next.index)) {
          Branch& b = out.emplace_back();
          b.a = prev;
          b.b = next;
          b.border = border;
          for (std::int32_t i = 1; i < samples; ++i) {
            const double x = t0 + (t1 - t0) * i / samples;
            if ((x - prevT) * (nextT - x) > 0) b.mids.Add(face.OnEdge(edge, x, prev.pos));
          }
        }
        prev = next;
        prevT = nextT;
      };
      bool lastTaken = false;
      if (const SegCutEdg<double>* cuts = EdgeCutsOf(cut, l, k); cuts != nullptr) {
        for (const CurFootPnt<double, Vec3<double>>& c : cuts->cuts) {
          if (c.vertex.kind != 3) continue;
          const End at =
              EndOf(pts, c.point, face.OnEdge(edge, c.param, c.point), 3, c.vertex.index);
          // A cut at an end of the edge is that end: no branch of no length
          // between the two, and both name one vertex.
          if (c.param == t0 || c.param == t1) {
            const End& end = c.param == t0 ? prev : last;
            if (end.id >= 0 && at.id >= 0) same.Add(Vec2<std::int32_t>{end.id, at.id});
            if (c.param == t0 && prevT == t0) {
              prev = at;
              continue;
            }
            lastTaken = lastTaken || c.param == t1;
          }
          link(at, c.param);
        }
      }
      if (!lastTaken) link(last, t1);
    }
  }
}

// Vertices by identity in order of first appearance (ends without a point
// by their 2D position), the branch runs of each vertex and each end's slot
// there, as the record keeps them.
bool NumberVertices(CutSurface& cut, const Branches& branches,
                    const DynamicArray<Vec2<std::int32_t>>& same,
                    DynamicArray<std::int32_t>& endVertex, DynamicArray<V2>& vertexAt,
                    DynamicArray<std::int32_t>& byId, DynamicArray<std::int32_t>& root,
                    DynamicArray<std::int32_t>& free) {
  // Vertex of each identity; ends without a point among themselves.
  std::int32_t maxId = -1;
  for (const Branch& b : branches) maxId = std::max({maxId, b.a.id, b.b.id});
  for (const Vec2<std::int32_t>& p : same) maxId = std::max({maxId, p.x, p.y});
  if (!byId.SetCount(maxId + 1) || !root.SetCount(maxId + 1)) return false;
  for (std::int32_t& v : byId) v = -1;
  for (std::int32_t i = 0; i <= maxId; ++i) root[i] = i;
  // Identities that are one point share the vertex of their root.
  auto find = [&root](std::int32_t id) {
    while (root[id] != id) id = root[id] = root[root[id]];
    return id;
  };
  for (const Vec2<std::int32_t>& p : same) {
    const std::int32_t x = find(p.x), y = find(p.y);
    root[std::max(x, y)] = std::min(x, y);
  }
  auto vertexOf = [&](const End& end) {
    End e = end;
    if (e.id >= 0) e.id = find(e.id);
    if (e.id >= 0 && byId[e.id] >= 0) return byId[e.id];
    if (e.id < 0)
      for (std::int32_t v : free)
        if (vertexAt[v].x == e.at.x && vertexAt[v].y == e.at.y) return v;
    const std::int32_t v = vertexAt.GetCount();
    vertexAt.Add(e.at);
    if (e.id >= 0)
      byId[e.id] = v;
    else
      free.Add(v);
    return v;
  };
  for (const Branch& b : branches) {
    endVertex.Add(vertexOf(b.a));
    endVertex.Add(vertexOf(b.b));
  }
  cut.vertexCount = vertexAt.GetCount();
  cut.branchCount = static_cast<std::int32_t>(branches.size());
  if (!cut.vertexBranches.SetCount(cut.vertexCount) || !cut.branchEnds.SetCount(cut.branchCount))
    return false;
  for (Interval& r : cut.vertexBranches) r = {0, 0};
  for (std::int32_t v : endVertex) ++cut.vertexBranches[v].count;
  std::int32_t sum = 0;
  for (Interval& r : cut.vertexBranches) {
    r.first = sum;
    sum += r.count;
    r.count = 0;
  }
  for (std::int32_t i = 0; i < cut.branchCount; ++i) {
    const std::int32_t va = endVertex[2 * i], vb = endVertex[2 * i + 1];
    cut.branchEnds[i] = {PntPtI{va, cut.vertexBranches[va].count++},
                         PntPtI{vb, cut.vertexBranches[vb].count++}};
  }
  return true;
}

// The loop engine over the branches themselves, in the xy plane: branch i
// is edge {i, 0, 0}, joining the vertices endVertex[2i] and [2i + 1]. The
// graph, the angles and the polygons are those of a model with one point
// per vertex and one curve per branch (a line, or a degree-1 spline through
// the branch's points), without building that model.
class BranchLoops : public FSurLoops<CSys<double>> {
 public:
  BranchLoops() : FSurLoops<CSys<double>>(nullptr, nullptr, nullptr) {}

  void Build(const Branches& branches, const DynamicArray<std::int32_t>& endVertex,
             const DynamicArray<V2>& at);
  Interval CollectBranches(DynamicArray<BranchP>& ends, const DynamicArray<std::int32_t>& map,
                           std::int32_t point) const override;
  void BuildLoopPolygon(Loop& loop) const override;
  // A loop of an earlier build, emptied, with its lists' storage; else new.
  Loop* NewLoop() const override;
  // Empty for the next build; the lists keep their storage.
  void Reset();
  // The storage the lists hold.
  std::size_t Bytes() const;

 private:
  Vec3<double> Pos(std::int32_t vertex) const {
    const V2& p = (*at)[vertex];
    return {p.x, p.y, 0};
  }
  // Branch i's direction as a line leaving its start, or its end.
  Vec3<double> StraightDirection(std::int32_t i, bool fromEnd) const {
    const Vec3<double> p = Pos((*endVertex)[2 * i]), q = Pos((*endVertex)[2 * i + 1]);
    return fromEnd ? p - q : q - p;
  }
  // The caller's lists, which outlive the set.
  const DynamicArray<std::int32_t>* endVertex = nullptr;
  const DynamicArray<V2>* at = nullptr;
  // Per vertex its run of incidences (branch ends) in branch order, as a
  // model's incidence table lists them; an end's incidence number is its
  // position in that table.
  DynamicArray<Interval> runs;
  // The spline of each branch with points between its ends, else null.
  Container<Seg3<double>> curves;
  // Incidence number of each branch end; branch of each incidence.
  DynamicArray<std::int32_t> topo, map;
  // The loops of earlier builds, for NewLoop.
  mutable Container<Loop> spare;
};

Loop* BranchLoops::NewLoop() const {
  const std::int32_t n = spare.GetCount();
  if (n == 0) return new Loop;
  Loop* loop = spare.Take(n - 1);
  spare.SetCount(n - 1);
  for (std::int32_t& t : loop->tags) t = -1;
  loop->branches.Clear();
  loop->open = false;
  loop->kind = -1;
  loop->polygon.Clear();
  loop->box = Box2<double>();
  return loop;
}

void BranchLoops::Reset() {
  // Every loop, traced or taken by a region, waits for the next build.
  for (Container<Loop>* list : {&regionLoops, &loops})
    for (std::int32_t i = 0; i < list->GetCount(); ++i)
      if (Loop* loop = list->Take(i); loop != nullptr && !spare.Add(loop, 0)) delete loop;
  regionLoops.Clear();
  regions.Clear();
  Destroy();
  runs.Clear();
  curves.Clear();
  topo.Clear();
  map.Clear();
}

template <class A>
std::size_t CapacityBytes(const A& a) {
  return static_cast<std::size_t>(a.GetCapacity()) * sizeof(*a.begin());
}

std::size_t BranchLoops::Bytes() const {
  std::size_t loopBytes = 0;
  for (const Loop* loop : spare)
    loopBytes += sizeof(Loop) + CapacityBytes(loop->branches) + CapacityBytes(loop->polygon);
  return loopBytes + CapacityBytes(spare) + CapacityBytes(branches) + CapacityBytes(ends) + CapacityBytes(loops) +
         CapacityBytes(flagged) + CapacityBytes(counterClockwise) + CapacityBytes(other) +
         CapacityBytes(intervals) + CapacityBytes(regions) + CapacityBytes(regionLoops) +
         CapacityBytes(runs) + CapacityBytes(curves) + CapacityBytes(topo) + CapacityBytes(map);
}

// A key of a direction that rises with its angle in [0, 2 pi) from the x
// axis, as DirectionAngle measures it in a set without a frame, with no
// root or arc cosine: x / (|x| + |y|) falls from 1 to -1 over each half
// turn, and the key changes by at most the angle's change. Not a number
// (so the angles decide) in a frame, off the plane, or where a part of the
// direction could round away in DirectionAngle's own scaling.
double AngleKey(const Vec3<double>& d, const CSys<double>* plane) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kRange = 1e280;
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), m = std::fmax(ax, ay);
  if (plane != nullptr || d.z != 0 || !(m < kRange)) return kNaN;
  if (m == 0) return 0;
  if (!(m * kRange > 1) || (ax > 0 && ax * kRange < m) || (ay > 0 && ay * kRange < m)) return kNaN;
  if (d.y == 0) return d.x >= 0 ? 0 : 2;
  const double t = d.x / (ax + ay);
  return d.y > 0 ? 1 - t : 3 + t;
}

// Keys further apart than this belong to angles further apart than
// DirectionAngle's rounding (its arc cosine is off by up to about 1.5e-8
// near 0 and pi) and the loop engine's slack, so they order those angles
// strictly.
constexpr double kKeyApart = 1e-6;

// Every two of the ends' keys further apart than kKeyApart; false for a
// key that is not a number and for more ends than a point commonly has.
bool KeysApart(const BranchP* ends, std::int32_t n) {
  constexpr std::int32_t kMost = 16;
  if (n > kMost) return false;
  double keys[kMost];
  for (std::int32_t k = 0; k < n; ++k) {
    keys[k] = ends[k].angle;
    if (std::isnan(keys[k])) return false;
  }
  std::sort(keys, keys + n);
  for (std::int32_t k = 1; k < n; ++k)
    if (!(keys[k] - keys[k - 1] > kKeyApart)) return false;
  return true;
}

void BranchLoops::Build(const Branches& list, const DynamicArray<std::int32_t>& ends2,
                        const DynamicArray<V2>& vertexAt) {
  const auto count = static_cast<std::int32_t>(list.size());
  const std::int32_t vertices = vertexAt.GetCount();
  endVertex = &ends2;
  at = &vertexAt;
  if (count < 1 || ends2.GetCount() != 2 * count || !runs.SetCount(vertices)) return;
  for (Interval& r : runs) r = {0, 0};
  for (std::int32_t v : ends2) ++runs[v].count;
  std::int32_t sum = 0;
  for (Interval& r : runs) {
    r.first = sum;
    sum += r.count;
    r.count = 0;
  }
  // Incidence number of each branch end.
  if (!topo.SetCount(2 * count)) return;
  for (std::int32_t k = 0; k < 2 * count; ++k) {
    Interval& r = runs[ends2[k]];
    topo[k] = r.first + r.count++;
  }
  curves.Clear();
  for (std::int32_t i = 0; i < count; ++i) {
    const Branch& b = list[static_cast<std::size_t>(i)];
    BSeg3<double>* seg = nullptr;
    if (b.mids.GetCount() > 0) {
      seg = new BSeg3<double>();
      const std::int32_t n = 2 + b.mids.GetCount();
      seg->points.SetCount(n);
      auto set = [&](std::int32_t k, const V2& p, std::int32_t index) {
        seg->points[k].SetAt(Vec3<double>{p.x, p.y, 0}, index);
        if (index >= 0) seg->points[k].kind = 0;
      };
      set(0, vertexAt[ends2[2 * i]], ends2[2 * i]);
      for (std::int32_t k = 0; k < b.mids.GetCount(); ++k) set(k + 1, b.mids[k], -1);
      set(n - 1, vertexAt[ends2[2 * i + 1]], ends2[2 * i + 1]);
      // Knots 0, 0, 1, ..., n - 1, n - 1.
      seg->knots.degree = 1;
      if (seg->knots.SetCount(n + 2)) {
        seg->knots[0] = 0;
        for (std::int32_t k = 0; k < n; ++k) seg->knots[k + 1] = k;
        seg->knots[n + 1] = n - 1;
      }
      seg->UpdateBounds();
    }
    curves.Append(seg);
  }
  if (curves.GetCount() != count) return;

  // The graph as the engine builds it from such a model: usable branches
  // in order (a line between two vertices, any spline), ends collected per
  // vertex in order of first meeting.
  SetEdgeCount(count);
  if (!map.SetCount(2 * count) || !intervals.SetCount(vertices) ||
      !branches.SetCount(count) || !ends.SetCount(2 * count))
    return;
  for (std::int32_t& m : map) m = -1;
  branches.SetCount(0);
  ends.SetCount(0);
  for (std::int32_t i = 0; i < count; ++i) {
    const Seg3<double>* seg = curves[i];
    const std::int32_t va = ends2[2 * i], vb = ends2[2 * i + 1];
    if (seg == nullptr && va == vb) continue;
    SrcBranch b{{branches.GetCount(), EdgTopo{i, 0, 0}, 0,
                 seg != nullptr && (seg->IsClosed() || seg->IsPeriodic()), -1, -1, -1, -1},
                0,
                -1};
    if (!b.closed) {
      b.startPoint = va;
      b.startTopo = topo[2 * i];
      b.endPoint = vb;
      b.endTopo = topo[2 * i + 1];
      intervals[va] = intervals[vb] = {-1, 0};
    }
    branches.Add(b);
  }
  for (const SrcBranch& b : branches) {
    if (b.startPoint >= 0) map[b.startTopo] = b.index;
    if (b.endPoint >= 0) map[b.endTopo] = b.index;
  }
  for (const SrcBranch& b : branches) {
    for (std::int32_t p : {b.startPoint, b.endPoint}) {
      if (p < 0 || intervals[p].count != 0) continue;
      intervals[p] = CollectBranches(ends, map, p);
    }
  }
}

Interval BranchLoops::CollectBranches(DynamicArray<BranchP>& out,
                                      const DynamicArray<std::int32_t>& map,
                                      std::int32_t point) const {
  const Interval none{out.GetCount(), 0};
  if (point < 0 || point >= runs.GetCount()) return none;
  const Interval run = runs[point];
  const std::int32_t first = out.GetCount();
  // Only lines meet here: the ends are sorted by a key that rises with
  // their angle and needs no arc cosine.
  bool straight = true;
  for (std::int32_t t = run.first; t < run.first + run.count; ++t) {
    const std::int32_t b = map[t];
    if (b < 0 || b >= branches.GetCount()) continue;
    const SrcBranch& s = branches[b];
    if (s.closed) continue;
    bool fromEnd = false;
    std::int32_t end = 0;
    if (s.startPoint == point) {
      fromEnd = false;
    } else if (s.endPoint == point) {
      end = 1;
      fromEnd = true;
    } else {
      continue;
    }
    const std::int32_t i = s.edge.elemI;
    const Seg3<double>* seg = curves[i];
    double angle = 0, angle2 = 0;
    if (seg == nullptr) {
      angle = angle2 = AngleKey(StraightDirection(i, fromEnd), plane);
    } else {
      straight = false;
      angle = BranchAngle(*seg, fromEnd, 0, plane);
      angle2 = BranchAngle(*seg, fromEnd, 1, plane);
    }
    out.Add(BranchP{false, b, end, angle, angle2}, 2 * EdgeCount());
  }
  const std::int32_t n = out.GetCount() - first;
  BranchP* at = out.GetItems() + first;
  // Keys this far apart order the angles strictly, so the sort by keys
  // gives the one order the sort by angles gives; otherwise (curves, close
  // keys, crowded points) the angles are sorted, from the table's order.
  if (!(straight && KeysApart(at, n))) {
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t i = branches[at[k].branch].edge.elemI;
      if (curves[i] == nullptr)
        at[k].angle = at[k].angle2 = DirectionAngle(StraightDirection(i, at[k].end == 1), plane);
    }
  }
  SortBranchEnds(out.GetItems(), first, first + n - 1);
  return {first, n};
}

void BranchLoops::BuildLoopPolygon(Loop& loop) const {
  SetEmptyBox(loop.box);
  loop.polygon.Clear();
  if (loop.polygon.SetCount(loop.branches.GetCount())) loop.polygon.SetCount(0);
  for (const LoopBranch& b : loop.branches) {
    const std::int32_t i = b.edge.elemI;
    if (i < 0 || i >= curves.GetCount()) continue;
    if (const Seg3<double>* seg = curves[i]; seg != nullptr) {
      AppendSegmentPoints2D(*seg, loop.polygon, b.reversed != 0, plane);
      continue;
    }
    const Vec3<double> p = Pos((*endVertex)[2 * i + (b.reversed != 0 ? 1 : 0)]);
    loop.polygon.Add(PlanePointOf(plane, p));
  }
  for (const Vec2<double>& p : loop.polygon) WidenBox(loop.box, p);
}

// The reference at a walked branch's start.
PntPos<double> StartRef(const Branch& b, bool reversed) {
  const End& e = reversed ? b.b : b.a;
  PntPos<double> r(e.pos.x, e.pos.y, e.pos.z);
  if (e.index >= 0) {
    r.kind = e.kind;
    r.index = e.index;
  }
  return r;
}

// Appends a straight cubic piece from p to q.
void AddStraight(DynamicArray<Bezier2>& out, const V2& p, const V2& q) {
  const V2 d = q - p;
  out.Add(Bezier2{{p, p + d * (1.0 / 3), q - d * (1.0 / 3), q}});
}

// The trimming loop of one region loop.
TrimCur* TrimLoopOf(const Loop& loop, const Branches& branches) {
  auto* trim = new TrimCur;
  for (const LoopBranch& lb : loop.branches) {
    const Branch& b = branches[static_cast<std::size_t>(lb.edge.elemI)];
    const bool rev = lb.reversed != 0;
    TrimSeg seg;
    seg.pnt0 = StartRef(b, rev);
    seg.pnt1 = StartRef(b, !rev);
    seg.uv0 = rev ? b.b.at : b.a.at;
    seg.uv1 = rev ? b.a.at : b.b.at;
    if (!b.border || b.path != nullptr) {
      seg.pieceI = trim->pieces.GetCount();
      if (b.path != nullptr) {
        const std::int32_t n = b.path->GetCount();
        for (std::int32_t k = 0; k < n; ++k) {
          const Bezier2& z = (*b.path)[rev ? n - 1 - k : k];
          trim->pieces.Add(rev ? Bezier2{{z.p[3], z.p[2], z.p[1], z.p[0]}} : z);
        }
      } else {
        // Straight pieces through the branch's points in walking order.
        V2 p = seg.uv0;
        const std::int32_t m = b.mids.GetCount();
        for (std::int32_t k = 0; k < m; ++k) {
          const V2 q = b.mids[rev ? m - 1 - k : k];
          AddStraight(trim->pieces, p, q);
          p = q;
        }
        AddStraight(trim->pieces, p, seg.uv1);
      }
      seg.pieceCnt = trim->pieces.GetCount() - seg.pieceI;
    }
    trim->segs.Append(&seg, 1);
  }
  return trim;
}

// A copy of the freeform source bound to result, trimmed by the region's
// loops. Grid references with a point become points of the merged table
// (kind 0), so that the remap binds them to result points.
Element* FreeformPiece(const GSur& source, Nurbs* result, const FSurLoops<CSys<double>>& set,
                       const Interval& run, const Branches& branches) {
  Element* copy = source.Clone(result);
  if (copy == nullptr) return nullptr;
  auto* piece = static_cast<GSur*>(copy);
  piece->trims.Clear();
  SetIndexedRefKinds(*piece, 0, 0, true);
  for (std::int32_t i = run.first; i < run.first + run.count; ++i)
    if (set.regionLoops[i] != nullptr)
      piece->trims.Append(TrimLoopOf(*set.regionLoops[i], branches));
  piece->Update();
  piece->UpdateBox();
  return piece;
}

// The lists of one rebuild, kept per thread from cut to cut: a cut of a
// large face fills megabytes of them, and pages handed back to the system
// between cuts would be faulted in again on every cut.
struct RebuildLists {
  Branches branches;
  DynamicArray<Vec2<std::int32_t>> same;
  DynamicArray<std::int64_t> joined;
  DynamicArray<std::int32_t> endVertex, byId, root, free;
  DynamicArray<V2> vertexAt;
  BranchLoops set;
  bool busy = false;

  void Reset() {
    branches.clear();
    same.Clear();
    joined.Clear();
    endVertex.Clear();
    byId.Clear();
    root.Clear();
    free.Clear();
    vertexAt.Clear();
    set.Reset();
  }
  std::size_t Bytes() const {
    return branches.capacity() * sizeof(Branch) + CapacityBytes(same) + CapacityBytes(joined) +
           CapacityBytes(endVertex) + CapacityBytes(byId) + CapacityBytes(root) +
           CapacityBytes(free) + CapacityBytes(vertexAt) + set.Bytes();
  }
};

// Above this the lists are let go after the cut, so that one huge cut does
// not hold its storage for the rest of the thread's life.
constexpr std::size_t kKeptListBytes = std::size_t{16} << 20;

// The thread's lists for one rebuild, or lists of its own when the thread's
// are taken (a rebuild within a rebuild).
class HeldLists {
 public:
  HeldLists() {
    static thread_local ThreadLocal<std::unique_ptr<RebuildLists>> kept;
    std::unique_ptr<RebuildLists>& k = *kept;
    if (k == nullptr) k = std::make_unique<RebuildLists>();
    if (k->busy) {
      own = std::make_unique<RebuildLists>();
      lists = own.get();
    } else {
      slot = &k;
      lists = k.get();
    }
    lists->busy = true;
  }
  HeldLists(const HeldLists&) = delete;
  HeldLists& operator=(const HeldLists&) = delete;
  ~HeldLists() {
    lists->Reset();
    lists->busy = false;
    if (slot != nullptr && lists->Bytes() > kKeptListBytes) slot->reset();
  }
  RebuildLists* operator->() const { return lists; }

 private:
  std::unique_ptr<RebuildLists> own;
  std::unique_ptr<RebuildLists>* slot = nullptr;
  RebuildLists* lists = nullptr;
};

// An island's 2D cache when it holds the face's loops as the inside test
// would build them: the same frame exactly (so the same coordinates, corner
// for corner) and every loop's run of corners. Its bands answer as the
// plain walk does, so it stands for the loops. Null otherwise.
const Pol2dCache* IslandLoopsIn(const Surface& s, const Face2D& face) {
  if (face.grid != nullptr || s.GetTypeId() != kTypePolygonIsland) return nullptr;
  const Pol2dCache& c = static_cast<const PolygonIsland&>(s).Cache();
  if (!(c.frame.origin == face.frame.origin && c.frame.xAxis == face.frame.xAxis &&
        c.frame.yAxis == face.frame.yAxis) ||
      c.loops == nullptr || c.loops->GetCount() != s.LoopCount())
    return nullptr;
  for (std::int32_t l = 0; l < c.loops->GetCount(); ++l) {
    const Interval run = (*c.loops)[l];
    if (run.count != s.EdgeCount(l) || run.first < 0 ||
        std::int64_t{run.first} + run.count > c.coords.GetCount())
      return nullptr;
  }
  return &c;
}

}  // namespace

bool CutSurface::Rebuild(Nurbs* result, Container<Element>& out, double tol) {
  bool cut = interior.GetCount() > 0 || pieces.GetCount() > 0;
  for (const Container<SegCutEdg<double>>* loop : edgeCuts)
    if (loop != nullptr)
      for (const SegCutEdg<double>* e : *loop)
        cut = cut || (e != nullptr && e->cuts.GetCount() > 0);
  if (!cut || surface == nullptr) return false;
  const std::int32_t type = surface->GetTypeId();
  // A curve gives no piece.
  if (type < 2 || type > 7) return true;
  Face2D face;
  if (type >= 6) {
    face.grid = static_cast<const GSur*>(surface);
    // A closed direction takes no trimming loops.
    if (face.grid->ClosedU() || face.grid->ClosedV()) return true;
  } else if (!Surface::GetPlane(*surface, face.frame)) {
    return true;
  }

  if (!edgeSegs.built) edgeSegs.Build(*surface);
  const HeldLists lists;
  Branches& branches = lists->branches;
  CollectBranches(*this, face, branches, lists->same, lists->joined);
  if (!NumberVertices(*this, branches, lists->same, lists->endVertex, lists->vertexAt, lists->byId,
                      lists->root, lists->free))
    return true;

  BranchLoops& set = lists->set;
  set.Build(branches, lists->endVertex, lists->vertexAt);
  set.TraceLoops(kTraceDropSpikes);
  set.Classify();
  // The set's loops are not read again: the regions take them whole.
  BuildRegions(set, false, tol, true);

  // The source face's own loops, for the inside test of each region: a
  // region outside them (a hole of the face, whole or split) gives no piece.
  const Pol2dCache* own = IslandLoopsIn(*surface, face);
  Container<DynamicArray<V2>> faceLoops;
  for (std::int32_t l = 0; own == nullptr && l < surface->LoopCount(); ++l) {
    auto* poly = new DynamicArray<V2>;
    for (std::int32_t k = 0; k < surface->EdgeCount(l); ++k) {
      const EdgTopo edge{0, l, k};
      const Seg3<double>* seg = edgeSegs.At(*surface, edge);
      if (seg == nullptr || seg->GetPoint(0) == nullptr) continue;
      const Vec3<double> p = seg->GetPoint(0)->Pos();
      poly->Add(face.OnEdge(edge, seg->StartParam(), p));
      if (face.grid != nullptr && face.grid->IsTrimmed())
        for (std::int32_t i = 1; i < 8; ++i)
          poly->Add(face.OnEdge(
              edge, seg->StartParam() + (seg->EndParam() - seg->StartParam()) * i / 8, p));
    }
    faceLoops.Append(poly);
  }
  // Many regions (crossing stars give thousands) each asking every loop:
  // the loops in bands, which answer as the plain walk does.
  constexpr std::int32_t kBandedRegions = 16;
  std::vector<PolygonBands> banded;
  if (set.regions.GetCount() > kBandedRegions) {
    banded.resize(static_cast<std::size_t>(faceLoops.GetCount()));
    for (std::int32_t l = 0; l < faceLoops.GetCount(); ++l)
      banded[static_cast<std::size_t>(l)].Build(faceLoops[l]->begin(), faceLoops[l]->GetCount(), 0);
  }
  auto insideFace = [&](const V2& p) {
    std::int32_t n = 0;
    if (own != nullptr) {
      for (std::int32_t l = 0; l < own->loops->GetCount(); ++l) {
        const Interval run = (*own->loops)[l];
        const PolygonBands* b = l < own->bands.GetCount() ? own->bands[l] : nullptr;
        const std::int32_t side =
            b != nullptr ? b->Classify(p, 0)
                         : PointInPolygon2D(own->coords.GetItems() + run.first, run.count, p, 0);
        if (side == kLoopInside) ++n;
      }
      return (n & 1) != 0;
    }
    for (std::int32_t l = 0; l < faceLoops.GetCount(); ++l) {
      const DynamicArray<V2>& poly = *faceLoops[l];
      const std::int32_t side =
          banded.empty() ? PointInPolygon2D(poly.begin(), poly.GetCount(), p, 0)
                         : banded[static_cast<std::size_t>(l)].Classify(p, 0);
      if (side == kLoopInside) ++n;
    }
    return (n & 1) != 0;
  };
  auto innerPoint = [&](const Loop& w) {
    // Just left of the first edge's middle: inside a counter-clockwise loop.
    const V2 a = w.polygon[0];
    const V2 b = w.polygon[1 % w.polygon.GetCount()];
    const V2 d = b - a;
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    const double off = len > 0 ? std::fmin(len * 1e-3, 1e-6 + 10 * tol) / len : 0;
    return V2{(a.x + b.x) / 2 - d.y * off, (a.y + b.y) / 2 + d.x * off};
  };

  Vec3<double> centre{0, 0, 0}, normal{0, 0, 1};
  static_cast<const Surface*>(surface)->GetCenterNormal(centre, normal);
  // Loops run counter-clockwise about the frame's own normal; flat pieces
  // face the way the source face does.
  const bool flip =
      face.grid == nullptr && Dot(Cross(face.frame.xAxis, face.frame.yAxis), normal) < 0;
  // Every island's references, loop after loop, in blocks reused per region.
  ObjectArray<PntPos<double>> flatRefs;
  DynamicArray<std::int32_t> loopSizes;
  for (std::int32_t r = 0; r < set.regions.GetCount(); ++r) {
    const Interval run = set.regions[r];
    if (run.count < 1 || run.first < 0 ||
        std::int64_t{run.first} + run.count > set.regionLoops.GetCount())
      continue;
    const Loop* outer = set.regionLoops[run.first];
    if (outer == nullptr || outer->polygon.GetCount() < 3 || !insideFace(innerPoint(*outer)))
      continue;
    if (face.grid != nullptr) {
      Element* piece = FreeformPiece(*face.grid, result, set, run, branches);
      if (piece != nullptr) out.Append(piece);
      continue;
    }
    flatRefs.Clear();
    loopSizes.SetCount(0);
    // Room for the whole region at once: the block grows exactly as asked.
    std::int64_t corners = 0;
    for (std::int32_t i = run.first; i < run.first + run.count; ++i)
      if (set.regionLoops[i] != nullptr) corners += set.regionLoops[i]->branches.GetCount();
    if (corners <= INT32_MAX) flatRefs.Reserve(static_cast<std::int32_t>(corners));
    for (std::int32_t i = run.first; i < run.first + run.count; ++i) {
      const Loop* loop = set.regionLoops[i];
      if (loop == nullptr) continue;
      const std::int32_t n = loop->branches.GetCount();
      for (std::int32_t k = 0; k < n; ++k) {
        // Reversed: each branch from its far end, in reverse order.
        const LoopBranch& lb = loop->branches[flip ? n - 1 - k : k];
        const PntPos<double> ref =
            StartRef(branches[static_cast<std::size_t>(lb.edge.elemI)], (lb.reversed != 0) != flip);
        flatRefs.Append(&ref, 1);
      }
      loopSizes.Add(n);
    }
    auto* island = new PolygonIsland(result, surface->id, flatRefs, loopSizes, -1);
    // Its normal (from its first corner) toward the source face's, then the
    // winding as the island's own plane frame sees its outer loop. Turning
    // and moving the start keep the corners: the box made with the island
    // holds, and is not walked again per try.
    // The turns of the start that find no normal, made at once.
    const std::int32_t steps = island->StepsToNormal();
    if (steps > 0) island->RotateStartBy(steps);
    FSur::FaceToward(*island, normal, false, steps > 0 ? steps : 0);
    if (PolygonIsland::ProjectToPlane(*island, PolygonIsland::Projection::kOuterRefs, nullptr)) {
      const DynamicArray<Vec2<double>>& q = PolygonIsland::ProjectedPoints();
      island->winding = PolygonTurnSign2d(q.begin(), q.GetCount(), 1e-10);
    }
    island->srcI = -1;
    out.Append(island);
  }
  return true;
}
