/*
 * Turns the edges of a planar loop, or the segments of a chain, into a linked ring or open chain
 * of offset segments and closes the gaps between neighbouring offsets. Each source segment is
 * copied, linked in, given its distances and offset before the next one is read; where the offset
 * fails, its valid stretches take its place. Corner joining is a separate later pass from head
 * along the next links, because it compares finished neighbours and links in lines of its own.
 * Points made at corners take their numbers from the caller's counter.
 */
#include "ops/OffsetLoop.h"

#include <cmath>

#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "geom/SegCutEdg.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

// In radians: two directions closer than this count as parallel, and an angle this close to a
// quarter turn counts as square.
constexpr double kAngleTol = 0.001;
constexpr double kHalfPi = 1.57079632679489661923;

// A zero vector stays zero instead of dividing by zero; in JoinCorners it makes the cross product
// z zero, so no intersection of tangents is tried.
V3 Unit(const V3& v) {
  const double l = Length(v);
  return l > 0 ? v / l : V3{0, 0, 0};
}

// The angle between two directions; -1 when either is zero.
double AngleOf(const V3& a, const V3& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return -1;
  double c = Dot(a, b) / (la * lb);
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c);
}

PRef<double>* LastRef(Seg& s) {
  return s.GetPointRef(s.GetPointCount() - 1);
}

}  // namespace

// Takes one distance per unique source point when count matches their number, else the first value
// for all of them, or 0 without values. Order is settled first and sign last. Without a source or
// points, vertices stays empty and PlaceVertices is not called.
void EdgOffsetLoopParam::FillVertices(OSeg& seg, const double* values, std::int32_t count,
                                      std::int32_t kind) {
  const Seg* src = seg.source.Get();
  seg.vertices.Clear();
  if (src == nullptr) return;
  const std::int32_t n = src->GetUniquePointCount();
  if (n < 1 || !seg.vertices.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) {
    const double d = count == n ? values[i] : (count > 0 ? values[0] : 0);
    seg.vertices[i] = OIso<double>{d, 0, V3{0, 0, 0}, V3{0, 0, 0}};
  }
  if (seg.reversed == 1 && n > 1) {
    // The source was reversed; its records follow it, shifted by the degree
    // so that a periodic source's first record meets its first point again.
    for (std::int32_t i = 0, j = n - 1; i < j; ++i, --j) {
      const double t = seg.vertices[i].dist;
      seg.vertices[i].dist = seg.vertices[j].dist;
      seg.vertices[j].dist = t;
    }
    // Example with five records and degree 2: after the swap the distances are d4 d3 d2 d1 d0, and
    // the shift turns them into d1 d0 d4 d3 d2. The second array is needed because a shift in
    // place would overwrite values not yet moved.
    const std::int32_t p = src->GetDegree();
    DynamicArray<double> moved(n);
    for (std::int32_t j = 0; j < n; ++j) moved[(j + p) % n] = seg.vertices[j].dist;
    for (std::int32_t j = 0; j < n; ++j) seg.vertices[j].dist = moved[j];
  }
  // This reversal comes on top of the one for a reversed source, so it acts on records already in
  // the copy's order.
  const bool flip = kind == 2 || kind == 3;
  if (flip) {
    for (std::int32_t i = 0, j = n - 1; i < j; ++i, --j) {
      const double t = seg.vertices[i].dist;
      seg.vertices[i].dist = seg.vertices[j].dist;
      seg.vertices[j].dist = t;
    }
  }
  for (std::int32_t i = 0; i < n; ++i) {
    OIso<double>& v = seg.vertices[i];
    const double d = v.dist;
    // For example, d = -2 becomes 2 under kinds 1, 4 and 7, stays -2 under 5 and 6, and becomes 0
    // under 8.
    switch (kind) {
      case 1:
      case 3:
        v.dist = -d;
        break;
      case 4:
        v.dist = std::fabs(d);
        break;
      case 5:
        v.dist = -std::fabs(d);
        break;
      case 6:
        v.dist = d < 0 ? d : 0;
        break;
      case 7:
        v.dist = -(d < 0 ? d : 0);
        break;
      case 8:
        v.dist = d > 0 ? d : 0;
        break;
      case 9:
        v.dist = -(d > 0 ? d : 0);
        break;
      default:
        break;
    }
  }
  // Called last, once every record holds its final distance.
  OffsetLoopParam::PlaceVertices(seg);
}

// Edge 3 reads its range from ranges[6] and ranges[7]. An edge without a table entry, or with a
// range that leaves the value array, gets distance 0 on every record.
void EdgOffsetLoopParam::InitVertices(OSeg& seg, const LoopBranch& edge, std::int32_t) {
  const std::int32_t e = edge.index;
  std::int32_t first = 0, count = 0;
  if (table != nullptr && e >= 0 && 2 * e + 1 < table->ranges.GetCount()) {
    first = table->ranges[2 * e];
    count = table->ranges[2 * e + 1];
    // Subtracting count from the size, rather than adding it to first, keeps the test free of
    // integer overflow.
    if (first < 0 || count < 0 || first > table->values.GetCount() - count) first = count = 0;
  }
  FillVertices(seg, count > 0 ? &table->values[first] : nullptr, count, kind);
}

// Every edge gets its segment linked in before its curve is known, and the segment is taken out
// again when no usable curve comes back. A bad index or a missing model leaves head empty, which
// Valid reports.
template <class Plane>
OffsetLoop::OffsetLoop(OffsetLoopParam& param, const PlanarLoops<Plane>& loops, std::int32_t index,
                       bool fixTangents, const CSys<double>& plane, double splitAngle, double tol)
    : frame(plane) {
  if (index < 0 || index >= loops.loops.GetCount() || loops.model == nullptr) return;
  const Loop& loop = *loops.loops[index];
  const Nurbs& model = *loops.model;
  closed = !loop.open;
  OSeg::Link current;
  for (std::int32_t i = 0; i < loop.branches.GetCount(); ++i) {
    const LoopBranch& edge = loop.branches[i];
    OSeg* seg = new OSeg;
    // A failed Append has not taken the segment, so it is still this function's to delete.
    if (!Append(current, seg)) {
      delete seg;
      break;
    }
    const std::int32_t elem = edge.edge.elemI;
    Seg* copy = nullptr;
    if (elem >= 0 && elem < model.elements.GetCount() && model.elements[elem] != nullptr)
      copy = model.elements[elem]->NewEdgeSeg(edge.edge);
    if (copy != nullptr && copy->IsLine() && copy->GetPointCount() == 2 &&
        Length(copy->GetPoint(1)->Pos() - copy->GetPoint(0)->Pos()) <= tol) {
      // A zero-length edge offsets to nothing; its neighbours meet as at a
      // corner.
      delete copy;
      copy = nullptr;
    }
    if (copy == nullptr) {
      // The predecessor is saved before the unlink, and the next edge is then appended after it.
      OSeg::Link before = seg->prev;
      OSeg::Unlink(current);
      if (before.Get() != nullptr) current = before;
      continue;
    }
    // Numbered source points become kind 0, which keeps them apart from corner points, made with
    // kind 3 and numbers from the counter.
    for (int k = 0; k < copy->GetPointCount(); ++k) {
      PRef<double>* r = copy->GetPointRef(k);
      if (r != nullptr && r->index >= 0) r->kind = 0;
    }
    const std::int32_t info = edge.index >= 0 && edge.index < loops.branches.GetCount()
                                  ? loops.branches[edge.index].aux0
                                  : 0;
    // JoinCorners compares Id and the kTagBranch bit of neighbouring offsets to recognise two
    // stretches of one source edge.
    copy->Id = edge.index;
    copy->tag0 = kTagBranch | (loop.kind == kLoopCounterClockwise ? kTagWallIn : kTagWallOut);
    // Both low bits must be set: 7 passes, 2 does not.
    if ((info & 3) == 3) copy->tag0 |= kTagBothSides;
    if (edge.reversed == 1) copy->tag0 |= kTagAgainst;
    // The order matters: the distance records are laid out from the segment's source and reversed
    // flag, and the offset is then made from those records. SettleOffset may remove seg, so only
    // current may be used after it.
    seg->Init(copy, edge.reversed, frame, splitAngle);
    param.InitVertices(*seg, edge, info);
    SettleOffset(current, fixTangents, tol);
  }
}

bool OffsetLoop::Append(OSeg::Link& current, OSeg* seg) {
  if (head.Get() == nullptr) {
    // The first segment, or a new start after every earlier one failed.
    OSeg::Link fresh = OSeg::Hold(seg);
    head = fresh;
    // Linked to itself, a single segment is already a ring, so later insertions after current keep
    // it closed. An open chain keeps an empty next link at its end, where JoinCorners stops.
    if (closed) {
      seg->prev = head;
      seg->next = head;
    }
    current = head;
  } else {
    current = OSeg::InsertAfter(current, seg);
  }
  return current.Get() != nullptr;
}

void OffsetLoop::SettleOffset(OSeg::Link& current, bool fixTangents, double tol) {
  OSeg* seg = current.Get();
  if (seg == nullptr || seg->MakeOffsetCurve(fixTangents, tol)) return;
  // The predecessor and the head test are read before the split, which removes the segment and
  // changes current.
  OSeg::Link before = seg->prev;
  const bool wasHead = current == head;
  OSeg::Link last = OSeg::SplitAtCuts(current, fixTangents, tol);
  if (wasHead) head = current;
  if (last.Get() != nullptr) {
    current = last;
  } else if (before.Get() != nullptr) {
    // Nothing inserted: go on after the removed segment's predecessor.
    current = before;
  }
  if (head.Get() == nullptr) head = OSeg::Link();
}

OffsetLoop* OffsetLoop::FromChain(const Container<Seg>& chain, bool isClosed,
                                  OffsetLoopParam& param, bool fixTangents,
                                  const CSys<double>& plane, double splitAngle, double tol) {
  auto* loop = new OffsetLoop(plane, isClosed);
  OSeg::Link current;
  for (std::int32_t i = 0; i < chain.GetCount(); ++i) {
    Seg* copy = chain[i] != nullptr ? chain[i]->Clone() : nullptr;
    // An empty entry is skipped but still counts: with entries A, null, B the ids are 0 and 2, so
    // each distance stays with its own segment.
    if (copy == nullptr) continue;
    OSeg* seg = new OSeg;
    if (!loop->Append(current, seg)) {
      delete seg;
      delete copy;
      break;
    }
    copy->Id = i;
    copy->tag0 = kTagBranch;
    seg->Init(copy, 0, loop->frame, splitAngle);
    LoopBranch entry{};
    entry.index = i;
    entry.edge = EdgTopo{-1, 0, i};
    param.InitVertices(*seg, entry, 0);
    loop->SettleOffset(current, fixTangents, tol);
  }
  if (!loop->Valid()) {
    delete loop;
    return nullptr;
  }
  return loop;
}

namespace {

// Distance entry i for the offset of chain segment i.
class ChainEachLoopParam : public OffsetLoopParam {
 public:
  explicit ChainEachLoopParam(const DynamicArray<double>& d) : distances(d) {}
  void InitVertices(OSeg& seg, const LoopBranch& edge, std::int32_t) override {
    const std::int32_t i = edge.index;
    InitConstVertices(seg, i >= 0 && i < distances.GetCount() ? distances[i] : 0.0);
  }

  // Held by reference, so the array must outlive the supplier; in FromChain both last for the
  // whole call.
  const DynamicArray<double>& distances;
};

}  // namespace

OffsetLoop* OffsetLoop::FromChain(const Container<Seg>& chain, bool isClosed,
                                  const DynamicArray<double>& distances, bool fixTangents,
                                  const CSys<double>& plane, double splitAngle, double tol) {
  ChainEachLoopParam param(distances);
  return FromChain(chain, isClosed, param, fixTangents, plane, splitAngle, tol);
}

template <class Plane>
void OffsetLoop::BuildAll(Container<OffsetLoop>& out, const PlanarLoops<Plane>& loops,
                          const OffsetDistTable& table, std::int32_t side, bool fixTangents,
                          const CSys<double>& frame, double splitAngle, double tol) {
  // The growth step of out is never 0, even for an empty set.
  const std::int32_t grow = loops.loops.GetCount() > 0 ? loops.loops.GetCount() : 1;
  const auto build = [&](std::int32_t index, std::int32_t kind) {
    EdgOffsetLoopParam param(&table, kind);
    OffsetLoop* loop = new OffsetLoop(param, loops, index, fixTangents, frame, splitAngle, tol);
    if (loop->Valid())
      out.Add(loop, grow);
    else
      delete loop;
  };
  // Side 1 makes two loops from each flagged loop, one with |d| and one with -|d|. A side other
  // than 0 or 1 makes none.
  for (std::int32_t index : loops.flagged) {
    if (side == 0) {
      build(index, 0);
    } else if (side == 1) {
      build(index, 4);
      build(index, 5);
    }
  }
  // On side 0 a distance of -2 gives 2 here (kind 7) and 0 for the other loops (kind 8), while 3
  // gives 0 here and 3 there. Side 1 uses |d| for both, and any other side leaves d as it is.
  for (std::int32_t index : loops.counterClockwise)
    build(index, side == 0 ? 7 : side == 1 ? 4 : -1);
  for (std::int32_t index : loops.other) build(index, side == 0 ? 8 : side == 1 ? 4 : -1);
}

namespace {

// The offset of the segment held by link ends (atEnd) or starts at c: its
// end control point moves there (mode 2, or mode 1 on a line), or a
// straight extension from it to c is linked in beside it.
void ExtendTo(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c, std::int32_t mode,
              bool atEnd) {
  OSeg* s = link.Get();
  Seg* off = s != nullptr ? s->offset.Get() : nullptr;
  if (off == nullptr) return;
  PRef<double>* ref = atEnd ? LastRef(*off) : off->GetPointRef(0);
  // Moving the end keeps a line straight when c lies on its extension, whereas on a curve it bends
  // the last stretch; mode 1 therefore moves lines only.
  if (mode == 2 || (mode == 1 && off->IsLine())) {
    ref->CopyIds(c);
    ref->SetPosAlso(c.Pos());
    off->UpdateBounds();
    return;
  }
  // The line runs from the end to c, or from c to the start, so that it follows the direction of
  // the loop.
  Seg* line = Seg::NewOfKind(0);
  if (atEnd)
    line->InitLine(*ref, c);
  else
    line->InitLine(c, *ref);
  line->tag0 = off->tag0;
  line->Id = off->Id;
  line->tag1 = off->tag1;
  // An end without a number is joined with the line's copy of it, so that the two are known as one
  // point.
  if (ref->index < 0) {
    if (atEnd)
      JoinPointRefs(counter, *ref, *line->GetPointRef(0));
    else
      JoinPointRefs(counter, *line->GetPointRef(1), *ref);
  }
  line->UpdateBounds();
  // The extension is given an offset but no source, so the bridging case of JoinCorners, which
  // needs both sources, passes it by.
  OSeg* ext = new OSeg;
  ext->offset.Set(line);
  ext->offsetKind = atEnd ? OSeg::kExtendAfter : OSeg::kExtendBefore;
  if (atEnd)
    OSeg::InsertAfter(link, ext);
  else
    OSeg::InsertBefore(link, ext);
}

}  // namespace

void OffsetLoop::ExtendEnd(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c,
                           std::int32_t mode) {
  ExtendTo(counter, link, c, mode, true);
}

void OffsetLoop::ExtendStart(NewPntCnt& counter, const OSeg::Link& link, const PRef<double>& c,
                             std::int32_t mode) {
  ExtendTo(counter, link, c, mode, false);
}

// Compares the end p1 and tangent t1 of each offset with the start p2 and tangent t2 of the next.
// The cases are tried in order: already one point, turning back, near or in line, sideways step,
// and last a true corner. A corner that fits none of them stays open.
void OffsetLoop::JoinCorners(NewPntCnt& counter, std::int32_t mode, double tol) {
  // A closed loop of lines is trimmed by region: its inner corners stay
  // open for the trim to close through the source corner.
  const bool region = closed && byRegion && IsLineRing();
  OSeg::Link g = head;
  std::int32_t guard = 0;
  while (OSeg* gs = g.Get()) {
    // Bounds the walk, which otherwise ends only on reaching head again or the end of an open
    // chain.
    if (++guard > (1 << 30)) break;
    OSeg::Link nl = gs->next;
    OSeg* ns = nl.Get();
    if (ns == nullptr) break;
    Seg* in = gs->offset.Get();
    Seg* en = ns->offset.Get();
    // A periodic offset has no ends to join, so the whole walk ends here, as it does at a missing
    // offset.
    if (in == nullptr || en == nullptr || in->IsPeriodic() || en->IsPeriodic()) break;
    PntVec<double> a{}, b{};
    in->PointTangentAt(a, in->EndParam());
    en->PointTangentAt(b, en->StartParam());
    const V3 p1 = a.p, t1 = Unit(a.v), p2 = b.p, t2 = Unit(b.v);
    const V3 k = p2 - p1;
    // True for a pure sideways step: with both tangents along x, p1 = (0, 0) and p2 = (0, 2)
    // qualify. A gap of zero length does not.
    const bool perpendicular = Length(k) > 0 && std::fabs(AngleOf(k, t1) - kHalfPi) < kAngleTol &&
                               std::fabs(AngleOf(k, t2) - kHalfPi) < kAngleTol;
    // AngleOf gives -1 for a zero tangent, so the tests for at least 0 keep such an end from
    // counting as parallel.
    const double a12 = AngleOf(t1, t2), a12r = AngleOf(-t1, t2);
    const bool antiparallel = a12r >= 0 && a12r < kAngleTol;
    const bool parallel = (a12 >= 0 && a12 < kAngleTol) || antiparallel;
    const bool near = std::fabs(k.x) < tol && std::fabs(k.y) < tol && std::fabs(k.z) < tol;
    PRef<double>* last = LastRef(*in);
    PRef<double>* first = en->GetPointRef(0);
    // A copy of the source must keep its end where it is, so it is lengthened by a separate line
    // whatever the mode.
    const std::int32_t modeG = gs->offsetKind == OSeg::kCopy ? 0 : mode;
    const std::int32_t modeN = ns->offsetKind == OSeg::kCopy ? 0 : mode;
    bool bridged = false;
    if (SameModelPoint(last, first)) {
      // Already one point.
    } else if (antiparallel && perpendicular && !near) {
      // The loop turns back on itself: a square cap half the gap beyond
      // both ends, so the two offsets stay apart.
      const double h = Length(k) / 2;
      // Example: p1 = (0, 0) heading +x and p2 = (0, 2) heading -x give h = 1, c1 = (1, 0) and c2
      // = (1, 2), with the cap between them.
      PntPos<double> c1, c2;
      c1.SetPosAlso(p1 + t1 * h);
      c1.kind = 3;
      c1.index = counter.Take();
      c2.SetPosAlso(p2 - t2 * h);
      c2.kind = 3;
      c2.index = counter.Take();
      Seg* line = Seg::NewOfKind(0);
      line->InitLine(c1, c2);
      line->tag0 = in->tag0 & ~kTagBranch;
      line->Id = -1;
      line->tag1 = in->tag1;
      line->UpdateBounds();
      OSeg* cap = new OSeg;
      cap->offset.Set(line);
      cap->offsetKind = OSeg::kBridge;
      // The cap goes in first; the extensions then land between g and the cap and between the cap
      // and nl, which keeps the chain in running order.
      OSeg::InsertAfter(g, cap);
      ExtendEnd(counter, g, c1, modeG);
      ExtendStart(counter, nl, c2, modeN);
    } else if ((parallel && !perpendicular) || near) {
      // No segment is added here: the two ends become one point.
      JoinPointRefs(counter, *last, *first);
    } else if (in != en && gs->source.Get() != nullptr && ns->source.Get() != nullptr &&
               SameModelPoint(LastRef(*gs->source.Get()), ns->source.Get()->GetPointRef(0)) &&
               ((parallel && perpendicular) ||
                ((in->tag0 & kTagBranch) != 0 && (en->tag0 & kTagBranch) != 0 && in->Id >= 0 &&
                 in->Id == en->Id))) {
      // Bridges a step in distance between parallel offsets, or two stretches of one source edge,
      // provided their sources meet in one point. Offsets along x at distances 1 and 3 that end
      // and start at x = 5 get the line from (5, 1) to (5, 3).
      Seg* line = Seg::NewOfKind(0);
      line->InitLine(*last, *first);
      line->tag0 = in->tag0 & ~kTagBranch;
      line->Id = -1;
      line->tag1 = in->tag1;
      if (last->index < 0) JoinPointRefs(counter, *last, *line->GetPointRef(0));
      if (first->index < 0) JoinPointRefs(counter, *line->GetPointRef(1), *first);
      line->UpdateBounds();
      OSeg* bridge = new OSeg;
      bridge->offset.Set(line);
      bridge->offsetKind = OSeg::kBridge;
      // The walk continues from the bridge itself, so that its far end is checked against the next
      // offset as well.
      g = OSeg::InsertAfter(g, bridge);
      bridged = true;
    } else {
      const double z = t2.x * t1.y - t2.y * t1.x;
      if (std::fabs(z) >= 1e-10) {
        // Solves p1 + pb * t1 = p2 + pa * t2 in x and y. As the tangents have unit length, pa and
        // pb are lengths and can be compared with tol. For p1 = (4, -1) heading +x and p2 = (5, 0)
        // heading +y, z = -1, pa = -1, pb = 1 and the corner is (5, -1).
        const double pa = (t1.y * p1.x - t1.x * p1.y + t1.x * p2.y - t1.y * p2.x) / z;
        const double pb = (t2.y * p1.x - t2.x * p1.y + t2.x * p2.y - t2.y * p2.x) / z;
        // The tangents must meet ahead of the first offset's end and behind the second one's
        // start, as at an outer corner; only then do both sides grow towards c.
        if (pb >= tol && pa <= -tol) {
          PntPos<double> c;
          c.SetPosAlso(((p1 + pb * t1) + (p2 + pa * t2)) * 0.5);
          c.kind = 3;
          c.index = counter.Take();
          ExtendEnd(counter, g, c, modeG);
          ExtendStart(counter, nl, c, modeN);
        } else if (!region) {
          // The intersection is only a test, so its point numbers come from a throwaway counter.
          // Offsets that do cross are left as they are for CutAndTrim.
          NewPntCnt scratch;
          SegCutEdg<double> ci(in), ce(en);
          if (ci.Intersect(scratch, ce, tol) == 0) {
            // Without a crossing, the end of each offset is projected onto the other: fe is the
            // foot of p1 on en, fi the foot of p2 on in.
            Seg::Foot fi = Seg::Foot::Fresh(), fe = Seg::Foot::Fresh();
            bool useI = in->FootPoint(fi, p2, 1e300, tol);
            bool useE = en->FootPoint(fe, p1, 1e300, tol);
            // A foot counts only when the straight extension to it runs forward along the loop: fe
            // not behind p1, fi not ahead of p2, each within tol. If both qualify, the nearer one
            // wins.
            if (useE && Dot(fe.point - p1, t1) < -tol) useE = false;
            if (useI && Dot(fi.point - p2, t2) > tol) useI = false;
            if (useE && useI) {
              if (Length(fe.point - p1) < Length(fi.point - p2))
                useI = false;
              else
                useE = false;
            }
            if (useE) {
              // The new number is shared by the cut start of en and by the end of the extension,
              // which makes them one point.
              const std::int32_t id[2] = {3, counter.Take()};
              if (Seg* part = en->SubSegment(id, nullptr, fe.param, en->EndParam(), tol)) {
                // From here on en and first refer to the replaced curve; ExtendEnd works on the
                // other side, through g.
                ns->offset.Set(part);
                PntPos<double> c;
                c.SetPosAlso(fe.point);
                c.kind = id[0];
                c.index = id[1];
                ExtendEnd(counter, g, c, modeG);
              }
            } else if (useI) {
              const std::int32_t id[2] = {3, counter.Take()};
              // The mirrored case: in is cut off at its foot and the next offset is extended
              // backwards to that point.
              if (Seg* part = in->SubSegment(nullptr, id, in->StartParam(), fi.param, tol)) {
                gs->offset.Set(part);
                PntPos<double> c;
                c.SetPosAlso(fi.point);
                c.kind = id[0];
                c.index = id[1];
                ExtendStart(counter, nl, c, modeN);
              }
            }
          }
        }
      }
    }
    // After a bridge g already stands on the new segment. Otherwise the step also visits
    // extensions and caps just linked in, whose ends already share a numbered point.
    if (!bridged) g = g.Get()->next;
    if (g == head || g.Get() == nullptr) break;
  }
}

// The template bodies stand in this source file, so each plane type in use has to be instantiated
// here; a new one fails to link until it is added.
template OffsetLoop::OffsetLoop(OffsetLoopParam&, const PlanarLoops<CSys<double>>&, std::int32_t,
                                bool, const CSys<double>&, double, double);
template OffsetLoop::OffsetLoop(OffsetLoopParam&, const PlanarLoops<AxisPlane>&, std::int32_t, bool,
                                const CSys<double>&, double, double);
template void OffsetLoop::BuildAll(Container<OffsetLoop>&, const PlanarLoops<CSys<double>>&,
                                   const OffsetDistTable&, std::int32_t, bool, const CSys<double>&,
                                   double, double);
template void OffsetLoop::BuildAll(Container<OffsetLoop>&, const PlanarLoops<AxisPlane>&,
                                   const OffsetDistTable&, std::int32_t, bool, const CSys<double>&,
                                   double, double);
