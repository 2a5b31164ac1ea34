// A freeform surface's points and edges through cursors: the grid, then the
// trimming loops; the wrapped rows (columns) of a closed direction as twins
// of their base entries; the edge geometry at cursors and edge ends.
#include <cfloat>
#include <cstdint>

#include "cell/GridPntTopo.h"
#include "element/SurFootPnt.h"
#include "geom/NewPntCnt.h"
#include "surface/GSur.h"

namespace {

// Rows (columns) of a direction without a closed direction's wrapped copies.
std::int32_t Distinct(const BKnot<double>& knots, std::int32_t count) {
  // The last degree rows of a periodic direction repeat the first ones: 7 rows of degree 3 leave
  // 4.
  return knots.IsPeriodic() ? count - knots.degree : count;
}

// Steps the grid cursor over rows x columns; false, back at (0, 0), after
// the last entry.
bool StepGrid(PntTopo& at, std::int32_t rows, std::int32_t columns) {
  // Columns run fastest; a row is finished before the next one starts.
  if (++at.VpntI < columns) return true;
  at.VpntI = 0;
  if (++at.UpntI < rows) return true;
  at.UpntI = 0;
  return false;
}

EdgTopo EdgeOf(const PntTopo& at) {
  return {at.elemI, at.loopI, at.edgI};
}

}  // namespace

// --- cursors

bool GSur::NextGridPoint(PntTopo& at, bool unique) const {
  // Any mode other than 1 means the cursor is on the trimming loops. When they are done it returns
  // to mode 1, where the grid indices are already back at (0, 0), so the same cursor can start a
  // new walk.
  if (at.GetMode() != 1) {
    if (unique ? NextBoundaryUniquePoint(at) : NextBoundaryPoint(at)) return true;
    at.mode = 1;
    return false;
  }
  const std::int32_t rows = unique ? Distinct(knotU, GetPointCountU()) : GetPointCountU();
  const std::int32_t columns = unique ? Distinct(knotV, GetPointCountV()) : GetPointCountV();
  // An untrimmed surface ends its walk with the grid, as its boundary points are grid points
  // already visited.
  if (StepGrid(at, rows, columns)) return true;
  if (!IsTrimmed()) return false;
  // The trimming loops' points follow the grid.
  at.mode = 0;
  at.loopI = 0;
  at.edgI = 0;
  at.pntI = 0;
  return true;
}

bool GSur::NextPoint(PntTopo& at) const {
  return NextGridPoint(at, false);
}
bool GSur::NextUniquePoint(PntTopo& at) const {
  return NextGridPoint(at, true);
}
bool GSur::NextSurfacePoint(PntTopo& at) const {
  return NextPoint(at);
}

// Like the other steppers it returns false on running out and leaves the cursor at the start,
// ready for another round.
bool GSur::NextEdgePoint(PntTopo& at) const {
  if (++at.pntI < EdgePointCount(EdgeOf(at))) return true;
  at.pntI = 0;
  return false;
}

bool GSur::NextEdgeUniquePoint(PntTopo& at) const {
  if (++at.pntI < EdgeUniquePointCount(EdgeOf(at))) return true;
  at.pntI = 0;
  return false;
}

bool GSur::PrevEdgePoint(PntTopo& at) const {
  if (--at.pntI >= 0) return true;
  at.pntI = EdgePointCount(EdgeOf(at)) - 1;
  return false;
}

// Moves one point along the cursor's loop in either direction and never changes loopI. The count
// method decides how many points an edge has, which is all that sets the plain, unique and loop
// walks apart. False means the step passed the loop's end and wrapped round.
bool GSur::StepBoundary(PntTopo& at, bool forward, PointsOnEdge count) const {
  const std::int32_t edges = EdgeCount(at.loopI);
  const bool trimmed = IsTrimmed();
  // Each pass is one step; the steps over a seam edge repeat, at most once
  // round the loop.
  for (std::int64_t pass = 0; pass <= std::int64_t{4} * (GetPointCountU() + GetPointCountV()) + 8;
       ++pass) {
    bool inside = true;
    if (forward) {
      if (++at.pntI >= (this->*count)(EdgeOf(at))) {
        at.pntI = 0;
        if (++at.edgI >= edges) {
          at.edgI = 0;
          inside = false;
        }
      }
    } else if (--at.pntI < 0) {
      if (--at.edgI < 0) {
        at.edgI = edges > 0 ? edges - 1 : 0;
        inside = false;
      }
      // Going back enters the previous edge at its last point, and an edge without points is
      // entered at 0.
      at.pntI = (this->*count)(EdgeOf(at)) - 1;
      if (at.pntI < 0) at.pntI = 0;
    }
    // Wrapping ends the walk even when the cursor has landed on a seam edge; trimmed loops have no
    // seam edges to pass over.
    if (!inside || trimmed) return inside;
    // Edges 1 and 3 lie at the ends of U, so they are seams when U is closed; edges 0 and 2 are
    // seams when V is closed.
    const bool onSeam = (at.edgI & 1) != 0 ? ClosedU() : ClosedV();
    if (!onSeam) return true;
  }
  return false;
}

// An edge without a curve counts 0 points, so StepBoundary leaves it on the next step.
std::int32_t GSur::LoopPointsOn(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr ? s->LoopPointCount(false) : 0;
}

bool GSur::NextBoundaryPoint(PntTopo& at) const {
  return StepBoundary(at, true, &GSur::EdgePointCount);
}
bool GSur::PrevBoundaryPoint(PntTopo& at) const {
  return StepBoundary(at, false, &GSur::EdgePointCount);
}
bool GSur::NextBoundaryUniquePoint(PntTopo& at) const {
  return StepBoundary(at, true, &GSur::EdgeUniquePointCount);
}
bool GSur::NextLoopPoint(PntTopo& at) const {
  return StepBoundary(at, true, &GSur::LoopPointsOn);
}

bool GSur::NextEdge(EdgTopo& edge) const {
  if (++edge.edgI < EdgeCount(edge.loopI)) return true;
  edge.edgI = 0;
  // On to the next loop that has edges, as the edge list walks them; after
  // the last, back to loop 0.
  for (std::int32_t l = edge.loopI + 1; l > 0 && l < LoopCount(); ++l) {
    if (EdgeCount(l) > 0) {
      edge.loopI = l;
      return true;
    }
  }
  edge.loopI = 0;
  return false;
}

// Unlike NextEdge this stays in its loop: before edge 0 it wraps to the loop's last edge and
// returns false.
bool GSur::PrevEdge(EdgTopo& edge) const {
  if (--edge.edgI >= 0) return true;
  const std::int32_t n = EdgeCount(edge.loopI);
  edge.edgI = n > 0 ? n - 1 : 0;
  return false;
}

// Goes round the loop without reporting the wrap; with 4 edges, 3 is followed by 0.
void GSur::StepGridEdge(EdgTopo& edge) const {
  const std::int32_t n = EdgeCount(edge.loopI);
  if (n > 0) edge.edgI = (edge.edgI + 1) % n;
}

GridPntTopo GSur::GridPntTopoAt(const EdgTopo& edge, std::int32_t along,
                                std::int32_t inward) const {
  GridPntTopo at;
  at.elemI = edge.elemI;
  GridPos g{0, 0};
  // When the edge has no such grid position, the cursor keeps its initial indices and only elemI
  // is set.
  if (EdgeGridPos(g, edge.edgI, along, inward)) {
    at.UpntI = g.row;
    at.VpntI = g.column;
  }
  return at;
}

// --- references and their twins

bool GSur::TwinPositions(const PntTopo& at, GridPos& ref, GridPos& twin) const {
  // ref is set to the base entry and twin to its wrapped copy, whichever of the two the cursor
  // names. With 7 rows of degree 3, mU is 4: rows 1 and 5 both give ref 1 and twin 5, while row 3
  // has no twin in U.
  const std::int32_t r = at.UpntI, c = at.VpntI;
  ref = {r, c};
  const std::int32_t pU = knotU.degree, pV = knotV.degree;
  const std::int32_t mU = GetPointCountU() - pU, mV = GetPointCountV() - pV;
  // U is tried first, so an entry wrapped in both directions gets only its twin along U.
  if (ClosedU() && mU > 0 && r >= 0) {
    if (r < pU) {
      twin = {r + mU, c};
      return true;
    }
    if (r >= mU) {
      ref = {r % mU, c};
      twin = {r, c};
      return true;
    }
  }
  if (ClosedV() && mV > 0 && c >= 0) {
    if (c < pV) {
      twin = {r, c + mV};
      return true;
    }
    if (c >= mV) {
      ref = {r, c % mV};
      twin = {r, c};
      return true;
    }
  }
  return false;
}

PRefPair<const GSur::Ref> GSur::GetPointRefs(const PntTopo& at) const {
  if (at.GetMode() == 1) {
    GridPos ref{0, 0}, twin{0, 0};
    const bool twinned = TwinPositions(at, ref, twin);
    // The twin is null for an entry without a wrapped copy, so callers must test it.
    return {GetGridRef(ref.row, ref.column), twinned ? GetGridRef(twin.row, twin.column) : nullptr};
  }
  if (!IsTrimmed()) return {GetPointRef(at), nullptr};
  if (at.loopI < 0 || at.loopI >= trims.GetCount() || trims[at.loopI] == nullptr)
    return {nullptr, nullptr};
  const ObjectArray<TrimSeg>& segs = trims[at.loopI]->segs;
  // The loop is closed, hence the modulo: in a loop of 3 segments the start of segment 0 is paired
  // with the end of segment 2.
  const std::int32_t n = segs.GetCount(), s = at.edgI;
  if (s < 0 || s >= n) return {nullptr, nullptr};
  // A segment's ends are the neighbours' ends too.
  if (at.pntI == 0) return {&segs[s].pnt0, &segs[(s + n - 1) % n].pnt1};
  if (at.pntI == 1) return {&segs[s].pnt1, &segs[(s + 1) % n].pnt0};
  // Any other point index falls back to the segment's end, without a twin.
  return {&segs[s].pnt1, nullptr};
}

PRefPair<GSur::Ref> GSur::GetPointRefsMut(const PntTopo& at) {
  if (at.GetMode() == 1) {
    GridPos ref{0, 0}, twin{0, 0};
    const bool twinned = TwinPositions(at, ref, twin);
    // The grid is reached through the editing accessor, not by casting the const result as is done
    // for the loops below.
    return {GetGridRefEdit(ref.row, ref.column),
            twinned ? GetGridRefEdit(twin.row, twin.column) : nullptr};
  }
  // The trimming loops are this surface's own.
  const PRefPair<const Ref> refs = static_cast<const GSur*>(this)->GetPointRefs(at);
  // The cast is allowed because this method is not const, so the object it belongs to may be
  // changed.
  return {const_cast<Ref*>(refs.ref), const_cast<Ref*>(refs.twin)};
}

// An index of -1 marks a point without a number. Points already numbered keep theirs, so a second
// run takes numbers only for points still at -1.
Element* GSur::NumberPoints(NewPntCnt& counter) {
  GridPntTopo at;
  do {
    const PRefPair<Ref> refs = GetPointRefsMut(at);
    // In this loop continue still evaluates the condition, so the cursor moves on.
    if (refs.ref == nullptr || refs.ref->index != -1) continue;
    refs.ref->index = counter.Take();
    // A negative number from the counter leaves the kind as it was.
    if (refs.ref->index >= 0) refs.ref->kind = 3;
    // The twin must get the same number at once: the next segment's start would otherwise be met
    // at -1 and take a second number for the same corner.
    if (refs.twin != nullptr) {
      refs.twin->index = refs.ref->index;
      refs.twin->kind = refs.ref->kind;
    }
  } while (NextUniquePoint(at));
  return this;
}

// Tells whether the wrapped entries of the closed directions agree with their base entries in
// kind, index and UV range. Positions are not compared, and a surface closed in neither direction
// is linked.
bool GSur::IsLinked() const {
  const std::int32_t rows = GetPointCountU(), columns = GetPointCountV();
  auto same = [this](std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
    const Ref* a = GetGridRef(r0, c0);
    const Ref* b = GetGridRef(r1, c1);
    // Two absent entries count as equal, one absent entry as a difference.
    if (a == nullptr || b == nullptr) return a == b;
    return a->kind == b->kind && a->index == b->index && a->uvFirst == b->uvFirst &&
           a->uvCount == b->uvCount;
  };
  if (ClosedU()) {
    // With 7 rows of degree 3, rows 0 to 2 are compared with rows 4 to 6.
    const std::int32_t p = knotU.degree;
    for (std::int32_t c = 0; c < columns; ++c)
      for (std::int32_t j = 0; j < p; ++j)
        if (!same(j, c, rows - p + j, c)) return false;
  }
  if (ClosedV()) {
    const std::int32_t p = knotV.degree;
    for (std::int32_t r = 0; r < rows; ++r)
      for (std::int32_t j = 0; j < p; ++j)
        if (!same(r, j, r, columns - p + j)) return false;
  }
  return true;
}

// --- edge geometry at cursors and edges

bool GSur::CursorIsoParams(const PntTopo& at, double& u, double& v) const {
  // Only untrimmed surfaces tie their points to iso parameters. A boundary cursor is first turned
  // into a grid position, so both cursor modes end in the same lookup.
  if (IsTrimmed()) return false;
  GridPos g{at.UpntI, at.VpntI};
  if (at.GetMode() != 1 && !EdgeGridPos(g, at.edgI, at.pntI, 0)) return false;
  return IsoParamsAt(g, u, v);
}

// Leaves out untouched when the cursor has no iso parameters, as on any trimmed surface, so
// callers should set it beforehand.
void GSur::GetPointPos(Vec& out, const PntTopo& at) const {
  double u = 0, v = 0;
  if (CursorIsoParams(at, u, v)) PointAt(out, u, v);
}

// The 0 returned for an edge without a curve can't be told from a real parameter 0.
double GSur::PointParam(const PntTopo& at) const {
  const Seg* s = GetEdgeSegAt(at);
  return s != nullptr ? s->PeakParam(at.pntI) : 0;
}

void GSur::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const {
  const Seg* s = GetEdgeSeg(edge);
  if (s == nullptr) return;
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  // The code itself, turned into a double, is the curve parameter. Without a curve neither output
  // is written.
  s->PointTangentAt(pv, static_cast<double>(code));
  point = pv.p;
  dir = Unit(pv.v);
}

// Gives the direction in which the boundary runs, not the one in which the parameters grow.
bool GSur::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  const std::int32_t e = at.edgI;
  if (IsTrimmed() || e < 0 || e > 3 || IsEdgeCollapsed(EdgeOf(at))) return false;
  double u = 0, v = 0;
  if (!CursorIsoParams(at, u, v)) return false;
  Vec d[4];
  DerivativesAt(d, u, v);
  // Edges 2 and 3 run against U and V, hence the negated derivatives; the order matches
  // EdgeParamUv.
  const Vec along[4] = {d[2], d[1], d[2] * -1.0, d[1] * -1.0};
  point = d[0];
  tangent = Unit(along[e]);
  return true;
}

bool GSur::EdgeInwardDir(Vec& point, Vec& dir, Vec* normal, const EdgTopo& edge) const {
  double a = 0, b = 0;
  EdgeParamRange(edge, a, b);
  PntVec<double> f{{0, 0, 0}, {0, 0, 0}};
  // The frame is taken at the middle of the edge's range, such as 2 for a range from 0 to 4. On
  // failure point and dir keep their values.
  if (!EdgeInwardFrame(*this, edge, 0.5 * (a + b), f, normal)) return false;
  point = f.p;
  dir = f.v;
  return true;
}

bool GSur::NormalAtPoint(Vec& normal, const PntTopo& at) const {
  Vec point{0, 0, 0};
  return PointNormal(point, normal, at);
}

bool GSur::PointNormal(Vec& point, Vec& normal, const PntTopo& at) const {
  double u = 0, v = 0;
  if (!CursorIsoParams(at, u, v)) return false;
  return NormalAt(point, normal, u, v);
}

// Fills the foot from an edge's first point (end 0) or last point (any other value) and returns
// that point's index. As a point not yet numbered has index -1 too, a result of -1 doesn't prove
// that out was left unfilled.
std::int32_t GSur::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  const Seg* s = GetEdgeSeg(edge);
  const std::int32_t n = s != nullptr ? s->GetPointCount() : 0;
  const PRef<double>* r = n > 0 ? s->GetPoint(end == 0 ? 0 : n - 1) : nullptr;
  if (r == nullptr) return -1;
  Vec2<double> uv{0, 0};
  if (IsTrimmed()) {
    if (edge.loopI >= 0 && edge.loopI < trims.GetCount() && trims[edge.loopI] != nullptr &&
        edge.edgI >= 0 && edge.edgI < trims[edge.loopI]->segs.GetCount()) {
      const TrimSeg& t = trims[edge.loopI]->segs[edge.edgI];
      uv = end == 0 ? t.uv0 : t.uv1;
    }
  } else if (double us = 0, ue = 0, vs = 0, ve = 0; edge.edgI >= 0 && edge.edgI <= 3 &&
                                                    ParamRange(knotU, us, ue) &&
                                                    ParamRange(knotV, vs, ve)) {
    // Corner c of the parameter rectangle; edge e runs from c = e to e + 1.
    const Vec2<double> corner[4] = {{us, vs}, {ue, vs}, {ue, ve}, {us, ve}};
    // The mask closes the rectangle: the far end of edge 3 is corner 4 & 3 = 0.
    uv = corner[(edge.edgI + (end == 0 ? 0 : 1)) & 3];
  }
  // The parameters stay (0, 0) when the edge matches no segment or side, while the position still
  // comes from the curve's point.
  out.uv = uv;
  out.pos = r->Pos();
  out.kind = 2;
  out.surfI = edge.elemI;
  out.ih = edge.loopI;
  out.edgI = edge.edgI;
  out.t = end == 0 ? s->StartParam() : s->EndParam();
  out.pntKind = r->kind;
  out.pntI = r->index;
  out.dist = 0;
  return r->index;
}

bool GSur::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  if (!IsTrimmed()) {
    const Seg* s = GetEdgeSeg(edge);
    double u = 0, v = 0;
    if (s != nullptr && EdgeParamUv(*this, edge, t, u, v)) {
      s->PointAt(out.pos, t);
      out.uv = {u, v};
      out.dist = 0;
    }
  }
  // Success is read from out itself, so the caller must reset it first; a foot left from an
  // earlier query would make this true even where nothing was written, as on a trimmed surface.
  return out.uv.x != DBL_MAX;
}
