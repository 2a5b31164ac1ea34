/*
 * Finds where segments cross a surface and records each accepted crossing on both partners under a
 * shared vertex number. Intersect takes freeform surfaces and curved segments on flat ones,
 * IntersectSeg takes straight segments on flat ones. Bounding trees supply candidate pairs, an
 * alternating search or Newton steps refine them, and AddCut files the result on the segment and
 * either among the surface's interior points or on a boundary edge. CutSurface carries the state
 * that is built on first use: edge cut records, edge lookup cells and the x cells over the
 * interior points, which must stay in step with that list.
 */
#include "surface/SurCurveCut.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <numbers>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/FSur.h"
#include "element/FSurObb3.h"
#include "element/PolygonIsland.h"
#include "surface/GSur.h"
#include "surface/SmallSolve.h"

namespace {

using V3 = Vec3<double>;
using Foot = CurFootPnt<double, V3>;
// Bounds both the search on a freeform patch and the one on a flat surface, so a pair that does
// not settle still ends.
constexpr int kPairSteps = 64;

void ResetFoot(SurFootPnt& r) {
  // DBL_MAX in uv.x is the mark for no hit that the searches test afterwards. The position is not
  // reset here.
  r.uv = {DBL_MAX, DBL_MAX};
  r.kind = -1;
  r.pntKind = -1;
  r.pntI = -1;
  r.dist = DBL_MAX;
}

// A straight piece's crossings, each recorded as it is found.
class CutSink : public LineCrossingSink {
 public:
  CutSink(IntSurApprox<double>& query, NewPntCnt& n, DynamicArray<std::int32_t>& l, CutSurface& c,
          SegCutEdg<double>& e)
      : q(query), counter(n), list(l), cut(c), seg(e) {}
  // False tells the search to go on; LineCrossings would stop at the first true.
  bool Crossing(SurFootPnt& surface, CurFootPnt<double, V3>& segment) override {
    SurCurveCut::AddCut(q, counter, list, cut, seg, surface, segment.param, segment.point);
    return false;
  }

 private:
  IntSurApprox<double>& q;
  NewPntCnt& counter;
  DynamicArray<std::int32_t>& list;
  CutSurface& cut;
  SegCutEdg<double>& seg;
};

SMBuff<DynamicArray<BBpair>>& PairScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<BBpair>>> s;
  return *s;
}

SMBuff<DynamicArray<std::int32_t>>& RangeScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> s;
  return *s;
}

// The range's sphere meets the patch's oriented box grown by tol.
bool SphereNearObb(const Bubble3<double>& b, const GSurObb3& obb, double tol) {
  // The test runs axis by axis in the box's own frame. Near a corner it may pass a sphere that
  // does not touch the box, which costs one search and loses no crossing.
  const V3 c = b.centre - obb.origin;
  const double r = b.radius + tol;
  const V3* axes[3] = {&obb.x, &obb.y, &obb.z};
  for (int i = 0; i < 3; ++i) {
    const double a = Dot(*axes[i], c);
    if (a < obb.local.min[i] - r || a > obb.local.max[i] + r) return false;
  }
  return true;
}

// Into the ascending list without repeats: new numbers mostly come last.
void FileNumber(DynamicArray<std::int32_t>& list, std::int32_t n) {
  if (list.GetCount() == 0 || list[list.GetCount() - 1] < n) {
    list.Add(n);
    return;
  }
  InsertSorted(list, n);
}

bool Watching(const IterDebugCtx* debug) {
  return debug != nullptr && debug->single != 0;
}

// The debug filter: only the watched position runs when one is named.
bool Skipped(std::int32_t IterDebugCtx::*watched, const IterDebugCtx* debug, std::int32_t i) {
  // A watched position of -1 means that all positions run.
  return Watching(debug) && debug->*watched != -1 && i != debug->*watched;
}

// The two searches seeded at the range's ends, each from fresh records;
// refine(seed, surface, segment) answers whether it found a crossing.
template <class Refine>
void FromRangeEnds(const SegRange<double>& range, const IterDebugCtx* debug, CutSink& sink,
                   Refine refine) {
  // Both seed entries hold the same parameter, so a search starts from one end of the range. When
  // both ends lead to the same interior crossing, AddCut finds the point already filed and reuses
  // it.
  const double seeds[2][2] = {{range.t0, range.t0}, {range.t1, range.t1}};
  for (std::int32_t j = 0; j < 2; ++j) {
    if (Skipped(&IterDebugCtx::singleRangeId, debug, j)) continue;
    SurFootPnt surface;
    CurFootPnt<double, V3> segment = CurFootPnt<double, V3>::Fresh();
    segment.point = {0, 0, 0};
    if (refine(seeds[j], surface, segment)) sink.Crossing(surface, segment);
  }
}

bool NearBox(const Box3<double>& a, const Box3<double>& b, double tol) {
  // The boxes count as near while the gap on every axis is at most tol: a.max 1.0 and b.min 1.05
  // pass with tol 0.1.
  for (int i = 0; i < 3; ++i)
    if (a.min[i] - tol > b.max[i] || b.min[i] - tol > a.max[i]) return false;
  return true;
}

bool WithinEach(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

constexpr int kNewtonSteps = 32;
// The twelfth try uses 1/2048 of the full step.
constexpr int kNewtonHalvings = 12;

// The segment's point and derivative at t: a line over [0, 1] from its
// first to its last control point, a curve by its own evaluation.
void SegmentAt(const Seg3<double>& seg, bool line, double t, V3& p, V3& d) {
  if (line) {
    const V3 a = seg.GetPoint(0)->Pos(), b = seg.GetPoint(seg.GetPointCount() - 1)->Pos();
    d = b - a;
    p = a + t * d;
    return;
  }
  PntVec<double> pv{};
  seg.PointDerivAt(pv, t);
  p = pv.p;
  d = pv.v;
}

// The crossing of the segment over [lo, hi] with the surface near the
// patch, by damped Newton steps on (u, v, t) from the patch's middle and
// t0 (each step halved until it brings the gap down; u and v kept in the
// surface's domain, t in [lo, hi]). The pair search stalls where the
// segment meets a small patch at a slant and its first estimate lands on a
// corner; this one does not depend on it. True with both records set
// within tol, the surface one classified.
bool NewtonCrossing(const GSur& s, const SurSpace& patch, const Seg3<double>& seg, bool line,
                    double lo, double hi, double t0, double tol, SurFootPnt& surfaceOut,
                    Foot& segmentOut) {
  const double umin = s.knotU.StartParam(), umax = s.knotU.EndParam();
  const double vmin = s.knotV.StartParam(), vmax = s.knotV.EndParam();
  double u = (patch.u0 + patch.u1) / 2, v = (patch.v0 + patch.v1) / 2, t = t0;
  V3 d[4], c{0, 0, 0}, dc{0, 0, 0};
  s.DerivativesAt(d, u, v);
  SegmentAt(seg, line, t, c, dc);
  double gap = Length2(d[0] - c);
  // gap is a squared distance, so the loop aims for tol / 16 although tol is accepted at the end.
  // With tol 0.01 it goes on until the distance is 0.000625 or less.
  for (int step = 0; step < kNewtonSteps && gap > tol * tol / 256; ++step) {
    const V3 f = d[0] - c;
    // The unknowns are the changes of u, v and t, in this order. The segment's derivative enters
    // negated because the gap is surface minus segment.
    const V3 cols[3] = {d[2], d[1], -dc};
    double m[3][4];
    for (int k = 0; k < 3; ++k) {
      m[0][k] = cols[k].x;
      m[1][k] = cols[k].y;
      m[2][k] = cols[k].z;
    }
    m[0][3] = -f.x;
    m[1][3] = -f.y;
    m[2][3] = -f.z;
    double x[3];
    // No step can be solved where the three directions are dependent, as when the segment runs
    // along the tangent plane.
    if (!SolveSmall<3>(m, x)) return false;
    bool moved = false;
    for (int h = 0; h < kNewtonHalvings && !moved; ++h) {
      const double k = std::ldexp(1.0, -h);
      // The factors are 1, 1/2, 1/4 and so on. Clamping comes after the scaling, so a tried point
      // is inside the domain even when the full step leaves it.
      const double nu = std::clamp(u + k * x[0], umin, umax);
      const double nv = std::clamp(v + k * x[1], vmin, vmax);
      const double nt = std::clamp(t + k * x[2], lo, hi);
      V3 e[4], nc{0, 0, 0}, ndc{0, 0, 0};
      s.DerivativesAt(e, nu, nv);
      SegmentAt(seg, line, nt, nc, ndc);
      const double g = Length2(e[0] - nc);
      // Written as a negated comparison so that a gap that is not a number is refused as well.
      if (!(g < gap)) continue;
      u = nu;
      v = nv;
      t = nt;
      for (int i = 0; i < 4; ++i) d[i] = e[i];
      c = nc;
      dc = ndc;
      gap = g;
      moved = true;
    }
    // No shortened step helped, so more rounds would repeat the same tries; the test below decides
    // whether the point reached is good enough.
    if (!moved) break;
  }
  if (!(gap <= tol * tol)) return false;
  // The records are written on success alone, and the position must be in place before the foot is
  // classified against the boundary.
  surfaceOut = SurFootPnt();
  surfaceOut.uv = {u, v};
  surfaceOut.pos = d[0];
  surfaceOut.dist = std::sqrt(gap);
  ClassifyFoot(s, surfaceOut, tol);
  segmentOut = Foot::Fresh();
  segmentOut.param = t;
  segmentOut.point = c;
  return true;
}

// A freeform surface against a curved segment: pairs of a patch and a
// segment range whose spheres come within tol, each seeded at both ends
// of the range; a seed whose pair search meets nothing takes Newton steps
// from the patch's middle.
void CurveCrossings(IntSurApprox<double>& q, const GSur& s, const Seg3<double>& seg,
                    const SegBB<double>& segTree, const IterDebugCtx* debug, CutSink& sink) {
  const SurTree* tree = GetSurSpace(s);
  if (tree == nullptr || !tree->root.box.IsValid()) return;
  SSlave<SMBuff<DynamicArray<BBpair>>> hold = PairScratch().Take();
  DynamicArray<BBpair>& pairs = hold->buffer;
  tree->CollectPairs(pairs, segTree.root, q.tol);
  for (std::int32_t i = 0; i < pairs.GetCount(); ++i) {
    const BBpair pair = pairs[i];
    const SurSpace* at = tree->Patch(pair.first);
    // The pair holds indices into the two trees, and both are checked before use.
    if (at == nullptr || pair.second < 0 || pair.second >= segTree.ranges.GetCount()) continue;
    const SurSpace& patch = *at;
    const SegRange<double>& range = segTree.ranges[pair.second];
    // The tree pairs by looser bounds; this closer test saves two searches for a pair that cannot
    // meet.
    if (!SphereNearObb(range.bubble, tree->PatchObb(pair.first), q.tol)) continue;
    if (Skipped(&IterDebugCtx::singleBBTreeId, debug, i)) continue;
    if (debug != nullptr) {
      SurCurveCut::DrawRange(*debug, range);
      SurCurveCut::DrawPatch(*debug, patch);
    }
    FromRangeEnds(range, debug, sink, [&](const double seed[2], SurFootPnt& out, Foot& at) {
      SurSpaceSearch x;
      SurSpaceSearch::Init(x, s, patch);
      SegRefine<double> r;
      SegRefine<double>::Init(r, &seg, &range, seed);
      // RefinePair also answers true when it merely stopped getting closer, so the distance has to
      // be tested before the result counts as a crossing.
      if (SurCurveCut::RefinePair(q, out, x, at, r, debug) &&
          Length2(out.pos - at.point) <= q.tol * q.tol)
        return true;
      // While a single pair is being watched the fallback stays off, and the outcome is that of
      // the iteration drawn.
      return !Watching(debug) &&
             NewtonCrossing(s, patch, seg, false, range.t0, range.t1, seed[0], q.tol, out, at);
    });
  }
}

// A flat surface against a curved segment: the ranges near its slab, each
// seeded at both ends.
void PlaneCrossings(IntSurApprox<double>& q, const FSur& s, const Seg3<double>& seg,
                    const SegBB<double>& segTree, const IterDebugCtx* debug, CutSink& sink) {
  const FSurObb3* cache = s.Get2dCache();
  if (cache == nullptr) return;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = RangeScratch().Take();
  DynamicArray<std::int32_t>& list = hold->buffer;
  // The list holds range indices, not tree nodes, so it can be walked without the tree.
  CollectNearPlane(segTree.root, list, *cache, q.tol);
  for (std::int32_t i = 0; i < list.GetCount(); ++i) {
    const std::int32_t ri = list[i];
    if (ri < 0 || ri >= segTree.ranges.GetCount()) continue;
    if (Skipped(&IterDebugCtx::singleBBTreeId, debug, i)) continue;
    const SegRange<double>& range = segTree.ranges[ri];
    if (debug != nullptr) SurCurveCut::DrawRange(*debug, range);
    FromRangeEnds(range, debug, sink, [&](const double seed[2], SurFootPnt& out, Foot& at) {
      return SurCurveCut::RefineOnPlane(q, at, seg, &range, seed, out, s, debug);
    });
  }
}

}  // namespace

bool SurCurveCut::NewtonPair(const GSur& s, const SurSpace& patch, const Seg3<double>& seg,
                             bool line, double lo, double hi, double t0, double tol,
                             SurFootPnt& surfaceOut, Foot& segmentOut) {
  return NewtonCrossing(s, patch, seg, line, lo, hi, t0, tol, surfaceOut, segmentOut);
}

// Walks the sphere tree from node and drops a whole branch as soon as its sphere, grown by tol,
// misses the flat surface. Leaves are the nodes with an index of 0 or more. The answer is the
// length of out, including what it held before the call.
std::int32_t CollectNearPlane(const SegBB<double>::Node& node, DynamicArray<std::int32_t>& out,
                              const FSurObb3& cache, double tol) {
  if (cache.ContainsPoint(node.bubble.centre, node.bubble.radius + tol)) {
    if (node.index < 0) {
      for (const SegBB<double>::Node* child : node.children)
        CollectNearPlane(*child, out, cache, tol);
    } else {
      out.Add(node.index);
    }
  }
  return out.GetCount();
}

void SurCurveCut::Intersect(IntSurApprox<double>& q, NewPntCnt& counter, NewPntLists& lists,
                            CutSurface& cut, SegCutEdg<double>& seg, const IterDebugCtx* debug) {
  if (cut.surface == nullptr || seg.seg == nullptr) return;
  const Seg3<double>& curve = *seg.seg;
  const std::int32_t type = cut.surface->GetTypeId();
  // Numbers found here go to the third list; IntersectSeg uses the first two.
  CutSink sink(q, counter, lists[2], cut, seg);
  // From type 6 on the surface is read as a freeform one, from 2 to 5 as a flat one, and below 2
  // nothing is cut.
  if (type >= 6) {
    const GSur& s = static_cast<const GSur&>(*cut.surface);
    if (curve.IsLine()) {
      LineCrossings(q, s, curve, debug, sink);
      return;
    }
    const SegBB<double>* tree = curve.GetSegBB();
    if (tree != nullptr) CurveCrossings(q, s, curve, *tree, debug, sink);
    return;
  }
  // A straight segment on a flat surface is left to IntersectSeg.
  if (type < 2 || curve.IsLine()) return;
  const SegBB<double>* tree = curve.GetSegBB();
  if (tree != nullptr)
    PlaneCrossings(q, static_cast<const FSur&>(*cut.surface), curve, *tree, debug, sink);
}

void SurCurveCut::IntersectSeg(IntSurApprox<double>& q, NewPntCnt& counter, NewPntLists& lists,
                               CutSurface& cut, SegCutEdg<double>& seg) {
  if (cut.surface == nullptr || seg.seg == nullptr) return;
  const Seg3<double>& line = *seg.seg;
  const std::int32_t type = cut.surface->GetTypeId();
  if (type < 2 || type > 5 || line.GetPointCount() != 2) return;
  const FSur& s = static_cast<const FSur&>(*cut.surface);
  const FSurObb3* cache = s.Get2dCache();
  if (cache == nullptr) return;
  V3 p0{0, 0, 0}, p1{0, 0, 0};
  line.GetControlPoint(p0, 0);
  line.GetControlPoint(p1, 1);
  const double d = q.tol;
  // Result 1 is handled as a segment lying in the surface's plane. Its cuts then come from
  // crossings with the boundary edges and from ends that fall inside, not from a ray hit.
  if (cache->ClassifySegment(p0, p1, d) == 1) {
    IntSegApprox<double> pairQuery(d);
    // The edges near the segment, in loop and edge order: through the
    // bands for a long boundary, else all of them.
    const Container<Seg3<double>>& segs = Surface::GetEdgeSegs(s);
    const BoxCells* cells = cut.islandCells != nullptr ? cut.islandCells.get() : &cut.edgeCells;
    // Tried once per cut surface, as a filled edgeAt blocks a second attempt, and only above 16
    // edges; shorter boundaries are walked directly.
    if (cut.edgeBands.builtTol < d && cells->builtTol < d && cut.edgeAt.GetCount() == 0 &&
        segs.GetCount() > 16) {
      // edgeAt translates a running edge number back to loop and edge. Loops of 4 and 3 edges put
      // loop 1, edge 2 at number 6, which must also be its place in segs.
      for (std::int32_t l = 0; l < s.LoopCount(); ++l)
        for (std::int32_t e = 0; e < s.EdgeCount(l); ++e) cut.edgeAt.Add(EdgTopo{-1, l, e});
      auto box = [&segs](std::int32_t i) { return segs[i] != nullptr ? &segs[i]->box : nullptr; };
      // Differing counts mean the running numbers do not match segs, so nothing is filed and the
      // plain walk is used.
      bool filed = cut.edgeAt.GetCount() == segs.GetCount();
      if (filed && s.GetTypeId() == kTypePolygonIsland) {
        // An island keeps its cells (and its copies share them).
        cut.islandCells = static_cast<const PolygonIsland&>(s).EdgeCells(d);
        cells = cut.islandCells.get();
        filed = cells->width > 0;
      } else if (filed) {
        filed = cut.edgeCells.Build(segs.GetCount(), box, d);
      }
      if (cut.edgeAt.GetCount() != segs.GetCount() ||
          (!filed && !cut.edgeBands.Build(segs.GetCount(), box, d)))
        cut.edgeBands.bands.count = 0;
    }
    static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> nearScratch;
    SSlave<SMBuff<DynamicArray<std::int32_t>>> nearHold = nearScratch->Take();
    DynamicArray<std::int32_t>& near = nearHold->buffer;
    // Cells filed with a larger tolerance also serve a smaller one, but not the reverse, hence the
    // check against builtTol.
    bool gathered = cells->width > 0 && d <= cells->builtTol && cells->Collect(line.box, d, near);
    if (!gathered && cut.edgeBands.bands.count > 0 && d <= cut.edgeBands.builtTol) {
      cut.edgeBands.Collect(line.box, d, near);
      gathered = true;
    }
    if (gathered) {
      for (std::int32_t i : near) {
        const Seg3<double>* es = segs[i];
        // Cells and bands return candidates by coarse position, so the real boxes are compared
        // here.
        if (es == nullptr || !NearBox(line.box, es->box, d)) continue;
        SegCutEdg<double>* edgeCuts = EdgeCuts(cut, cut.edgeAt[i]);
        if (edgeCuts != nullptr)
          SegCutEdg<double>::IntersectPair(pairQuery, counter, &lists[1], seg, *edgeCuts);
      }
    } else {
      for (std::int32_t l = 0; l < s.LoopCount(); ++l) {
        for (std::int32_t e = 0; e < s.EdgeCount(l); ++e) {
          const EdgTopo edge{-1, l, e};
          const Seg3<double>* es = s.GetEdgeSeg(edge);
          if (es == nullptr || !NearBox(line.box, es->box, d)) continue;
          SegCutEdg<double>* edgeCuts = EdgeCuts(cut, edge);
          if (edgeCuts != nullptr)
            SegCutEdg<double>::IntersectPair(pairQuery, counter, &lists[1], seg, *edgeCuts);
        }
      }
    }
    // A closed segment has no ends to test.
    if (line.IsPeriodic()) return;
    const V3 ends[2] = {p0, p1};
    const double params[2] = {line.StartParam(), line.EndParam()};
    for (int k = 0; k < 2; ++k) {
      Box3<double> at;
      at.SetPoint(ends[k]);
      if (!NearBox(s.box, at, d)) continue;
      CutSurface::EndQuery& last = cut.lastEnd;
      const V3& e = ends[k];
      // The foot of the last end is kept, so an equal point asked with an equal tolerance costs no
      // new search. Coordinates are compared exactly, because a merely close point could have
      // another foot.
      if (!(last.held && last.d == d && last.at.x == e.x && last.at.y == e.y && last.at.z == e.z)) {
        last.foot = SurFootPnt();
        last.found = s.ClosestPoint(last.foot, e, d);
        last.at = e;
        last.d = d;
        last.held = true;
      }
      // Kind 0 is a foot in the interior. Ends on the boundary were already met by the edge pairs
      // above.
      if (last.found && last.foot.kind == 0) {
        const SurFootPnt r = last.foot;
        AddCut(q, counter, lists[1], cut, seg, r, params[k], e);
      }
    }
    return;
  }
  // A surface that finds no hit (a ray parallel to its plane) writes
  // neither the parameter nor the record.
  SurFootPnt r;
  // The two marks, uv.x and o at DBL_MAX, must be set before the call, as they are how a miss is
  // recognised afterwards.
  r.Reset();
  r.pos = {0, 0, 0};
  double o = DBL_MAX;
  // The direction is the full segment, so o is 0 at p0 and 1 at p1.
  s.IntersectRay(r, o, BRay3<double>{p0, p1 - p0}, d);
  if (r.uv.x == DBL_MAX || o == DBL_MAX) return;
  V3 x = p0 + (p1 - p0) * o;
  // Snapping comes before the range test so that a hit just past an end is kept. On a segment of
  // length 10 along x with d 0.01, o = 1.0005 lies 0.005 beyond p1 and becomes 1.
  if (WithinEach(x, p0, d)) {
    o = 0;
    x = p0;
  } else if (WithinEach(x, p1, d)) {
    o = 1;
    x = p1;
  } else if (o < 0 || o > 1) {
    return;
  }
  AddCut(q, counter, lists[0], cut, seg, r, o, x);
}

void SurCurveCut::AddCut(IntSurApprox<double>& q, NewPntCnt& counter,
                         DynamicArray<std::int32_t>& list, CutSurface& cut, SegCutEdg<double>& seg,
                         const SurFootPnt& r, double t, const V3& x) {
  const double d = q.tol;
  // The last test of a crossing's quality: searches may pass on points that do not meet, and these
  // are dropped here.
  if (Length2(r.pos - x) > d * d) return;
  if (r.kind != 0 && r.kind != 2) return;
  Foot a = Foot::Fresh();
  a.point = {0, 0, 0};
  if (r.kind == 2) {
    SegCutEdg<double>* edge = EdgeCuts(cut, EdgTopo{r.surfI, r.ih, r.edgI});
    if (edge == nullptr) return;
    const int ia = SegCutEdg<double>::AddCutAtPoint(seg, a, x, t, d);
    Foot b = Foot::Fresh();
    b.point = {0, 0, 0};
    const int ib = SegCutEdg<double>::AddCutAtPoint(*edge, b, r.pos, r.t, d);
    // The shared number is settled before the insertions below, so that new records enter both
    // lists with it.
    const std::int32_t n =
        ShareVertex(counter, a.vertex.kind, a.vertex.index, b.vertex.kind, b.vertex.index);
    if (n >= 0) FileNumber(list, n);
    if (ia >= 0) SegCutEdg<double>::InsertCut(seg, a, ia);
    if (ib >= 0) SegCutEdg<double>::InsertCut(*edge, b, ib);
    return;
  }
  const int ia = SegCutEdg<double>::AddCutAtPoint(seg, a, x, t, d);
  // The first interior point within d of r's: the least index among those
  // filed within a little more than d of r's x.
  XCells& byX = cut.interiorByX;
  // The second term allows for rounding at large coordinates: at x = 1000 with d 0.001 the reach
  // is about 0.002001.
  const double reach = 2 * d + 1e-9 * (std::fabs(r.pos.x) + 1);
  // A count that differs from the interior list means the cells are stale or their filing failed,
  // so they are filled again from the start.
  if (byX.filed != cut.interior.GetCount() || !(byX.width > 0)) {
    byX.Reset(byX.width > 0 ? byX.width : 2 * reach);
    for (std::int32_t i = 0; i < cut.interior.GetCount(); ++i)
      if (!byX.File(i, cut.interior[i].pos.x)) break;
  }
  std::int32_t found = -1;
  auto consider = [&](std::int32_t i) {
    // Cells are not visited in index order. Keeping the least index gives the same answer as the
    // plain scan from the front.
    if ((found < 0 || i < found) && WithinEach(cut.interior[i].pos, r.pos, d)) found = i;
  };
  // When the cells cannot answer, the list itself is scanned and the first match ends the loop.
  if (!byX.ForRange(r.pos.x - reach, r.pos.x + reach, consider))
    for (std::int32_t i = 0; i < cut.interior.GetCount() && found < 0; ++i) consider(i);
  if (found < 0) {
    if (!cut.interior.Add(r, cut.interior.GetCount() == 0 ? 1 : 2 * cut.interior.GetCount()))
      return;
    found = cut.interior.GetCount() - 1;
    // The new point is filed only if the cells hold all points before it; otherwise the next call
    // refills them.
    if (byX.filed == found) byX.File(found, r.pos.x);
  }
  // Taken after the last Add, since growing the list could move its entries.
  SurFootPnt& p = cut.interior[found];
  const std::int32_t n = ShareVertex(counter, a.vertex.kind, a.vertex.index, p.pntKind, p.pntI);
  if (n >= 0) FileNumber(list, n);
  if (ia >= 0) SegCutEdg<double>::InsertCut(seg, a, ia);
}

// Empties the cells and sets their width. A width of 0 marks them as unusable: File refuses such
// cells, and AddCut chooses a width before filling them again.
void XCells::Reset(double w) {
  width = w;
  perWidth = w > 0 ? 1 / w : 0;
  filed = used = 0;
  keys.Clear();
  heads.Clear();
  next.Clear();
  runBits.Clear();
}

void XCells::MarkRun(std::int64_t key) {
  // The upper part of the bit number picks the word and the lower six bits the place in it: bit
  // 130 is bit 2 of word 2.
  const std::uint64_t bit = RunBit(key);
  runBits[static_cast<std::int32_t>(bit >> 6)] |= std::uint64_t{1} << (bit & 63);
}

std::int64_t XCells::Key(double x) const {
  // With width 0.5, x = 1.2 falls in cell 2 and x = -0.1 in cell -1; floor keeps the cells on both
  // sides of zero equally wide.
  const double k = std::floor(x * perWidth);
  // Far out, and not a number, in the outermost cells.
  if (!(k > -9e18)) return k < 0 ? -std::int64_t{9000000000000000000} : INT64_MAX;
  if (!(k < 9e18)) return INT64_MAX;
  return static_cast<std::int64_t>(k);
}

// Returns the table slot that holds key, or -1. It looks at the bitmap first, where a clear bit
// proves that the cell was not filed, and then probes from the home slot until the key or an empty
// slot turns up.
std::int32_t XCells::Slot(std::int64_t key) const {
  const std::int32_t n = heads.GetCount();
  if (n == 0) return -1;
  if (runBits.GetCount() > 0) {
    const std::uint64_t bit = RunBit(key);
    if ((runBits[static_cast<std::int32_t>(bit >> 6)] >> (bit & 63) & 1) == 0) return -1;
  }
  // The mask works as a remainder because the table size is a power of two: 64, then doubled.
  const std::uint32_t mask = static_cast<std::uint32_t>(n - 1);
  auto at = CellHomeSlot(key, mask);
  for (std::int32_t probe = 0; probe < n; ++probe, at = (at + 1) & mask) {
    if (heads[static_cast<std::int32_t>(at)] < 0) return -1;
    if (keys[static_cast<std::int32_t>(at)] == key) return static_cast<std::int32_t>(at);
  }
  return -1;
}

// Adds item i at x and returns false, with the cells emptied, when it cannot. Items must arrive as
// 0, 1, 2 and so on, since i also indexes next. Items of one cell form a chain that starts at the
// newest.
bool XCells::File(std::int32_t i, double x) {
  auto fail = [this] {
    Reset(0);
    return false;
  };
  if (!(width > 0) || i != filed || !next.Add(-1, filed == 0 ? 64 : filed)) return fail();
  // At most half full: grown to twice the size, the cells filed again.
  if (2 * (used + 1) > heads.GetCount()) {
    // With 64 slots the thirty-third distinct cell triggers the growth, as 2 * 33 exceeds 64. Free
    // slots are what ends a probe, so the table must not fill up.
    DynamicArray<std::int64_t> oldKeys;
    DynamicArray<std::int32_t> oldHeads;
    oldKeys.Assign(keys);
    oldHeads.Assign(heads);
    const std::int32_t size = heads.GetCount() == 0 ? 64 : 2 * heads.GetCount();
    // The bitmap has eight bits per slot: 64 slots take 8 words of 64 bits.
    if (size <= 0 || !keys.SetCount(size) || !heads.SetCount(size) || !runBits.SetCount(size / 8))
      return fail();
    for (std::int32_t& h : heads) h = -1;
    for (std::uint64_t& b : runBits) b = 0;
    const std::uint32_t mask = static_cast<std::uint32_t>(size - 1);
    // Only the chain heads move. The links in next are item numbers and stay valid in the larger
    // table.
    for (std::int32_t k = 0; k < oldHeads.GetCount(); ++k) {
      if (oldHeads[k] < 0) continue;
      auto at = CellHomeSlot(oldKeys[k], mask);
      while (heads[static_cast<std::int32_t>(at)] >= 0) at = (at + 1) & mask;
      keys[static_cast<std::int32_t>(at)] = oldKeys[k];
      heads[static_cast<std::int32_t>(at)] = oldHeads[k];
      MarkRun(oldKeys[k]);
    }
  }
  const std::int64_t key = Key(x);
  std::int32_t s = Slot(key);
  if (s < 0) {
    const std::uint32_t mask = static_cast<std::uint32_t>(heads.GetCount() - 1);
    auto at = CellHomeSlot(key, mask);
    while (heads[static_cast<std::int32_t>(at)] >= 0) at = (at + 1) & mask;
    s = static_cast<std::int32_t>(at);
    keys[s] = key;
    MarkRun(key);
    ++used;
  } else {
    // If items 0, 3 and 5 share a cell, its head ends as 5, next[5] is 3, next[3] is 0 and next[0]
    // stays -1.
    next[i] = heads[s];
  }
  heads[s] = i;
  ++filed;
  return true;
}

void BoxBands::Collect(const Box3<double>& query, double tol,
                       DynamicArray<std::int32_t>& out) const {
  out.Clear();
  if (bands.count == 0 || !query.IsValid()) return;
  // The query is widened by tol along the banded axis alone; the other axes are left to the
  // caller's box test.
  const std::int32_t b0 = bands.Band(query.min[axis] - tol);
  const std::int32_t b1 = bands.Band(query.max[axis] + tol);
  if (b0 == b1) {
    // One band is ascending already.
    const Interval r = bands.runs[b0];
    for (std::int32_t m = r.first; m < r.first + r.count; ++m) out.Add(bands.members[m]);
    return;
  }
  for (std::int32_t k = b0; k <= b1; ++k) {
    const Interval r = bands.runs[k];
    for (std::int32_t m = r.first; m < r.first + r.count; ++m) out.Add(bands.members[m]);
  }
  // A box that spans several bands was added once for each, so repeats are removed and the numbers
  // put in order.
  AscendingOnce(out, boxCount);
}

void EdgeSegIndex::Build(const Surface& s) {
  // Set before anything can fail, so the index is not built again on later calls. segs left null
  // then makes the lookups ask the surface.
  built = true;
  segs = nullptr;
  const std::int32_t loops = s.LoopCount();
  if (s.GetTypeId() != kTypePolygonIsland || loops < 0 || !first.SetCount(loops) ||
      !counts.SetCount(loops))
    return;
  std::int64_t at = 0;
  for (std::int32_t l = 0; l < loops; ++l) {
    // Loops of 4, 3 and 5 edges start at 0, 4 and 7, so edge 1 of loop 2 has running number 8.
    first[l] = at;
    counts[l] = s.EdgeCount(l);
    at += counts[l];
  }
  segs = &Surface::GetEdgeSegs(s);
}

// Gives the position of edge in the surface's segment list, or -1 when it is out of range. segs
// must not be null, which At and AtMut test before they call.
std::int64_t EdgeSegIndex::Running(const EdgTopo& edge) const {
  if (edge.loopI < 0 || edge.loopI >= first.GetCount() || edge.edgI < 0 ||
      edge.edgI >= counts[edge.loopI])
    return -1;
  const std::int64_t i = first[edge.loopI] + edge.edgI;
  return i < segs->GetCount() ? i : -1;
}

const Seg3<double>* EdgeSegIndex::At(const Surface& s, const EdgTopo& edge) const {
  if (segs == nullptr) return s.GetEdgeSeg(edge);
  const std::int64_t i = Running(edge);
  return i >= 0 ? (*segs)[static_cast<std::int32_t>(i)] : nullptr;
}

Seg3<double>* EdgeSegIndex::AtMut(Surface& s, const EdgTopo& edge) const {
  if (segs == nullptr) return s.GetEdgeSegMut(edge);
  const std::int64_t i = Running(edge);
  return i >= 0 ? (*segs)[static_cast<std::int32_t>(i)] : nullptr;
}

// Returns the cut record of one boundary edge and makes what is lacking on the way: the list of
// loops, the loop's list of null slots with its raw block, and last the record. Null means a bad
// edge, no segment or a failed allocation. Records do not move once made, because the block is
// sized for the whole loop.
SegCutEdg<double>* SurCurveCut::EdgeCuts(CutSurface& cut, const EdgTopo& edge) {
  if (cut.surface == nullptr) return nullptr;
  Surface& s = *cut.surface;
  auto& loops = cut.edgeCuts;
  if (loops.GetCount() == 0) {
    const std::int32_t n = s.LoopCount();
    for (std::int32_t l = 0; l < n; ++l)
      if (!loops.Add(nullptr, n)) return nullptr;
  }
  if (edge.loopI < 0 || edge.loopI >= loops.GetCount()) return nullptr;
  if (loops[edge.loopI] == nullptr) {
    if (cut.edgeCutBlocks.GetCount() < loops.GetCount()) {
      const std::int32_t had = cut.edgeCutBlocks.GetCount();
      if (!cut.edgeCutBlocks.SetCount(loops.GetCount())) return nullptr;
      // Null entries let the release code free the whole block list without knowing which loops
      // were used.
      for (std::int32_t l = had; l < loops.GetCount(); ++l) cut.edgeCutBlocks[l] = nullptr;
    }
    auto* edges = new Container<SegCutEdg<double>>();
    const std::int32_t n = s.EdgeCount(edge.loopI);
    for (std::int32_t e = 0; e < n; ++e)
      if (!edges->Add(nullptr, n)) {
        delete edges;
        return nullptr;
      }
    // Raw room for every edge of the loop; a record is made in its slot on
    // the edge's first use.
    if (n > 0)
      cut.edgeCutBlocks[edge.loopI] = static_cast<SegCutEdg<double>*>(
          ::operator new(sizeof(SegCutEdg<double>) * static_cast<std::size_t>(n)));
    loops[edge.loopI] = edges;
  }
  Container<SegCutEdg<double>>& edges = *loops[edge.loopI];
  if (edge.edgI < 0 || edge.edgI >= edges.GetCount()) return nullptr;
  if (edges[edge.edgI] == nullptr) {
    if (!cut.edgeSegs.built) cut.edgeSegs.Build(s);
    Seg3<double>* es = cut.edgeSegs.AtMut(s, edge);
    if (es == nullptr) return nullptr;
    // Built inside the block by placement new, so the record must be ended by an explicit
    // destructor call and not by delete.
    edges[edge.edgI] = new (cut.edgeCutBlocks[edge.loopI] + edge.edgI) SegCutEdg<double>(es);
  }
  return edges[edge.edgI];
}

namespace {

// Ends every cut edge in its block, takes it off its list (which must not
// delete it), frees the blocks and then the lists.
void ReleaseEdgeCuts(CutSurface& cut) {
  // Edges that were not used have a null slot and need no destructor call.
  for (std::int32_t l = 0; l < cut.edgeCuts.GetCount(); ++l) {
    Container<SegCutEdg<double>>* edges = cut.edgeCuts[l];
    if (edges == nullptr) continue;
    for (std::int32_t e = 0; e < edges->GetCount(); ++e)
      if (SegCutEdg<double>* record = edges->Take(e)) record->~SegCutEdg();
  }
  for (SegCutEdg<double>* block : cut.edgeCutBlocks) ::operator delete(block);
  cut.edgeCutBlocks.Clear();
  cut.edgeCuts.Clear();
}

// Ends every piece in its block, takes it off the list (which must not
// delete it), then frees the blocks.
void ReleasePieces(CutSurface& cut) {
  for (std::int32_t i = 0; i < cut.pieces.GetCount(); ++i)
    if (CutSurSeg* piece = cut.pieces.Take(i)) piece->~CutSurSeg();
  cut.pieces.Clear();
  for (CutSurSeg* block : cut.pieceBlocks) ::operator delete(block);
  cut.pieceBlocks.Clear();
  // Without this reset the next piece would be placed in a block that has been freed.
  cut.pieceBlockUsed = 0;
}

}  // namespace

CutSurface::~CutSurface() {
  // Runs before the members are destroyed, while the lists still hold records that lie inside raw
  // blocks and cannot be deleted one by one.
  ReleasePieces(*this);
  ReleaseEdgeCuts(*this);
}

// Empties the results and keeps the object usable. Edge cells, bands, the edge index and the
// remembered end foot stay, so the same unchanged surface can be cut again without building them
// anew.
void SurCurveCut::Destroy(CutSurface& cut) {
  ReleasePieces(cut);
  cut.pieceKeys.Clear();
  cut.boundaryPieces.Clear();
  cut.interior.Clear();
  // Goes with the interior list, as its entries are indices into it.
  cut.interiorByX.Reset(0);
  ReleaseEdgeCuts(cut);
  cut.branchEnds.Clear();
  cut.vertexBranches.Clear();
}

void SurCurveCut::DrawRange(const IterDebugCtx& debug, const SegRange<double>& range) {
  if (debug.single == 0 || debug.singleShowChord == 0 || debug.vpt == nullptr) return;
  Vpt<double>& vpt = *debug.vpt;
  const double m = debug.drawMultiply;
  const Vec2<double> c = vpt.WorldToScreen(range.bubble.centre * m);
  const double r = vpt.GetPixelScaleAt(range.bubble.centre * m) * range.bubble.radius;
  Vec2<double> last{c.x + r, c.y};
  for (int k = 1; k <= 64; ++k) {
    // The angle at k = 64 is two pi, which closes the circle.
    const double a = k * std::numbers::pi / 32;
    const Vec2<double> next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    vpt.DrawLine2D(last, next, 12);
    last = next;
  }
  if (debug.singleShowOBB != 0) SegRange<double>::DrawDebug(range, vpt, 12, m);
}

void SurCurveCut::DrawPatch(const IterDebugCtx& debug, const SurSpace& patch) {
  if (debug.single == 0 || debug.singleShowChord == 0 || debug.vpt == nullptr) return;
  DrawPatchDebug(*debug.vpt, debug, patch, debug.singleShowOBB != 0);
}

// Alternates between the two partners: the patch steps toward the segment's current line, then the
// segment steps toward the patch's new point. It ends when both report that they are done or the
// gap stops shrinking. True therefore means a closest pair, and the caller has to test whether the
// points meet.
bool SurCurveCut::RefinePair(IntSurApprox<double>& q, SurFootPnt& surfaceOut, SurSpaceSearch& patch,
                             Foot& segmentOut, SegRefine<double>& seg, const IterDebugCtx* debug) {
  double last = DBL_MAX;
  bool found = false;
  for (int step = 1; step <= kPairSteps && !found; ++step) {
    int kind = kRayChord;
    double limits[2];
    SegRefine<double>::GetBox(seg, kind, limits, q.line);
    if (!SurSpaceSearch::FootStep(patch, q)) return false;
    // A line with zero direction stands for a point, here the patch's newest one, as the target of
    // the segment's step.
    q.line = {patch.s, {0, 0, 0}};
    if (!SegRefine<double>::Refine(seg, q)) return false;
    if (debug != nullptr) {
      const bool patchDone = SurSpaceSearch::DrawDebug(patch, debug, q, step);
      const bool segDone = SegRefine<double>::Draw(seg, debug, q, step);
      if (patchDone && segDone) return false;
    }
    const bool f = SurSpaceSearch::CheckStop(patch, surfaceOut, q);
    const bool e = SegRefine<double>::TryPoint(seg, segmentOut, q);
    if (surfaceOut.uv.x == DBL_MAX || segmentOut.param == kUnset) {
      // Both are done but one has no point, so there is no pair to report.
      if (f && e) return false;
    } else {
      const double g2 = Length2(surfaceOut.pos - segmentOut.point);
      // Squared gaps of 4, 1 and 1 end the search at the third step, since the last brings no
      // gain.
      if ((f && e) || !(g2 < last)) {
        found = true;
        break;
      }
      last = g2;
    }
    // Both sides narrow their bounds only after the stop tests, ready for the next step.
    SegRefine<double>::UpdateBounds(seg);
    SurSpaceSearch::NarrowBox(patch);
  }
  if (!found) return false;
  ClassifyFoot(*patch.surface, surfaceOut, q.tol);
  return true;
}

// One step toward a flat surface: the segment's current ray is cut with the surface, and the ray
// parameter, held within the limits, becomes the next position. False when there is no ray or no
// hit, which ends the caller's loop.
bool RefineBySurface(SegRefine<double>& s, SurFootPnt& out, const Surface& surface,
                     IntSurApprox<double>& q) {
  int kind = kRayChord;
  double limits[2];
  BRay3<double> ray;
  if (!SegRefine<double>::GetBox(s, kind, limits, ray)) return false;
  ResetFoot(out);
  // A surface that finds no hit writes neither the parameter nor the point.
  out.pos = {0, 0, 0};
  double c = DBL_MAX;
  surface.IntersectRay(out, c, ray, q.tol);
  if (out.uv.x == DBL_MAX) return false;
  if (c > limits[1]) c = limits[1];
  // The negated comparison also sends a parameter that is not a number to the lower limit.
  if (!(c >= limits[0])) c = limits[0];
  s.target = out.pos;
  SegRefine<double>::StepTo(s, c);
  return true;
}

bool SurCurveCut::RefineOnPlane(IntSurApprox<double>& q, Foot& segmentOut, const Seg3<double>& seg,
                                const SegRefine<double>::Range* range, const double seed[2],
                                SurFootPnt& surfaceOut, const Surface& surface,
                                const IterDebugCtx* debug) {
  SegRefine<double> s;
  SegRefine<double>::Init(s, &seg, range, seed);
  bool left = false;
  for (int step = 1; step <= kPairSteps; ++step) {
    if (!RefineBySurface(s, surfaceOut, surface, q)) return false;
    if (debug != nullptr && SegRefine<double>::Draw(s, debug, q, step)) return false;
    if (SegRefine<double>::TryPoint(s, segmentOut, q)) {
      left = true;
      break;
    }
    SegRefine<double>::UpdateBounds(s);
  }
  if (!left || segmentOut.param == kUnset) return false;
  // The foot so far belongs to the ray and not to the segment's final point, so it is taken again
  // from that point. The distance between the two is not tested here; AddCut does that.
  ResetFoot(surfaceOut);
  surface.ClosestPoint(surfaceOut, segmentOut.point, q.tol);
  segmentOut.dist = DBL_MAX;
  surfaceOut.dist = DBL_MAX;
  return surfaceOut.uv.x != DBL_MAX;
}

namespace {

// Splits of a patch's line interval around the crossings found in it.
constexpr int kSplitDepth = 3;
// The share of a patch's box that the clip of the line keeps beyond it
// along its sides, for a patch box that hugs its corners.
constexpr double kClipMargin = 0.05;

// The parameters [t[0], t[1]] of the line p0 + t (p1 - p0), t in [0, 1],
// inside the patch's oriented box grown by tol (its sides also by a share
// of their extent); false when the line misses it.
bool ClipToObb(const GSurObb3& obb, const V3& p0, const V3& p1, double tol, double t[2]) {
  // Starts with the whole line and cuts it down by one pair of box faces per axis.
  t[0] = 0;
  t[1] = 1;
  const V3* axes[3] = {&obb.x, &obb.y, &obb.z};
  for (int i = 0; i < 3; ++i) {
    // For a side from 0 to 10 and tol 0.01 the growth is 0.51, so the line is kept from -0.51 to
    // 10.51. The third axis grows by tol alone.
    const double grow = tol + (i < 2 ? kClipMargin * (obb.local.max[i] - obb.local.min[i]) : 0);
    const double lo = obb.local.min[i] - grow, hi = obb.local.max[i] + grow;
    const double a = Dot(*axes[i], p0 - obb.origin), d = Dot(*axes[i], p1 - p0);
    // A line parallel to the faces is either between them for its whole length or misses the box,
    // and dividing by d must be avoided.
    if (d == 0) {
      if (a < lo || a > hi) return false;
      continue;
    }
    double e0 = (lo - a) / d, e1 = (hi - a) / d;
    // A line running against the axis meets the upper face first.
    if (e0 > e1) std::swap(e0, e1);
    t[0] = std::max(t[0], e0);
    t[1] = std::min(t[1], e1);
    if (t[0] > t[1]) return false;
  }
  return true;
}

}  // namespace

void SurCurveCut::LineCrossings(IntSurApprox<double>& q, const GSur& s, const Seg3<double>& seg,
                                const IterDebugCtx* debug, LineCrossingSink& sink) {
  const SurTree* tree = GetSurSpace(s);
  if (tree == nullptr || !tree->root.box.IsValid() || seg.GetPointCount() < 2) return;
  const V3 p0 = seg.GetPoint(0)->Pos();
  const V3 p1 = seg.GetPoint(seg.GetPointCount() - 1)->Pos();
  Box3<double> box;
  box.SetPoint(p0);
  box.Add(p1);
  SSlave<PatchCandidates> hold = TakePatchCandidates();
  DynamicArray<IdT<double>>& list = hold->buffer;
  tree->CollectBoxHits(list, box, q.tol);
  NearestFirst order(list);
  const bool single = debug != nullptr && debug->single != 0;
  const double t0 = seg.StartParam(), t1 = seg.EndParam();
  // Used to turn a distance into a parameter step: length 8, tolerance 0.01 and a range of 1 give
  // 4 * 0.01 / 8 = 0.005.
  const double length = Length(p1 - p0);
  // Two crossings closer than this along the line are one.
  const double apart = length > 0 ? 4 * q.tol / length * (t1 - t0) : t1 - t0;
  IdT<double> next{-1, 0};
  // i counts skipped candidates too, so it is the position that the debug filter names.
  for (std::int32_t i = 0; order.Next(next); ++i) {
    const std::int32_t id = next.id;
    const SurSpace* at = tree->Patch(id);
    if (at == nullptr) continue;
    const SurSpace& patch = *at;
    // The search starts on the stretch of the line inside the patch's box:
    // from the whole line, a small patch of a long line lets it stall.
    double clip[2];
    if (!ClipToObb(tree->PatchObb(id), p0, p1, q.tol, clip)) continue;
    if (single && debug->singleBBTreeId != -1 && i != debug->singleBBTreeId) continue;
    if (single && debug->singleShowChord != 0 && debug->vpt != nullptr)
      DrawPatchDebug(*debug->vpt, *debug, patch, debug->singleShowOBB != 0);
    if (single && debug->singleRangeId != -1 && debug->singleRangeId != 0) continue;
    // One refinement per stretch; a crossing found inside it splits it,
    // and each side is searched again for a crossing of its own (a patch
    // may meet the line more than once).
    struct Stretch {
      double lo, hi;
      int depth;
    };
    // Taking one stretch off and adding two raises the count by one per depth, so at most four
    // wait at a time.
    Stretch todo[2 * kSplitDepth + 2];
    int pending = 0;
    todo[pending++] = {t0 + (t1 - t0) * clip[0], t0 + (t1 - t0) * clip[1], 0};
    while (pending > 0) {
      const Stretch st = todo[--pending];
      SurFootPnt surfaceOut;
      Foot segmentOut = Foot::Fresh();
      SurSpaceSearch x;
      SurSpaceSearch::Init(x, s, patch);
      SegRefine<double> r;
      const double seed[2] = {st.lo, st.hi};
      SegRefine<double>::Init(r, &seg, nullptr, seed);
      // found without met is a closest approach. At depth 0 it is still passed on, and the sink
      // decides what to do with it.
      bool found = RefinePair(q, surfaceOut, x, segmentOut, r, debug);
      bool met = found && Length2(surfaceOut.pos - segmentOut.point) <= q.tol * q.tol;
      if (!met && !single &&
          NewtonCrossing(s, patch, seg, true, st.lo, st.hi, (st.lo + st.hi) / 2, q.tol, surfaceOut,
                         segmentOut))
        found = met = true;
      if (!found) continue;
      const double t = segmentOut.param;
      // A later stretch reports only a crossing of its own.
      if (st.depth > 0 && (!met || t < st.lo - apart || t > st.hi + apart)) continue;
      if (sink.Crossing(surfaceOut, segmentOut)) return;
      if (!met || single || st.depth >= kSplitDepth) continue;
      // Both sides keep clear of the crossing: a stretch from 0.2 to 0.8 with a crossing at 0.5
      // and apart 0.005 leaves 0.2 to 0.495 and 0.505 to 0.8.
      if (t - apart > st.lo) todo[pending++] = {st.lo, t - apart, st.depth + 1};
      if (t + apart < st.hi) todo[pending++] = {t + apart, st.hi, st.depth + 1};
    }
  }
}
