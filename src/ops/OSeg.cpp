/*
 * Offsets one segment of a planar loop and edits the ring the segments form. Init brings the
 * source into the plane frame, and MakeOffsetCurve builds the offset from the vertex records,
 * which must be filled in between. When a record is invalid that fails, and SplitAtCuts takes
 * over: it finds by bisection where validity switches, cuts the source there, derives records for
 * the pieces from the parent's and offsets each piece in turn. The pieces go into the ring behind
 * the parent, which is then unlinked and deleted. A segment lives as long as its counter block
 * holds it, so ring edits copy links before they overwrite them.
 */
#include "ops/OSeg.h"

#include <cmath>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "geom/NSeg3.h"
#include "ops/FindAngleSplitParams.h"
#include "ops/OffsetLoopParam.h"

OSeg::~OSeg() {
  pieces.Clear();
  cutEdge.Clear();
  vertices.Clear();
  offset.Clear();
  source.Clear();
  // Each neighbour is cut loose before its block lets it go, so its own
  // destructor finds no links: a ring of any length frees without recursion.
  Link walk = next;
  next.Release();
  Link back = prev;
  prev.Release();
  while (OSeg* s = walk.Get()) {
    // The onward link is saved first, since the segment is gone once its block is detached.
    Link after = s->next;
    s->next.Release();
    s->prev.Release();
    walk.GetCounter()->Detach();
    walk = after;
  }
  // In an open chain the first walk reaches only the segments after this one; this walk frees
  // those before it.
  while (OSeg* s = back.Get()) {
    Link before = s->prev;
    s->prev.Release();
    s->next.Release();
    back.GetCounter()->Detach();
    back = before;
  }
}

void OSeg::Init(Seg* seg, std::int32_t reversedFlag, const CSys<double>& frame, double splitAngle) {
  reversed = reversedFlag;
  if (seg == nullptr) return;
  Seg* local = seg->CopyToLocal(frame, 1);
  // The caller's copy is used up here, even when the mapping gave nothing.
  delete seg;
  if (local == nullptr) return;
  // Reversing comes before the split search, so the parameters found belong to the curve that is
  // kept.
  if (reversed == 1) local->Reverse();
  if (splitAngle > 0) {
    static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
    SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
    DynamicArray<double>& params = hold->buffer;
    FindAngleSplitParams(*local, params, splitAngle);
    SortRange(params.GetItems(), 0, params.GetCount() - 1);
    Seg* refined = params.GetCount() > 0 ? local->CopyInserted(params) : local->Clone();
    // Without a refined curve the unsplit one stays in use.
    if (refined != nullptr) {
      delete local;
      local = refined;
    }
  }
  source.Set(local);
}

namespace {

// The straight offset: each end moved along the left normal by its distance.
OSeg::Seg* OffsetLine(const OSeg::Seg& src, double d0, double d1) {
  PntVec<double> a{}, b{};
  src.PointTangentAt(a, src.StartParam());
  src.PointTangentAt(b, src.EndParam());
  const auto unit = [](Vec3<double> v) {
    const double l = Length(v);
    // A tangent of length 0 gives a zero vector, so that end stays where it is instead of becoming
    // NaN.
    return l > 0 ? v / l : Vec3<double>{0, 0, 0};
  };
  const Vec3<double> ta = unit(a.v), tb = unit(b.v);
  OSeg::Seg* line = OSeg::Seg::NewOfKind(0);
  if (line == nullptr) return nullptr;
  // The left normal of a tangent (x, y) is (-y, x): for tangent (1, 0) and distance 2 the end
  // moves by (0, 2), and a negative distance moves it to the right. The z in the plane frame is
  // kept.
  line->InitLinePoints(Vec3<double>{a.p.x - d0 * ta.y, a.p.y + d0 * ta.x, a.p.z},
                       Vec3<double>{b.p.x - d1 * tb.y, b.p.y + d1 * tb.x, b.p.z});
  line->tag0 = src.tag0;
  line->Id = src.Id;
  line->tag1 = src.tag1;
  line->UpdateBounds();
  return line;
}

}  // namespace

bool OSeg::MakeOffsetCurve(bool fixTangents, double) {
  const Seg* src = source.Get();
  if (src == nullptr || vertices.GetCount() < 1) return false;
  const bool copy = vertices.GetCount() >= 2 && vertices[0].dist == 0 && vertices[1].dist == 0;
  // Two control points make a straight segment, which is offset without a fit and without asking
  // whether its records are valid.
  if (src->GetPointCount() == 2) {
    if (vertices.GetCount() < 2) return false;
    if (copy) {
      offset.Set(src->Clone());
      offsetKind = kCopy;
    } else {
      offset.Set(OffsetLine(*src, vertices[0].dist, vertices[1].dist));
      offsetKind = kComputed;
    }
    return offset.Get() != nullptr;
  }
  if (copy) {
    offset.Set(src->Clone());
    offsetKind = kCopy;
    return offset.Get() != nullptr;
  }
  // One invalid record is enough to refuse the fit; SplitAtCuts relies on this failure to cut the
  // piece further.
  for (const OIso<double>& v : vertices)
    if (!v.valid) return false;
  Seg* fitted = Seg::CopyAsKind(*src, 2, 0);
  if (fitted == nullptr) return false;
  FitOffsetCurve(*fitted, vertices, fixTangents);
  // A fit that broke down numerically is dropped before it reaches the offset member, so the
  // caller sees a plain failure.
  if (fitted->HasNaN()) {
    delete fitted;
    return false;
  }
  // An end moved off the source no longer names the source's point: left
  // shared, the corner would count as joined and the neighbours' ends would
  // be welded across the gap. Free, as a line's are, it is joined or
  // trimmed like a line corner. A periodic offset has no corner.
  if (!fitted->IsPeriodic()) {
    if (vertices[0].dist != 0) fitted->GetPointRef(0)->Unlink();
    if (vertices[vertices.GetCount() - 1].dist != 0)
      fitted->GetPointRef(fitted->GetPointCount() - 1)->Unlink();
  }
  offset.Set(fitted);
  offsetKind = kComputed;
  return true;
}

void OSeg::FitOffsetCurve(Seg& copy, const DynamicArray<OIso<double>>& verts, bool fixTangents) {
  NSeg3<double>::FitIso(copy, verts);
  const std::int32_t n = verts.GetCount();
  if (fixTangents && n > 0 && copy.IsOpen()) {
    const OIso<double>& a = verts[0];
    const OIso<double>& b = verts[n - 1];
    // The end rays start at the offset positions, not on the source: the point moved by its
    // distance along its direction, with the source's tangent there.
    const BRay3<double> start{a.point + a.dist * a.dir, a.tangent};
    const BRay3<double> end{b.point + b.dist * b.dir, b.tangent};
    NSeg3<double>::AlignEndTangents(copy, start, end);
  }
  copy.UpdateBounds();
}

OSeg::Link OSeg::Hold(OSeg* seg) {
  return Link(new SRefCounter<OSeg>(seg));
}

OSeg::Link OSeg::InsertAfter(const Link& link, OSeg* seg) {
  OSeg* c = link.Get();
  // On this early return seg has not been taken over and still belongs to the caller.
  if (c == nullptr || seg == nullptr) return Link();
  // This copy keeps the old neighbour within reach while the links change. Inserting X between A
  // and B gives A, X, B; when A is a ring of one, the old neighbour is A itself and its prev
  // becomes X.
  Link d = c->next;
  if (d.GetCounter() != nullptr) {
    seg->next = c->next;
    c->next.Release();
  }
  c->next = Hold(seg);
  seg->prev = link;
  if (OSeg* after = d.Get()) {
    if (!(after->prev == c->next)) after->prev = c->next;
  }
  return c->next;
}

OSeg::Link OSeg::InsertBefore(const Link& link, OSeg* seg) {
  OSeg* c = link.Get();
  if (c == nullptr || seg == nullptr) return Link();
  Link d = c->prev;
  if (d.GetCounter() != nullptr) {
    // The mirror case of InsertAfter: the new segment takes over the old prev link before that
    // link is replaced by the new block.
    seg->prev = c->prev;
    c->prev.Release();
  }
  c->prev = Hold(seg);
  seg->next = link;
  if (OSeg* before = d.Get()) {
    if (!(before->next == c->prev)) before->next = c->prev;
  }
  return c->prev;
}

void OSeg::Unlink(const Link& link) {
  OSeg* s = link.Get();
  if (s == nullptr) return;
  // The caller must pass a link of its own, not the next or prev member of a neighbour: those are
  // rewritten below before link is read again.
  Link p = s->prev;
  Link nx = s->next;
  OSeg* ps = p.Get();
  OSeg* ns = nx.Get();
  if (ps != nullptr && ps != s) ps->next.Release();
  if (ns != nullptr && ns != s) ns->prev.Release();
  // In a ring of two both neighbours are the same segment, which ends up linked to itself as a
  // ring of one. At the end of a chain the remaining neighbour keeps an empty link.
  if (ps != nullptr && ns != nullptr && ps != s) {
    ps->next = nx;
    ns->prev = p;
  }
  // The segment must have no links left when it is deleted, or its destructor would take the rest
  // of the ring with it.
  s->prev.Release();
  s->next.Release();
  Link held = link;
  held.GetCounter()->Detach();
}

void OSeg::DeleteRing(Link& link) {
  // Detaching deletes the held segment, and its destructor then walks the ring.
  if (link.GetCounter() != nullptr) link.GetCounter()->Detach();
  link.Release();
}

namespace {

// The knot domain of a segment: [start, end] parameters.
void Domain(const Seg3<double>& s, double d[2]) {
  d[0] = s.StartParam();
  d[1] = s.EndParam();
}

}  // namespace

bool OSeg::FindValiditySwitch(Seg::Foot& out, const OIso<double>& a, const OIso<double>& b,
                              const OSeg& seg) {
  if (a.valid == b.valid) return false;
  const Seg* src = seg.source.Get();
  if (src == nullptr) return false;
  double dom[2];
  Domain(*src, dom);
  const double len = dom[1] - dom[0];
  const bool periodic = src->IsPeriodic();
  const BKnot<double>* knots = src->GetKnots();
  double lo = a.param, hi = b.param;
  // A pair across the seam is unrolled: in a domain from 0 to 1, a at 0.9 and b at 0.1 are
  // searched from 0.9 to 1.1, and a middle of 1.05 is evaluated at 0.05.
  if (hi < lo) hi += len;
  // lo always has a's validity, hi b's.
  OIso<double> rec{};
  bool last = false;
  while (hi - lo > 1e-10 && !last) {
    double m = (lo + hi) / 2;
    double w = m;
    if (periodic) {
      while (w > dom[1]) w -= len;
    } else {
      w = w < dom[0] ? dom[0] : (w > dom[1] ? dom[1] : w);
    }
    if (knots != nullptr && !src->IsLine()) {
      const int span = knots->FindSpan(w);
      for (int k = span; k <= span + 1 && k < knots->GetCount(); ++k) {
        if (std::fabs((*knots)[k] - w) <= 1e-10) {
          // A middle that falls on a knot is moved exactly onto it and ends the search after this
          // test. The unwrapped m shifts by the same amount, so that lo and hi stay comparable.
          m += (*knots)[k] - w;
          w = (*knots)[k];
          last = true;
          break;
        }
      }
    }
    if (!OffsetLoopParam::InterpolateVertex(rec, *src, a, b, dom, w, 0)) return false;
    if (rec.valid == a.valid)
      lo = m;
    else
      hi = m;
  }
  const auto wrap = [&](double t) { return periodic && t > dom[1] ? t - len : t; };
  out = Seg::Foot::Fresh();
  // The cut takes the end of the bracket whose validity was found good: lo when the valid stretch
  // ends here, with flag0 1, and hi when it begins here, with flag0 0.
  if (a.valid) {
    out.param = wrap(lo);
    out.flag0 = 1;
  } else {
    out.param = wrap(hi);
    out.flag0 = 0;
  }
  src->PointAt(out.point, out.param);
  return true;
}

bool OSeg::FindValidityCuts(const OSeg& seg, Container<Seg>& out, double tol) {
  const Seg* src = seg.source.Get();
  const std::int32_t n = seg.vertices.GetCount();
  if (src == nullptr || n < 2) return false;
  static thread_local ThreadLocal<SMBuff<Seg::FootList>> scratch;
  SSlave<SMBuff<Seg::FootList>> hold = scratch->Take();
  Seg::FootList& cuts = hold->buffer;
  // A periodic source also pairs its last record with the first: 4 records give 4 pairs, but only
  // 3 on an open curve.
  const std::int32_t pairs = src->IsPeriodic() ? n : n - 1;
  for (std::int32_t i = 0; i < pairs; ++i) {
    Seg::Foot f = Seg::Foot::Fresh();
    if (FindValiditySwitch(f, seg.vertices[i], seg.vertices[(i + 1) % n], seg)) cuts.Add(f);
  }
  if (cuts.GetCount() == 0) return false;
  // The pair across the seam is searched last, yet its cut may lie near the start of the domain,
  // so the cuts need sorting.
  SortRange(cuts.GetItems(), 0, cuts.GetCount() - 1);
  const std::int32_t first = out.GetCount();
  Seg::CutAtParams(out, *src, cuts, 1, tol);
  // Empty slots are removed from the back, so the indices still to be visited do not shift.
  for (std::int32_t i = out.GetCount() - 1; i >= first; --i)
    if (out[i] == nullptr) out.Remove(i);
  // A single piece with the source's own knots is the whole source again. It counts as no cut,
  // which keeps SplitAtCuts from putting the same curve back on its work list.
  if (out.GetCount() - first == 1) {
    const BKnot<double>* a = out[first]->GetKnots();
    const BKnot<double>* b = src->GetKnots();
    bool same = a != nullptr && b != nullptr && a->GetCount() == b->GetCount();
    for (int k = 0; same && k < a->GetCount(); ++k) same = (*a)[k] == (*b)[k];
    if (same) out.Remove(first);
  }
  return out.GetCount() > first;
}

void OSeg::InitPieceVertices(const OSeg& parent) {
  const Seg* piece = source.Get();
  const Seg* psrc = parent.source.Get();
  const std::int32_t pn = parent.vertices.GetCount();
  vertices.Clear();
  if (piece == nullptr || psrc == nullptr) return;
  const std::int32_t n = piece->GetUniquePointCount();
  if (!vertices.SetCount(n)) return;
  double dom[2];
  Domain(*psrc, dom);
  const BKnot<double>* knots = piece->GetKnots();
  const bool periodic = piece->IsPeriodic();
  // On a periodic parent the pairs run on past the seam: with 5 records and degree 3, k goes up to
  // 7, and the pairs from k = 4 on are 4-0, 0-1, 1-2 and 2-3.
  const std::int32_t end = psrc->IsPeriodic() ? pn + psrc->GetDegree() : pn - 1;
  std::int32_t j = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    OIso<double>& v = vertices[i];
    v = OIso<double>{0, 0, Vec3<double>{0, 0, 0}, Vec3<double>{0, 0, 0}};
    const double t = piece->IsLine() || knots == nullptr ? double(i) : knots->Greville(i, periodic);
    for (std::int32_t k = j; k < end; ++k) {
      if (OffsetLoopParam::InterpolateVertex(v, *piece, parent.vertices[k % pn],
                                             parent.vertices[(k + 1) % pn], dom, t, 0.001)) {
        // The next search starts at this pair, because the parameters of the piece's records do
        // not decrease; a record without a covering pair leaves the start where it was.
        j = k;
        break;
      }
    }
  }
}

void OSeg::AlignCutTangents(Seg& piece, const Seg& parentSource) {
  // With only two control points the inner neighbours would be the end points themselves, which
  // must not move.
  if (!piece.IsOpen() || piece.GetPointCount() <= 2) return;
  const auto project = [&](int i, double t) {
    PntVec<double> pv{};
    parentSource.PointTangentAt(pv, t);
    const double l = Length(pv.v);
    PRef<double>* ref = piece.GetPointRef(i);
    if (!(l > 0) || ref == nullptr) return;
    const Vec3<double> u = pv.v / l;
    const Vec3<double> q = ref->Pos();
    // The point drops square onto the tangent line: with the line through (0, 0) along (1, 0), a
    // point at (3, 0.2) goes to (3, 0).
    ref->SetPosAlso(pv.p + Dot(q - pv.p, u) * u);
  };
  // Only an end strictly inside the parent is a cut; an end shared with the parent keeps its
  // control point.
  if (piece.StartParam() > parentSource.StartParam()) project(1, piece.StartParam());
  if (piece.EndParam() < parentSource.EndParam())
    project(piece.GetPointCount() - 2, piece.EndParam());
  piece.UpdateBounds();
}

OSeg::Link OSeg::SplitAtCuts(Link& link, bool fixTangents, double tol) {
  OSeg* parent = link.Get();
  if (parent == nullptr) return Link();
  Container<Seg> work;
  if (!FindValidityCuts(*parent, work, tol)) {
    if (parent->offset.Get() == nullptr) {
      // The previous link is copied first, since unlinking empties the parent's links and deletes
      // it.
      Link before = parent->prev;
      Unlink(link);
      if (before.Get() != nullptr) link = before;
    }
    return link;
  }
  // Insertion starts at the parent and moves on with each piece, so the pieces stand behind it in
  // curve order.
  Link insertion = link;
  while (work.GetCount() > 0) {
    OSeg* piece = new OSeg;
    piece->reversed = parent->reversed;
    piece->source.Set(work.Take(0));
    work.Remove(0);
    if (fixTangents) AlignCutTangents(*piece->source.Get(), *parent->source.Get());
    piece->InitPieceVertices(*parent);
    if (piece->MakeOffsetCurve(fixTangents, tol)) {
      insertion = InsertAfter(insertion, piece);
      continue;
    }
    Container<Seg> more;
    if (!FindValidityCuts(*piece, more, tol)) {
      delete piece;
      break;
    }
    // Inserting at the front from last to first keeps the order: pieces p and q come out as p, q
    // and then the stretches still waiting.
    for (std::int32_t k = more.GetCount() - 1; k >= 0; --k) work.Insert(more.Take(k), 0, 0);
    delete piece;
  }
  // At this point the parent's next is the first inserted piece, or its old neighbour when none
  // was inserted; it must be read before the parent is deleted.
  Link after = parent->next;
  Unlink(link);
  link = after;
  return insertion;
}
