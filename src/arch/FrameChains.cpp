/*
 * Moves, copies and joins chains of segments while keeping track of which container owns each one.
 * A segment that changes chains is taken out of one and added to the other; if the add fails it is
 * either deleted or left with its source. BandOutline builds its closed band with TakeChain and
 * JoinLine, while LoopsToCurves works on new segments made from the loops' model.
 */
#include "arch/FrameChains.h"

#include "cell/FwdRevEtp.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "model/EdgeKeys.h"
#include "model/PlanarLoops.h"
#include "ops/OffsetLoop.h"

namespace {

using Seg = Seg3<double>;

PRef<double>* FirstRef(Seg& s) {
  return s.GetPointCount() > 0 ? s.GetPointRef(0) : nullptr;
}
PRef<double>* LastRef(Seg& s) {
  return s.GetPointCount() > 0 ? s.GetPointRef(s.GetPointCount() - 1) : nullptr;
}

// Moves the non-null segments of chain to the end of segs, reversed (order
// and each segment) when asked; chain is left empty.
void TakeChain(Container<Seg>& segs, Container<Seg>& chain, bool reversed) {
  // The loop indexes by the original count throughout, so it relies on Take leaving the slot in
  // place; Clear then drops the emptied slots.
  const std::int32_t n = chain.GetCount();
  for (std::int32_t k = 0; k < n; ++k) {
    Seg* s = chain.Take(reversed ? n - 1 - k : k);
    if (s == nullptr) continue;
    if (reversed) s->Reverse();
    if (!segs.Add(s, n)) delete s;
  }
  chain.Clear();
}

bool HasSegment(const Container<Seg>& chain) {
  for (const Seg* s : chain)
    if (s != nullptr && s->GetPointCount() > 0) return true;
  return false;
}

// A line between two references, on their points.
Seg* JoinLine(const PRef<double>& a, const PRef<double>& b) {
  Seg* line = Seg::NewOfKind(0);
  line->InitLine(a, b);
  return line;
}

}  // namespace

// The tangent points into the segment at its start and out of it at its end, so s is subtracted at
// 0 and added at 1: for a line from x = 0 to 10, s = 2 moves the start to -2 or the end to 12.
void ExtendSegmentEnd(Seg& seg, std::int32_t end, double s) {
  if ((end != 0 && end != 1) || seg.GetPointCount() < 1) return;
  const double t = end == 1 ? seg.EndParam() : seg.StartParam();
  Vec3<double> p{0, 0, 0}, d{0, 0, 0};
  seg.PointAt(p, t);
  seg.TangentAt(d, t);
  d = Unit(d);
  const Vec3<double> q = end == 1 ? p + s * d : p - s * d;
  (end == 1 ? LastRef(seg) : FirstRef(seg))->SetPosAlso(q);
  // UpdateBounds drops the caches of the old shape; the box kept by the
  // callers' tests only widens.
  const Box3<double> before = seg.box;
  seg.UpdateBounds();
  if (before.IsValid()) {
    seg.box = before;
    seg.box.Add(q);
  }
}

NurbsCurve* BandOutline(Nurbs* points, Container<Seg>& a, Container<Seg>& b) {
  if (!HasSegment(a) || !HasSegment(b)) return nullptr;
  Container<Seg> segs;
  TakeChain(segs, a, false);
  // This index is where b's run begins. With 2 segments from a and 3 from b it is 2: b reversed
  // fills 2 to 4, the line across goes in at 2 and the line back at the end, giving 7 segments.
  const std::int32_t afterA = segs.GetCount();
  TakeChain(segs, b, true);
  if (afterA == 0 || segs.GetCount() == afterA) return nullptr;
  Seg* aEnd = segs[afterA - 1];
  Seg* bStart = segs[afterA];
  Seg* bEnd = segs[segs.GetCount() - 1];
  // Both lines are made before either is inserted, because the insert shifts b's run by one.
  Seg* across = JoinLine(*LastRef(*aEnd), *FirstRef(*bStart));
  Seg* back = JoinLine(*LastRef(*bEnd), *FirstRef(*segs[0]));
  if (!segs.Insert(across, afterA, 2)) delete across;
  if (!segs.Add(back, 1)) delete back;
  auto* curve = new NurbsCurve(points, segs, true);
  curve->UpdateBox();
  return curve;
}

void ReversedSegmentCopy(Container<Seg>& target, const Container<Seg>& source) {
  // target is emptied before source is read, so the two must be different containers.
  target.Clear();
  const std::int32_t n = source.GetCount();
  for (std::int32_t i = n - 1; i >= 0; --i) {
    if (source[i] == nullptr) continue;
    Seg* copy = source[i]->Clone();
    if (copy == nullptr) continue;
    copy->Reverse();
    if (!target.Add(copy, n)) delete copy;
  }
}

bool MoveSegments(Container<Seg>& target, Container<Seg>& source) {
  // Without this test a chain moved onto itself would be appended to itself and then cleared.
  if (&target == &source) return true;
  const std::int32_t n = source.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    Seg* s = source[i];
    if (s == nullptr) continue;
    // Added first and taken second, so that a segment whose add fails still belongs to source.
    if (!target.Add(s, n - i)) return false;
    source.Take(i);
  }
  source.Clear();
  return true;
}

void LoopsToCurves(Container<NurbsCurve>& curves, const PlanarLoops<CSys<double>>& loops,
                   const DynamicArray<std::int32_t>& indices) {
  Nurbs* model = loops.model;
  if (model == nullptr) return;
  // Skipped loops leave no gap in curves, so a curve's position need not match its loop's position
  // in indices.
  for (const std::int32_t li : indices) {
    if (li < 0 || li >= loops.loops.GetCount() || loops.loops[li] == nullptr) continue;
    const Loop& loop = *loops.loops[li];
    const std::int32_t n = loop.branches.GetCount();
    Container<Seg> segs;
    for (const LoopBranch& b : loop.branches) {
      if (!ModelHoldsEdge(*model, b.edge)) continue;
      Seg* s = model->elements[b.edge.elemI]->NewEdgeSeg(b.edge);
      if (s == nullptr) continue;
      if (FwdRevEtp(b.edge, b.reversed).Reversed()) s->Reverse();
      s->tag0 = kTagBranch;
      s->Id = b.index;
      if (!segs.Add(s, n)) delete s;
    }
    if (segs.GetCount() == 0) continue;
    auto* curve = new NurbsCurve(model, segs, false);
    curve->UpdateFlags();
    if (!curves.Add(curve, indices.GetCount())) delete curve;
  }
}
