/*
 * Turns segments and curves into chains of straight lines, and enters a shared edge into the link
 * tables of its two surfaces. ElementEdgeCurve gathers the lines of all segments through
 * SegGridSample, builds one curve from them, then either numbers the chain's points or unlinks
 * them, depending on the counter. FEdge::Set works apart from this and expects the surfaces' link
 * tables to be sized already.
 */
#include "model/FEdge.h"

#include "base/DynamicArray.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "geom/SegChain.h"

namespace {

void BindToPoint(PRef<double>& ref, int index) {
  ref.index = index;
  ref.kind = index >= 0 ? 0 : -1;
}

// Linked with both sides' winding: reversed when the side differs from it.
std::int32_t Reversed(const EdgSide& ref, const Element& e) {
  // A side of -1 or an element without winding counts as not reversed.
  return ref.side != -1 && e.HasWinding() && ref.side != e.GetWinding() ? 1 : 0;
}

}  // namespace

void SegGridSample(const Seg3<double>& seg, Container<Seg3<double>>& out, std::int32_t detail) {
  const int n = seg.GetPointCount();
  if (n < 2 || IsOnePointSeg(seg)) return;
  if (seg.IsLine()) {
    Seg3<double>* copy = seg.Clone();
    if (copy == nullptr) return;
    copy->tag0 = 0;
    copy->Id = -1;
    for (int i = 0; i < copy->GetPointCount(); ++i) {
      PRef<double>* p = copy->GetPointRef(i);
      if (p != nullptr && p->index >= 0) p->kind = 0;
    }
    out.Append(copy);
    return;
  }
  const BKnot<double>* knots = seg.GetKnots();
  if (knots == nullptr) return;
  DynamicArray<double> params;
  // Fewer than 3 control points, or a detail below 1, means a single step per interval.
  const int perInterval = n < 3 || detail < 1 ? 1 : detail;
  knots->SpanSamples(params, perInterval, seg.IsPeriodic(), 0);
  const std::int32_t first = out.GetCount();
  // Neighbouring samples form one line, so 5 parameters give 4 lines.
  for (std::int32_t j = 0; j + 1 < params.GetCount(); ++j) {
    Vec3<double> p0, p1;
    seg.PointAt(p0, params[j]);
    seg.PointAt(p1, params[j + 1]);
    out.Append(new LSeg3<double>(p0, p1));
  }
  // When nothing was appended, out[first] would lie past the end. A closed segment has no end
  // points to bind, so its lines stay free.
  if (out.GetCount() == first || !seg.IsOpen()) return;
  BindToPoint(*out[first]->GetPointRef(0), seg.GetPointIndex(0));
  BindToPoint(*out[out.GetCount() - 1]->GetPointRef(1), seg.GetPointIndex(n - 1));
}

NurbsCurve* ElementEdgeCurve(Nurbs* owner, NewPntCnt* counter, const NurbsCurve& curve,
                             std::int32_t detail) {
  Container<Seg3<double>> lines;
  for (const Seg3<double>* s : curve.GetSegments())
    if (s != nullptr) SegGridSample(*s, lines, detail);
  if (lines.GetCount() == 0) return nullptr;
  auto* out = new NurbsCurve(owner, lines, curve.closed);
  // The attribute below wraps by 1102: -1 becomes 1101, 5 stays 5 and 1105 becomes 3.
  out->id = curve.id;
  // In 64 bits: a stored attribute near the int limit must not overflow.
  out->attr = static_cast<std::int32_t>((std::int64_t{curve.attr} + 1102) % 1102);
  out->matI = -1;
  out->srcI = -1;
  Container<Seg3<double>>& segs = out->segments;
  if (counter != nullptr) {
    NumberChainPoints(*counter, segs, out->closed);
  } else {
    for (Seg3<double>* s : segs)
      if (s != nullptr) s->UnlinkPoints();
  }
  out->UpdateBox();
  return out;
}

void FEdge::Set(const EdgSide& refA, const EdgSide& refB, FrezeESur<double>* surfA,
                FrezeESur<double>* surfB, std::int32_t edgeIndex) {
  index = edgeIndex;
  a = refA;
  b = refB;
  surfaceA = surfA;
  surfaceB = surfB;
  for (int side = 0; side < 2; ++side) {
    FrezeESur<double>* s = side == 0 ? surfA : surfB;
    const EdgSide& ref = side == 0 ? refA : refB;
    if (s == nullptr) continue;
    const std::int32_t f = s->FlatEdge(ref.loopI, ref.edgI);
    // An edge the surface has no slot for is skipped, and the other side is still written.
    if (f < 0 || f >= s->edgeLinks.GetCount()) continue;
    // Both surfaces store the same index, but each gets its own reversed flag, since their
    // windings may differ.
    s->edgeLinks[f] = FwdEdgI{index, Reversed(ref, *s->element)};
  }
}
