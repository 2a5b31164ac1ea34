// The freeform side of the edge offset's trimming: foot points at the
// selected edges' distances along the iso curves that cross them, their
// overlaps resolved, and the boundary ones handed to the offset edges so
// that both faces of an edge split it at the same points.
#include "ops/OffsetEdgFree.h"

#include <cmath>

#include "base/Sort.h"

#include "ops/GrpNewPntCnt.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgTrim.h"
#include "surface/GOSur.h"

namespace {

using Seg = Seg3<double>;
using Foot = Seg::Foot;

// Point kind of a number the counter handed out.
constexpr std::int32_t kNewPoint = 3;

// The curve's point at arc length s from its start.
void SetAtLength(Foot& f, const Seg& c, double s) {
  f.param = c.ParamAtLength(s);
  c.PointAt(f.point, f.param);
}

// Moves the foot point to arc length x from its own end of the curve.
void MoveAlong(Foot& f, const Seg& c, double x) {
  SetAtLength(f, c, f.flag0 == 1 ? c.Length() - x : x);
  f.dist = x;
}

// Iso curve k of a family and its foot list, or null.
Seg::FootList* FeetOf(CutEdges& cuts, std::int32_t k) {
  if (k < 0 || k >= cuts.GetCount() || cuts[k] == nullptr) return nullptr;
  return &cuts[k]->cuts;
}

void Record(GrpNewPntCnt& counter, std::int32_t point, std::int32_t group) {
  const std::int32_t had = counter.groups.GetCount();
  if (had <= point) {
    if (!counter.groups.SetCount(point + 1)) return;
    for (std::int32_t i = had; i <= point; ++i) counter.groups[i] = -1;
  }
  counter.groups[point] = group;
}

}  // namespace

void ResolveIsoOverlap(Seg::FootList& feet, const Seg& iso, double tol) {
  const std::int32_t n = feet.GetCount();
  if (n >= 3) {
    feet.Clear();
    return;
  }
  if (n < 2) return;
  if (feet[0].flag0 != 0) {
    const Foot x = feet[0];
    feet[0] = feet[1];
    feet[1] = x;
  }
  if (feet[0].flag0 != 0 || feet[1].flag0 != 1) {
    feet.Clear();
    return;
  }
  const double length = iso.Length();
  const double c = feet[0].dist + feet[1].dist;
  if (length > c + tol) return;
  const double h = c > 0 ? feet[0].dist / c * length : 0;
  Foot& a = feet[0];
  SetAtLength(a, iso, h);
  a.vertex.kind = kNewPoint;
  a.dist = h;
  Foot& b = feet[1];
  b.point = a.point;
  b.param = a.param;
  b.vertex = a.vertex;
  b.dist = length - h;
}

void PlaceIsoFootPoints(GOSur& sur, GrpNewPntCnt& counter, OffsetEdges& edges, double tol) {
  for (std::int32_t b = 0; b < sur.edgeLinks.GetCount() && b < 4; ++b) {
    const FwdEdgI entry = sur.edgeLinks[b];
    OEdge* e = MappedEdge(edges, entry);
    if (e == nullptr || e->distanceList == nullptr) continue;
    const Interval range = entry.reversed != 0 ? e->negative : e->positive;
    if (range.first < 0 || range.count <= 0 ||
        std::int64_t{range.first} + range.count > e->distanceList->GetCount())
      continue;
    // Read in this face's running order of the edge. Every edge curve runs
    // along its loop (edges 2 and 3 backwards in the grid), and a run keeps
    // the order it was stored in: it is turned only when that order and the
    // face's differ, once.
    const std::int16_t stored = entry.reversed != 0 ? e->negativeReversed : e->positiveReversed;
    const bool reversed = (entry.reversed != 0) != (stored != 0);
    const std::int32_t group = counter.nextGroup++;
    // Edges 0 and 2 cross the second family, 1 and 3 the first.
    const bool second = b == 0 || b == 2;
    Container<Seg>& family = second ? sur.vIsos : sur.uIsos;
    CutEdges& cuts = second ? sur.vCuts : sur.uCuts;
    const std::int32_t m = family.GetCount();
    const std::int32_t side = b == 1 || b == 2 ? 1 : 0;
    const std::int32_t n = range.count;
    // Distance j of the run in this face's running order of the edge.
    auto along = [&](std::int32_t j) {
      return std::fabs((*e->distanceList)[range.first + (reversed ? n - 1 - j : j)]);
    };
    auto place = [&](std::int32_t k, double d) {
      const Seg* c = family[k];
      Seg::FootList* feet = FeetOf(cuts, k);
      if (c == nullptr || feet == nullptr) return;
      const double length = c->Length();
      const double w = length < d ? length : d;
      Foot f = Foot::Fresh();
      f.flag0 = side;
      SetAtLength(f, *c,
                  side == 0 ? (std::fabs(w) > tol ? w : 0) : length - (std::fabs(w) > tol ? w : 0));
      f.dist = std::fabs(w) > tol ? w : 0;
      f.vertex = {kNewPoint, counter.Take()};
      feet->Add(f);
      Record(counter, f.vertex.index, group);
    };
    // The family's table samples the edge at its control points and a - 1
    // parameters evenly between each two: every iso curve takes the
    // distance there, linear between the control points' distances.
    const KnotIso<double>* table = sur.source == nullptr ? nullptr
                                   : second              ? &sur.source->isoU
                                                         : &sur.source->isoV;
    const std::int64_t a = table != nullptr ? table->samples : 0;
    const bool periodic = table != nullptr && table->periodic;
    if (a >= 1 && m == (periodic ? a * n : a * (n - 1) + 1)) {
      // Distance q in the iso curves' order: edges 2 and 3 run against it.
      auto inOrder = [&](std::int32_t q) { return b <= 1 ? along(q) : along(n - 1 - q); };
      for (std::int32_t k = 0; k < m; ++k) {
        const std::int32_t q = static_cast<std::int32_t>(k / a);
        const double t = static_cast<double>(k % a) / static_cast<double>(a);
        const std::int32_t next = q + 1 < n ? q + 1 : periodic ? 0 : q;
        place(k, t == 0 ? inOrder(q) : (1 - t) * inOrder(q) + t * inOrder(next));
      }
      continue;
    }
    // Iso curves that do not sample this edge's points: one per distance,
    // as far as there are curves (a neighbour with other knots gives the
    // edge more distances than the face has iso curves).
    for (std::int32_t i = 0; i < n && i < m; ++i) place(b <= 1 ? i : m - 1 - i, along(i));
  }
  for (CutEdges* cuts : {&sur.uCuts, &sur.vCuts}) {
    Container<Seg>& family = cuts == &sur.uCuts ? sur.uIsos : sur.vIsos;
    for (std::int32_t k = 0; k < cuts->GetCount() && k < family.GetCount(); ++k)
      if (Seg::FootList* feet = FeetOf(*cuts, k); feet != nullptr && family[k] != nullptr)
        ResolveIsoOverlap(*feet, *family[k], tol);
  }
}

void AddCutRef(OEdge& edge, Foot* foot, Seg* iso, std::int32_t flag) {
  auto* ref = new SegCutRef{foot, iso};
  (foot->flag0 == flag ? edge.startCuts : edge.endCuts).Append(ref);
}

void CollectIsoCutRefs(GOSur& sur, OffsetEdges& edges) {
  // The boundary curves: edge 0 and 2 the first family's first and last,
  // edge 3 and 1 the second family's.
  struct Boundary {
    std::int32_t edge;
    bool first;
    bool start;
  };
  for (const Boundary& at : {Boundary{0, true, true}, Boundary{2, true, false},
                             Boundary{3, false, true}, Boundary{1, false, false}}) {
    if (at.edge >= sur.edgeLinks.GetCount()) continue;
    const FwdEdgI entry = sur.edgeLinks[at.edge];
    OEdge* e = MappedEdge(edges, entry);
    if (e == nullptr) continue;
    Container<Seg>& family = at.first ? sur.uIsos : sur.vIsos;
    CutEdges& cuts = at.first ? sur.uCuts : sur.vCuts;
    const std::int32_t k = at.start ? 0 : family.GetCount() - 1;
    Seg::FootList* feet = FeetOf(cuts, k);
    if (feet == nullptr || k >= family.GetCount()) continue;
    const std::int32_t flag = at.edge <= 1 ? entry.reversed : (entry.reversed != 0 ? 0 : 1);
    for (Foot& f : *feet) AddCutRef(*e, &f, family[k], flag);
  }
}

void ResolveEnds(OEdge& edge, double tol) {
  Container<SegCutRef>& starts = edge.startCuts;
  Container<SegCutRef>& ends = edge.endCuts;
  const Seg* curve = edge.curve.Get();
  if (curve == nullptr || starts.GetCount() > 2 || ends.GetCount() > 2) return;
  auto largest = [](const Container<SegCutRef>& refs) {
    double x = 0;
    for (const SegCutRef* r : refs)
      if (r != nullptr && r->foot != nullptr && r->foot->dist > x) x = r->foot->dist;
    return x;
  };
  const double length = curve->Length();
  const double g = largest(starts), f = largest(ends);
  auto usable = [](const Container<SegCutRef>& refs, std::int32_t i) {
    return i < refs.GetCount() && refs[i] != nullptr && refs[i]->foot != nullptr &&
           refs[i]->iso != nullptr;
  };
  if (length < g + f + tol) {
    // The two ends' offsets overlap along the edge; an edge shorter than
    // tol with no distances at all meets at its start.
    const double m = g + f > 0 ? g / (g + f) * length : 0;
    bool startMoved = false;
    if (starts.GetCount() == 2 && usable(starts, 0) && usable(starts, 1)) {
      Foot& a = *starts[0]->foot;
      MoveAlong(a, *starts[0]->iso, m);
      Foot& b = *starts[1]->foot;
      b.point = a.point, b.param = a.param, b.flag0 = a.flag0, b.vertex = a.vertex;
      b.dist = m;
      startMoved = true;
    }
    if (ends.GetCount() == 2 && usable(ends, 0) && usable(ends, 1)) {
      Foot& a = *ends[0]->foot;
      if (startMoved) {
        const Foot& last = *starts[starts.GetCount() - 1]->foot;
        a.point = last.point, a.param = last.param, a.flag0 = last.flag0, a.vertex = last.vertex;
        a.dist = length - m;
      } else {
        MoveAlong(a, *ends[0]->iso, length - m);
      }
      Foot& b = *ends[1]->foot;
      b.point = a.point, b.param = a.param, b.flag0 = a.flag0, b.vertex = a.vertex;
      b.dist = a.dist;
    }
  } else {
    // Two references at one end are the two faces' feet on the shared
    // edge: one place, so one point number, or the faces split it twice.
    auto moveBoth = [&](Container<SegCutRef>& refs, double x) {
      if (refs.GetCount() != 2) return;
      for (std::int32_t i = 0; i < 2; ++i)
        if (usable(refs, i)) MoveAlong(*refs[i]->foot, *refs[i]->iso, x);
      if (usable(refs, 0) && usable(refs, 1)) refs[1]->foot->vertex = refs[0]->foot->vertex;
    };
    moveBoth(starts, g);
    moveBoth(ends, f);
  }
  // The edge's own foot points (placed by flat faces) and single references.
  Seg::FootList& own = edge.feet;
  const bool oneStart = starts.GetCount() >= 1 && usable(starts, 0);
  const bool oneEnd = ends.GetCount() >= 1 && usable(ends, 0);
  if (own.GetCount() == 0) {
    auto addOwn = [&](const Foot& from, std::int32_t side) {
      Foot x = Foot::Fresh();
      const double s = side == 0 ? from.dist : length - from.dist;
      SetAtLength(x, *curve, s);
      x.flag0 = side;
      x.vertex = {kNewPoint, from.vertex.index};
      x.dist = from.dist;
      for (const Foot& o : own)
        if (o.vertex.kind == x.vertex.kind && o.vertex.index == x.vertex.index) x.param = o.param;
      own.Add(x);
    };
    if (oneStart) addOwn(*starts[0]->foot, 0);
    if (oneEnd) addOwn(*ends[0]->foot, 1);
  } else if (own.GetCount() == 1 && oneStart != oneEnd) {
    const double s = curve->LengthAt(own[0].param);
    if (oneStart)
      MoveAlong(*starts[0]->foot, *starts[0]->iso, s);
    else
      MoveAlong(*ends[0]->foot, *ends[0]->iso, length - s);
  } else if (own.GetCount() == 2 && starts.GetCount() == 1 && ends.GetCount() == 1 && oneStart &&
             oneEnd) {
    const bool firstLow = own[0].param <= own[1].param;
    const Foot& low = own[firstLow ? 0 : 1];
    const Foot& high = own[firstLow ? 1 : 0];
    MoveAlong(*starts[0]->foot, *starts[0]->iso, curve->LengthAt(low.param));
    MoveAlong(*ends[0]->foot, *ends[0]->iso, length - curve->LengthAt(high.param));
  }
}

namespace {

// Clamped at both ends: the first knot repeats up to the degree, the last
// from the knot at (knot count - 1 - degree) on.
bool ClampedBothEnds(const BKnot<double>& k) {
  const std::int32_t n = k.GetCount();
  const std::int32_t p = k.degree;
  if (p < 0 || n < 2 * (p + 1)) return false;
  return k[0] == k[p] && k[n - 1] == k[n - 1 - p];
}

}  // namespace

void PairSeamCuts(GOSur& sur, GrpNewPntCnt& counter, double) {
  const GSur* src = sur.source;
  const OffsetEdges* edges = sur.sharedEdges;
  if (src != nullptr && edges != nullptr && sur.edgeLinks.GetCount() >= 4) {
    const FwdEdgI* map = sur.edgeLinks.GetItems();
    const OEdge* e0 = MappedEdge(*edges, map[0]);
    const OEdge* e1 = MappedEdge(*edges, map[1]);
    const OEdge* e2 = MappedEdge(*edges, map[2]);
    const OEdge* e3 = MappedEdge(*edges, map[3]);
    if (ClampedBothEnds(src->knotV) && e0 != nullptr && e2 != nullptr &&
        e0->feet.GetCount() == e2->feet.GetCount())
      GOSur::CutIsoU(counter, sur.uCuts, e0->feet, e2->feet, map[0].reversed,
                     map[2].reversed != 0 ? 0 : 1);
    if (ClampedBothEnds(src->knotU) && e3 != nullptr && e1 != nullptr &&
        e3->feet.GetCount() == e1->feet.GetCount())
      GOSur::CutIsoV(counter, sur.vCuts, e3->feet, e1->feet, map[3].reversed != 0 ? 0 : 1,
                     map[1].reversed);
  }
  for (CutEdges* cuts : {&sur.uCuts, &sur.vCuts})
    for (SegCutEdg<double>* c : *cuts)
      if (c != nullptr && c->cuts.GetCount() > 1) SortRange(&c->cuts[0], 0, c->cuts.GetCount() - 1);
}

void ResolveEdgeEnds(OffsetEdges& edges, double tol) {
  for (ShaEdg<double>* e : edges)
    if (e != nullptr) ResolveEnds(static_cast<OEdge&>(*e), tol);
}
