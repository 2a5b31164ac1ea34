// A freeform surface's drawing and its boundary edges as curve segments.
#include <cfloat>
#include <cstdint>

#include "base/BRay3.h"
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/GeomPick.h"
#include "geom/BSeg3.h"
#include "geom/BSpline.h"
#include "geom/SegDraw.h"
#include "surface/GSur.h"

namespace {

// Builds a surface's boundary edges as curve segments in space and draws the surface with them. An
// untrimmed surface takes its edges from the border of the control grid; a trimmed one takes them
// from its loops, either cut out of a border edge or fitted through mapped trimming pieces. The
// builders hand back new segments that the caller owns, while the edge drawing borrows the
// surface's cached ones. Net, iso point and normal drawing walks the grid without a closed
// direction's wrapped copies. Sizes given in pixels become model lengths through the viewport's
// pixel size.
constexpr std::int32_t kEdgeTag = 1;

GSur::Vec Mapped(const CSys<double>* frame, const GSur::Vec& p) {
  return frame != nullptr ? frame->ToGlobal(p) : p;
}

// Rows (columns) of a direction without a closed direction's wrapped copies.
std::int32_t Distinct(const BKnot<double>& knots, std::int32_t count) {
  // A closed direction of degree 3 with 10 rows has 7 distinct ones, since rows 7 to 9 repeat rows
  // 0 to 2.
  return knots.IsPeriodic() ? count - knots.degree : count;
}

// Two references name the same model point.
bool SameIds(const PRef<double>& a, const PRef<double>* b) {
  return b != nullptr && a.kind == b->kind && a.index == b->index;
}

// A unit direction, zero for points at most 1e-10 apart.
Vec2<double> Direction2(const Vec2<double>& a, const Vec2<double>& b) {
  const Vec2<double> d = b - a;
  const double l = std::sqrt(d.x * d.x + d.y * d.y);
  return l > 1e-10 ? d * (1 / l) : Vec2<double>{0, 0};
}

}  // namespace

// --- edge segments

GSur::Seg* GSur::BoundarySegment(const GSur& s, std::int32_t e) {
  // The count includes a closed direction's wrapped entries, so the points still fit the
  // direction's full knot vector. On a 5 x 4 grid, edge 2 collects (4, 3), (3, 3) down to (0, 3).
  const std::int32_t rows = s.GetPointCountU(), columns = s.GetPointCountV();
  const bool alongV = (e & 1) != 0;
  if (e < 0 || e > 3) return nullptr;
  const std::int32_t n = alongV ? columns : rows;
  ObjectArray<PntPw4<double>> refs;
  if (n < 2 || !refs.SetCount(n)) return nullptr;
  for (std::int32_t k = 0; k < n; ++k) {
    GridPos at{0, 0};
    s.EdgeGridPos(at, e, k, 0);
    s.CopyGridRef(refs[k], at);
  }
  Seg* seg = MakeSegFromPoints(refs, alongV ? s.knotV : s.knotU, e, &kEdgeTag);
  // With a range of 0 to 1, an inner knot at 0.25 moves to 0.75. Without this step edges 2 and 3
  // would pass through the right control points with the wrong parametrisation.
  if (seg != nullptr && e >= 2) {
    // The reversed points run over the same range with mirrored spacing.
    if (BKnot<double>* k = seg->GetKnotsRef()) MirrorKnots(*k);
    seg->UpdateBounds();
  }
  return seg;
}

// A segment without pieces lies on the border: ends that name two successive corners give the
// whole edge, other ends are located by their uv and cut from it. A segment with pieces is free
// and gets a curve fitted through the surface points below it.
GSur::Seg* GSur::TrimEdgeSegment(const TrimCur& loop, std::int32_t si, const GSur& s) {
  if (si < 0 || si >= loop.segs.GetCount()) return nullptr;
  const TrimSeg& t = loop.segs[si];
  if (t.pieceCnt == 0) {
    // Corners are compared by model point, not by position, and in the edge's running order; the
    // mask takes corner 3 back to corner 0. A segment running against the edge fails here and goes
    // on to the uv test.
    for (std::int32_t b = 0; b < 4; ++b)
      if (SameIds(t.pnt0, s.GetCornerRef(b)) && SameIds(t.pnt1, s.GetCornerRef((b + 1) & 3)))
        return BoundarySegment(s, b);
    double us = 0, ue = 0, vs = 0, ve = 0;
    if (!ParamRange(s.knotU, us, ue) || !ParamRange(s.knotV, vs, ve)) return nullptr;
    const double su = t.uv0.x, sv = t.uv0.y, eu = t.uv1.x, ev = t.uv1.y;
    std::int32_t e = -1;
    double t0 = 0, t1 = 0;
    // The comparisons are exact, so the uv values must equal the range ends to the last bit. Edges
    // 2 and 3 run backwards, hence the mirrored parameters: with U from 0 to 10, a segment on edge
    // 2 from u = 8 to u = 3 becomes the stretch 2 to 7.
    if (sv == ev && sv == vs)
      e = 0, t0 = su, t1 = eu;
    else if (su == eu && su == ue)
      e = 1, t0 = sv, t1 = ev;
    else if (sv == ev && sv == ve)
      e = 2, t0 = us + ue - su, t1 = us + ue - eu;
    else if (su == eu && su == us)
      e = 3, t0 = vs + ve - sv, t1 = vs + ve - ev;
    else
      return nullptr;
    // The whole edge is a temporary owned here; it is deleted before the piece is tested, so a
    // failed cut frees it too.
    Seg* whole = BoundarySegment(s, e);
    if (whole == nullptr) return nullptr;
    const std::int32_t a[2] = {t.pnt0.kind, t.pnt0.index};
    const std::int32_t b[2] = {t.pnt1.kind, t.pnt1.index};
    // A stretch the edge cannot give (backwards, say) is no segment; the
    // edge goes either way.
    Seg* piece = whole->SubSegment(a, b, t0, t1, 1e-10);
    delete whole;
    if (piece == nullptr) return nullptr;
    if (BKnot<double>* k = piece->GetKnotsRef()) k->SetRange(piece->IsPeriodic(), 0, 1);
    piece->UpdateBounds();
    return piece;
  }
  // The sum is formed in 64 bits because two large 32-bit values could overflow and slip past the
  // bound. The count is above zero from here on, so the last piece's index is valid.
  if (t.pieceCnt < 0 || t.pieceI < 0 ||
      std::int64_t{t.pieceI} + t.pieceCnt > loop.pieces.GetCount())
    return nullptr;
  static thread_local ThreadLocal<SMBuff<DynamicArray<BRay2<double>>>> rays2;
  static thread_local ThreadLocal<SMBuff<DynamicArray<BRay3<double>>>> rays3;
  // The holders must outlive the two references into their buffers. The buffers are kept per
  // thread and may still hold an earlier call's rays, so both lists are emptied before use.
  SSlave<SMBuff<DynamicArray<BRay2<double>>>> hold2 = rays2->Take();
  SSlave<SMBuff<DynamicArray<BRay3<double>>>> hold3 = rays3->Take();
  DynamicArray<BRay2<double>>& in = hold2.Get()->buffer;
  DynamicArray<BRay3<double>>& out = hold3.Get()->buffer;
  in.SetCount(0);
  out.SetCount(0);
  // Pieces share their joints, so the starts of all pieces plus the end of the last give one ray
  // more than there are pieces: 3 pieces make 4 rays.
  const std::int32_t step = t.pieceCnt + 1;
  for (std::int32_t i = 0; i < t.pieceCnt; ++i) {
    const Bezier2& q = loop.pieces[t.pieceI + i];
    in.Add(BRay2<double>{q.p[0], Direction2(q.p[0], q.p[1])}, step);
  }
  const Bezier2& last = loop.pieces[t.pieceI + t.pieceCnt - 1];
  // The end tangent of a cubic Bezier piece runs from its third control point to its fourth.
  in.Add(BRay2<double>{last.p[3], Direction2(last.p[2], last.p[3])}, step);
  for (const BRay2<double>& r : in) {
    Vec d[4];
    s.DerivativesAt(d, r.origin.x, r.origin.y);
    // Chain rule: the direction in space is S_u times the u part plus S_v times the v part, with
    // S_u in entry 2 and S_v in entry 1.
    out.Add(BRay3<double>{d[0], Unit(d[2] * r.direction.x + d[1] * r.direction.y)}, step);
  }
  if (out.GetCount() < 2) return nullptr;
  auto* seg = new BSeg3<double>;
  BSeg3<double>::InitHermite(*seg, out, 3);
  const std::int32_t n = seg->GetPointCount();
  if (n < 2) {
    delete seg;
    return nullptr;
  }
  // The fitted points carry no link to the trimming ends, so the first and last take over their
  // ids.
  seg->points[0].kind = t.pnt0.kind;
  seg->points[0].index = t.pnt0.index;
  seg->points[n - 1].kind = t.pnt1.kind;
  seg->points[n - 1].index = t.pnt1.index;
  return seg;
}

GSur::Seg* GSur::NewEdgeSeg(const EdgTopo& edge) const {
  // The loop index is not looked at on an untrimmed surface. Both builders check the edge index
  // themselves and answer null for a bad one.
  if (!IsTrimmed()) return BoundarySegment(*this, edge.edgI);
  if (edge.loopI < 0 || edge.loopI >= trims.GetCount() || trims[edge.loopI] == nullptr)
    return nullptr;
  return TrimEdgeSegment(*trims[edge.loopI], edge.edgI, *this);
}

GSur::Seg* GSur::NewEdgeSegDir(const EdgSide& edge) const {
  Seg* seg = NewEdgeSeg(edge);
  if (seg != nullptr && edge.side != 1) seg->Reverse();
  return seg;
}

GSur::Seg* GSur::NewPickedEdgeSeg(const GeomPick& pick) const {
  // The segment found belongs to the surface's cache, so the caller gets a clone it may change and
  // delete.
  const Seg* s =
      GetEdgeSeg(EdgTopo{pick.GetElementIndex(), pick.GetLoopIndex(), pick.GetEdgeIndex()});
  return s != nullptr ? s->Clone() : nullptr;
}

// --- drawing

void GSur::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  for (const Seg* s : GetEdgeSegs(*this))
    if (s != nullptr) s->Draw(vpt, colour, nullptr, transform);
}

void GSur::DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const {
  const std::int32_t rows = Distinct(knotU, GetPointCountU());
  const std::int32_t columns = Distinct(knotV, GetPointCountV());
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      double u = 0, v = 0;
      // An entry past the iso tables is skipped, so a surface whose tables are still empty draws
      // no points.
      if (!IsoParamsAt(GridPos{i, j}, u, v)) continue;
      Vec p{0, 0, 0};
      PointAt(p, u, v);
      vpt.DrawPoint3D(Mapped(transform, p), size, colour);
    }
  }
}

void GSur::DrawHull(Viewport& vpt, int colour, int size) const {
  const std::int32_t rows = Distinct(knotU, GetPointCountU());
  const std::int32_t columns = Distinct(knotV, GetPointCountV());
  auto at = [this](std::int32_t i, std::int32_t j) {
    Vec p{0, 0, 0};
    GetPosition(p, GridPos{i, j});
    return p;
  };
  for (std::int32_t i = 0; i < rows; ++i)
    for (std::int32_t j = 0; j < columns; ++j) vpt.DrawPoint3D(at(i, j), size, colour);
  // The net stays open across a closed direction's seam.
  for (std::int32_t i = 0; i < rows; ++i)
    for (std::int32_t j = 0; j + 1 < columns; ++j) vpt.DrawLine3D(at(i, j), at(i, j + 1), colour);
  for (std::int32_t j = 0; j < columns; ++j)
    for (std::int32_t i = 0; i + 1 < rows; ++i) vpt.DrawLine3D(at(i, j), at(i + 1, j), colour);
}

void GSur::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                    const Frame* transform) const {
  if (const Seg* s = GetEdgeSeg(edge)) s->Draw(vpt, colour, label, transform);
}

void GSur::DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const {
  const Seg* s = GetEdgeSeg(edge);
  if (s == nullptr) return;
  Vec prev{0, 0, 0};
  for (int i = 0; i < s->GetPointCount(); ++i) {
    Vec p{0, 0, 0};
    s->GetControlPoint(p, i);
    vpt.DrawPoint3D(p, 0, colour);
    // The first point has no predecessor; prev is still the origin then.
    if (i > 0) vpt.DrawLine3D(prev, p, colour);
    prev = p;
  }
}

void GSur::DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                          std::int32_t count, double length, int colour) const {
  const double eps = vpt.GetPixelSize();
  const double label = 20 * eps;
  const std::int32_t mode = at.reserved;
  // Any mode other than -1 and 1 is handled as a U value.
  if (mode == -1) {
    if (at.edge < 0) return;
    PntVec<double> f{{0, 0, 0}, {0, 0, 0}};
    if (!EdgeInwardFrame(*this, EdgTopo{at.element, at.loop, at.edge}, at.knot, f, nullptr)) return;
    vpt.DrawLine3D(f.p, f.p + f.v * (length * eps), colour);
    if (text != nullptr) DrawCountLabel(vpt, f.p + f.v * label, text, count, colour, at.knot);
    return;
  }
  // An iso line at a V value (mode 1) or a U value (mode 0): marks at both
  // its ends along the line's own derivatives.
  const bool atV = mode == 1;
  // The line's fixed value comes from its own direction's knots and its two ends from the other
  // direction's range. For mode 1 at v = 0.5 with U from 0 to 1, the ends are (0, 0.5) and (1,
  // 0.5).
  const BKnot<double>& ownKnots = atV ? knotV : knotU;
  const BKnot<double>& across = atV ? knotU : knotV;
  double a = 0, b = 0;
  if (!ParamRange(across, a, b)) return;
  double value = at.knot;
  // A knot index takes precedence over the knot field; one outside the vector draws nothing.
  if (at.knotIndex != -1) {
    if (at.knotIndex < 0 || at.knotIndex >= ownKnots.GetCount()) return;
    value = ownKnots[at.knotIndex];
  }
  Vec d0[4], d1[4];
  if (atV) {
    DerivativesAt(d0, a, value);
    DerivativesAt(d1, b, value);
  } else {
    DerivativesAt(d0, value, a);
    DerivativesAt(d1, value, b);
  }
  // A line at a fixed V runs along U and needs S_u, entry 2; a line at a fixed U needs S_v, entry
  // 1.
  const int along = atV ? 2 : 1;
  const Vec s0 = d0[0], s1 = d1[0], t0 = d0[along], t1 = d1[along];
  vpt.DrawLine3D(s0, s0 + t0 * (length * eps), colour);
  // The derivative points out of the line at its far end, so it is subtracted to turn this mark
  // back along the line.
  vpt.DrawLine3D(s1, s1 - t1 * (length * eps), colour);
  if (text == nullptr) return;
  DrawCountLabel(vpt, s0 + t0 * label, text, count, colour, value);
  DrawCountLabel(vpt, s1 - t1 * label, text, count, colour, value);
}

namespace {

// The tick direction at knot t of an edge: across the edge within the
// surface, mapped by the transform; false where the normal fails.
bool EdgeTick(const GSur& s, const Element::Seg& seg, const EdgTopo& edge, double t,
              const CSys<double>* frame, PntVec<double>& out) {
  double u = 0, v = 0;
  GSur::Vec p{0, 0, 0}, n{0, 0, 0};
  if (!GSur::EdgeParamUv(s, edge, t, u, v) || !s.NormalAt(p, n, u, v)) return false;
  PntVec<double> pt{{0, 0, 0}, {0, 0, 0}};
  seg.PointTangentAt(pt, t);
  out.p = pt.p;
  // The cross product of edge tangent and surface normal is perpendicular to both, so the tick
  // lies in the tangent plane, square to the edge.
  out.v = Unit(Cross(Unit(pt.v), n));
  if (frame != nullptr) {
    out.p = frame->ToGlobal(out.p);
    out.v = frame->ToGlobalDir(out.v);
  }
  return true;
}

}  // namespace

void GSur::DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                         const Frame* transform) const {
  const Seg* s = GetEdgeSeg(edge);
  const BKnot<double>* k = s != nullptr ? s->GetKnots() : nullptr;
  if (k == nullptr) return;
  const double reach = size * vpt.GetPixelSize();
  // These indices span the valid parameter range. For the cubic knots 0 0 0 0 0.5 1 1 1 1 they are
  // 3 to 5, giving ticks at 0, 0.5 and 1.
  for (int j = k->degree; j <= k->GetCount() - 1 - k->degree; ++j) {
    PntVec<double> tick{{0, 0, 0}, {0, 0, 0}};
    if (!EdgeTick(*this, *s, edge, (*k)[j], transform, tick)) return;
    vpt.DrawLine3D(tick.p, tick.p + tick.v * reach, colour);
  }
}

void GSur::DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                              const Frame* transform) const {
  const Seg* s = GetEdgeSeg(edge);
  const BKnot<double>* k = s != nullptr ? s->GetKnots() : nullptr;
  if (k == nullptr) return;
  const int p = k->degree, m = k->GetCount(), last = m - 1 - p;
  const bool periodic = s->IsPeriodic();
  if (last < p || (periodic && last == p)) return;
  const double reach = offset * vpt.GetPixelSize();
  for (int j = p; j <= last; ++j) {
    const double t = (*k)[j];
    // Equal knots are neighbours, so this labels a run once, at its first index inside the range.
    if (j > p && t == (*k)[j - 1]) continue;
    // The end of a periodic range repeats its start.
    if (periodic && j > p && t == (*k)[last]) continue;
    // The run is widened beyond the valid range so that clamped ends show their full multiplicity:
    // for 0 0 0 0 0.5 1 1 1 1 the labels count 4, 1 and 4.
    int lo = j, hi = j;
    while (lo > 0 && (*k)[lo - 1] == t) --lo;
    while (hi + 1 < m && (*k)[hi + 1] == t) ++hi;
    PntVec<double> tick{{0, 0, 0}, {0, 0, 0}};
    if (!EdgeTick(*this, *s, edge, t, transform, tick)) return;
    DrawCountLabel(vpt, tick.p + tick.v * reach, static_cast<const char*>(nullptr), hi - lo + 1,
                   colour, t);
  }
}

// Draws normals at the Greville parameters of the distinct control points. These come straight
// from the knots, so the iso tables need not be filled; a point without a normal is left out and
// the walk goes on.
void GSur::DrawIsoCurves(Viewport& vpt, double pixels, int colour) const {
  const std::int32_t rows = Distinct(knotU, GetPointCountU());
  const std::int32_t columns = Distinct(knotV, GetPointCountV());
  const double length = pixels * vpt.GetPixelSize();
  for (std::int32_t i = 0; i < rows; ++i) {
    const double u = knotU.Greville(i, ClosedU());
    for (std::int32_t j = 0; j < columns; ++j) {
      Vec p{0, 0, 0}, n{0, 0, 0};
      if (NormalAt(p, n, u, knotV.Greville(j, ClosedV())))
        vpt.DrawLine3D(p, p + Unit(n) * length, colour);
    }
  }
}

bool GSur::IsoParamsAt(GridPos at, double& u, double& v) const {
  // A closed direction's table holds its distinct rows (columns) and the
  // seam once more: a wrapped copy reads its base entry.
  auto base = [](std::int32_t r, const BKnot<double>& knots, std::int32_t count) {
    // With 10 rows of degree 3, m is 7 and row 8 reads entry 1. The test on m keeps the remainder
    // from dividing by zero, and a negative index passes through to be refused below.
    const std::int32_t m = count - knots.degree;
    return knots.IsPeriodic() && m > 0 && r >= 0 ? r % m : r;
  };
  const std::int32_t r = base(at.row, knotU, GetPointCountU());
  const std::int32_t c = base(at.column, knotV, GetPointCountV());
  // On failure u and v keep the caller's values.
  if (r < 0 || c < 0 || r >= isoU.GetCount() || c >= isoV.GetCount()) return false;
  u = isoU[r];
  v = isoV[c];
  return true;
}
