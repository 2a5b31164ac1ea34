// The flat-face stages of OffsetEdgNurbs::TrimOffsetEdges: offset loops of
// a face's edges, their chains, and the trim points snapped onto the face
// edges' offset edges.
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Element.h"
#include "element/Surface.h"
#include "geom/Polygon2D.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgTrim.h"
#include "ops/OffsetLoop.h"

namespace {

using Seg = Seg3<double>;

// Turns below this are straight on when a loop's turn is read (radians).
constexpr double kTurnTol = 1e-10;

// Tags of the segments made here.
constexpr std::int32_t kTagEdgeCopy = 16;
constexpr std::int32_t kTagChainSeg = 32;

PRef<double>* FirstRef(Seg& s) {
  return s.GetPointRef(0);
}
PRef<double>* LastRef(Seg& s) {
  return s.GetPointRef(s.GetPointCount() - 1);
}

bool SamePoint(const PRef<double>* a, const PRef<double>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->index == b->index &&
         a->kind == b->kind;
}

bool IsClosedPiece(const Seg& s) {
  return s.IsPeriodic() || s.IsClosed();
}

// A positive distance moves to the left of the face loop's running
// direction; a loop with the face on its right (sense 0, LoopSense) or
// running against the edge (reversed) takes the other run.
bool OffsetsPositive(const FwdEdgI& entry, std::int32_t winding) {
  return (winding != 0) != (entry.reversed == 1);
}

bool RunFits(const OEdge& e, const Interval& r) {
  const DynamicArray<double>* list = e.distanceList;
  return list != nullptr && r.first >= 0 && r.count > 0 &&
         std::int64_t{r.first} + r.count <= list->GetCount();
}

// True when the face edge's offset in this face has a distance other than 0.
bool MovesInFace(const OffsetEdges& edges, const FwdEdgI& entry, std::int32_t winding) {
  const OEdge* e = MappedEdge(edges, entry);
  if (e == nullptr) return false;
  const Interval r = OffsetsPositive(entry, winding) ? e->positive : e->negative;
  if (!RunFits(*e, r)) return false;
  for (std::int32_t k = 0; k < r.count; ++k)
    if ((*e->distanceList)[r.first + k] != 0) return true;
  return false;
}

// 1 when face lies to the left of loop l's run in the plane frame (an
// outline counter-clockwise there, a hole clockwise), 0 when to the right:
// read from the loop itself, since a stored winding that contradicts it
// would put the band outside the face. The stored winding where the loop
// has no turn to read.
std::int32_t LoopSense(const Surface& face, std::int32_t l, const CSys<double>& plane,
                       std::int32_t stored) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec2<double>>>> scratch;
  SSlave<SMBuff<DynamicArray<Vec2<double>>>> hold = scratch->Take();
  DynamicArray<Vec2<double>>& pts = hold->buffer;
  pts.Clear();
  // Curved edges by four places each, so that a loop of two arcs turns.
  constexpr std::int32_t kCurvedSamples = 4;
  const std::int32_t n = face.EdgeCount(l);
  for (std::int32_t k = 0; k < n; ++k) {
    const Seg* s = face.GetEdgeSeg(EdgTopo{-1, l, k});
    if (s == nullptr) return stored;
    const std::int32_t samples = s->IsLine() ? 1 : kCurvedSamples;
    const double t0 = s->StartParam(), t1 = s->EndParam();
    for (std::int32_t i = 0; i < samples; ++i) {
      Element::Vec p{0, 0, 0};
      s->PointAt(p, t0 + (t1 - t0) * i / samples);
      if (!pts.Add(plane.PlanePoint(p), n)) return stored;
    }
  }
  const std::int32_t turn = PolygonOrientation2D(pts.GetItems(), pts.GetCount(), kTurnTol);
  if (turn == -1) return stored;
  return (turn == 1) == (l == 0) ? 1 : 0;
}

}  // namespace

OEdge* MappedEdge(const OffsetEdges& edges, const FwdEdgI& entry) {
  if (entry.edgeI < 0 || entry.edgeI >= edges.GetCount()) return nullptr;
  return static_cast<OEdge*>(edges[entry.edgeI]);
}

bool FlatRecordTakesPart(const FOSur& sur, const OffsetEdges& edges) {
  for (const FwdEdgI& entry : sur.edgeLinks) {
    const OEdge* e = MappedEdge(edges, entry);
    if (e == nullptr || e->curve.Get() == nullptr) return false;
  }
  return true;
}

void BuildFlatOffsetLoops(FOSur& sur, const OffsetEdges& edges, double splitAngle, double tol) {
  OLoops* loops = new OLoops;
  sur.offsetLoops.Set(loops);
  if (sur.face == nullptr) return;
  const Surface& face = *sur.face;
  std::int32_t start = 0;
  for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
    const std::int32_t n = face.EdgeCount(l) > 0 ? face.EdgeCount(l) : 0;
    OffsetLoop* loop = new OffsetLoop(sur.plane, true);
    // The edge offset settles its corners with the face's neighbours
    // itself (feet, snapping), on the trimmed pieces of the crossing rule.
    loop->byRegion = false;
    loops->Append(loop);
    const std::int32_t sense = LoopSense(face, l, sur.plane, face.GetWinding());
    if (std::int64_t{start} + n <= sur.edgeLinks.GetCount())
      FillFlatOffsetLoop(*loop, sur.edgeLinks, Interval{start, n}, sense, edges, splitAngle, tol);
    start += n;
  }
}

bool FillFlatOffsetLoop(OffsetLoop& loop, const DynamicArray<FwdEdgI>& map, Interval run,
                        std::int32_t winding, const OffsetEdges& edges, double splitAngle,
                        double tol) {
  if (run.first < 0 || run.count < 0 || std::int64_t{run.first} + run.count > map.GetCount())
    return false;
  // The loop starts at an edge that stays put, after one that stays put
  // too: where the first segment's offset is cut at its end before its
  // start is joined to the last one, the cut point is left unjoined and the
  // chain breaks there (two moved edges at the start of a many-sided cap).
  std::int32_t head = 0;
  for (std::int32_t k = 0; k < run.count; ++k) {
    const std::int32_t before = (k + run.count - 1) % run.count;
    if (!MovesInFace(edges, map[run.first + k], winding) &&
        !MovesInFace(edges, map[run.first + before], winding)) {
      head = k;
      break;
    }
  }
  OSeg::Link current;
  for (std::int32_t step = 0; step < run.count; ++step) {
    const std::int32_t i = (head + step) % run.count;
    const FwdEdgI entry = map[run.first + i];
    const OEdge* e = MappedEdge(edges, entry);
    if (e == nullptr || e->curve.Get() == nullptr) return false;
    OSeg* seg = new OSeg;
    if (!loop.Append(current, seg)) {
      delete seg;
      return false;
    }
    Seg* copy = e->curve.Get()->Clone();
    copy->Id = run.first + i;
    copy->tag0 = kTagEdgeCopy;
    const std::int32_t reversed = entry.reversed == 1 ? 1 : 0;
    seg->Init(copy, reversed, loop.frame, splitAngle);
    const bool positive = OffsetsPositive(entry, winding);
    const Interval r = positive ? e->positive : e->negative;
    const DynamicArray<double>* list = e->distanceList;
    const bool fits = RunFits(*e, r);
    const std::int32_t kind = reversed != 0 ? 3 : 0;
    // The vertex records take the run in the curve's order: a run stored
    // turned (by a reversed loop entry) is turned back first.
    if (fits && (positive ? e->positiveReversed : e->negativeReversed) != 0) {
      static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
      SSlave<SMBuff<DynamicArray<double>>> hold = scratch->Take();
      DynamicArray<double>& turned = hold->buffer;
      const bool ok = turned.SetCount(r.count);
      for (std::int32_t k = 0; ok && k < r.count; ++k)
        turned[k] = (*list)[r.first + r.count - 1 - k];
      EdgOffsetLoopParam::FillVertices(*seg, ok ? &turned[0] : nullptr, ok ? r.count : 0, kind);
    } else {
      EdgOffsetLoopParam::FillVertices(*seg, fits ? &(*list)[r.first] : nullptr, fits ? r.count : 0,
                                       kind);
    }
    loop.SettleOffset(current, true, tol);
  }
  return true;
}

void CollectLoopChains(FOSur& sur, NewPntCnt& counter) {
  sur.chains.Clear();
  sur.producers.Clear();
  const OLoops* loops = sur.offsetLoops.Get();
  if (loops == nullptr) return;
  for (const OffsetLoop* loop : *loops) {
    auto* chains = new Container<SegChain>;
    sur.chains.Append(chains);
    if (loop != nullptr) CollectOffsetChains(*loop, sur.producers, *chains);
  }
  for (Container<SegChain>* chains : sur.chains)
    for (SegChain* chain : *chains)
      for (Seg* s : *chain) s->NumberFreePoints(counter);
}

void CollectOffsetChains(const OffsetLoop& loop, DynamicArray<const OSeg*>& producers,
                         Container<SegChain>& chains) {
  static thread_local ThreadLocal<SMBuff<Container<Seg>>> scratch;
  SSlave<SMBuff<Container<Seg>>> hold = scratch->Take();
  Container<Seg>& list = hold->buffer;
  const auto add = [&](const OSeg& from, const Seg& piece) {
    Seg* w = piece.CopyToGlobal(loop.frame, 1);
    if (w == nullptr) return;
    producers.Add(&from);
    w->Id = producers.GetCount() - 1;
    w->tag0 = kTagChainSeg;
    list.Append(w);
  };
  OSeg::Link at = loop.head;
  std::int64_t guard = 0;
  while (const OSeg* s = at.Get()) {
    if (s->pieces.GetCount() > 0) {
      for (const Seg* p : s->pieces)
        if (p != nullptr) add(*s, *p);
    } else if (const Seg* off = s->offset.Get()) {
      add(*s, *off);
    }
    at = s->next;
    if (at == loop.head || ++guard > INT32_MAX) break;
  }
  while (list.GetCount() > 0) {
    auto* chain = new SegChain;
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < list.GetCount(); ++k) {
      Seg* s = list[k];
      bool take = chain->GetCount() == 0 || IsClosedPiece(*s);
      if (!take) take = SamePoint(FirstRef(*s), LastRef(*(*chain)[chain->GetCount() - 1]));
      if (!take) {
        list[kept++] = s;
        continue;
      }
      chain->Append(s);
      list[k] = nullptr;
      if (IsClosedPiece(*s)) {
        for (std::int32_t j = k + 1; j < list.GetCount(); ++j) list[kept++] = list[j];
        break;
      }
    }
    // The taken entries now belong to the chain; the rest moved down.
    for (std::int32_t k = kept; k < list.GetCount(); ++k) list[k] = nullptr;
    while (list.GetCount() > kept) list.Remove(list.GetCount() - 1);
    chains.Append(chain);
  }
}

void SnapFlatCorners(FOSur& sur, const OffsetEdges& edges, GrpNewPntCnt& counter, double tol) {
  for (Container<SegChain>* chains : sur.chains) {
    if (chains == nullptr) continue;
    for (SegChain* chain : *chains) {
      const std::int32_t n = chain != nullptr ? chain->GetCount() : 0;
      for (std::int32_t k = 0; k < n; ++k) {
        Seg& s = *(*chain)[k];
        Seg& p = *(*chain)[(k + n - 1) % n];
        Seg& nx = *(*chain)[(k + 1) % n];
        if (s.Id < 0 || s.Id >= sur.producers.GetCount()) continue;
        const OSeg* producer = sur.producers[s.Id];
        if (producer == nullptr || producer->offset.Get() == nullptr ||
            producer->offsetKind != OSeg::kCopy || producer->source.Get() == nullptr)
          continue;
        const std::int32_t flat = producer->source.Get()->Id;
        if (flat < 0 || flat >= sur.edgeLinks.GetCount()) continue;
        OEdge* e = MappedEdge(edges, sur.edgeLinks[flat]);
        if (e == nullptr) continue;
        PRef<double>* first = FirstRef(s);
        if (first->kind == 3 && e->SnapCornerPoint(counter, *first, tol)) {
          PRef<double>* before = LastRef(p);
          if (before->kind == 3) e->SnapCornerPoint(counter, *before, tol);
        }
        PRef<double>* last = LastRef(s);
        if (last->kind == 3 && e->SnapCornerPoint(counter, *last, tol)) {
          PRef<double>* after = FirstRef(nx);
          if (after->kind == 3) e->SnapCornerPoint(counter, *after, tol);
        }
      }
    }
  }
}
