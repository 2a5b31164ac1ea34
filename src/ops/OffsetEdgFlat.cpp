// The flat-face stages of OffsetEdgNurbs::TrimOffsetEdges: offset loops of
// a face's edges, their chains, and the trim points snapped onto the face
// edges' offset edges.
#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/Element.h"
#include "element/Surface.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgTrim.h"
#include "ops/OffsetLoop.h"

namespace {

using Seg = Seg3<double>;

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
  const std::int32_t winding = face.GetWinding();
  std::int32_t start = 0;
  for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
    const std::int32_t n = face.EdgeCount(l) > 0 ? face.EdgeCount(l) : 0;
    OffsetLoop* loop = new OffsetLoop(sur.plane, true);
    // The edge offset settles its corners with the face's neighbours
    // itself (feet, snapping), on the trimmed pieces of the crossing rule.
    loop->byRegion = false;
    loops->Append(loop);
    if (std::int64_t{start} + n <= sur.edgeLinks.GetCount())
      FillFlatOffsetLoop(*loop, sur.edgeLinks, Interval{start, n}, winding, edges, splitAngle, tol);
    start += n;
  }
}

bool FillFlatOffsetLoop(OffsetLoop& loop, const DynamicArray<FwdEdgI>& map, Interval run,
                        std::int32_t winding, const OffsetEdges& edges, double splitAngle,
                        double tol) {
  if (run.first < 0 || run.count < 0 || std::int64_t{run.first} + run.count > map.GetCount())
    return false;
  OSeg::Link current;
  for (std::int32_t i = 0; i < run.count; ++i) {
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
    // A positive distance moves to the left of the face loop's running
    // direction; a loop that runs against the face's own side (winding 0)
    // or against the edge (reversed) takes the other run.
    const bool positive = (winding != 0) != (reversed != 0);
    const Interval r = positive ? e->positive : e->negative;
    const DynamicArray<double>* list = e->distanceList;
    const bool fits = list != nullptr && r.first >= 0 && r.count > 0 &&
                      std::int64_t{r.first} + r.count <= list->GetCount();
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
