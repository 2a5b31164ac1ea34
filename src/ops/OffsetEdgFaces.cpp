// The last stage of OffsetEdgNurbs::TrimOffsetEdges on flat faces: every
// flat record becomes curve-bounded faces, the trimmed faces inside its
// offset loops and the bands between its edges and their offsets. Where an
// offset runs along the face's own edge it takes the pieces of that edge's
// offset edge, so that the face shares points and curves with its
// neighbour. A record whose faces cannot be built whole is marked failed
// and the operation keeps its face.
#include <cmath>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "ops/FOSur.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgTrim.h"

namespace {

using Seg = Seg3<double>;
using Ref = PRef<double>;

// Tag of every segment placed in a new face boundary.
constexpr std::int32_t kTagFaceSeg = 32;
// Largest coordinate difference of two ends that still close a boundary
// (model units): the ends of one point after the midpoint move.
constexpr double kCloseSlack = 1e-10;

Ref* FirstRef(Seg& s) {
  return s.GetPointRef(0);
}
Ref* LastRef(Seg& s) {
  return s.GetPointRef(s.GetPointCount() - 1);
}

// One model point: the same number, both new points or both not.
bool Matches(const Ref& a, const Ref& b) {
  return a.index >= 0 && a.index == b.index && (a.kind == 3) == (b.kind == 3);
}
// Stricter than Matches, which only separates kind 3 from the rest: index 7 with kinds 0 and 1
// matches there but is not the same reference here. Neither test compares positions.
bool SameRef(const Ref& a, const Ref& b) {
  return a.index >= 0 && a.index == b.index && a.kind == b.kind;
}

// Single closed or periodic segment, or last end meeting first start.
bool EndsMeet(SegChain& s) {
  // Looks only at the joint from the last segment to the first; the joints between are left to
  // IsClosedChain. An empty chain does not meet.
  const std::int32_t n = s.GetCount();
  if (n == 0) return false;
  if (n == 1 && (s[0]->IsPeriodic() || s[0]->IsClosed())) return true;
  return SameRef(*LastRef(*s[n - 1]), *FirstRef(*s[0]));
}

void Tag(Seg& s, std::int32_t id) {
  s.tag0 = kTagFaceSeg;
  // The Id is the segment's index into sur.producers, so it has to survive every copy and
  // replacement.
  s.Id = id;
}

const NurbsCurve* LoopOf(const CurSurface* f, std::int32_t l) {
  return f != nullptr && l >= 0 && l < f->loops.GetCount() ? f->loops[l] : nullptr;
}

NurbsCurve* ClosedCurve(Nurbs* owner, SegChain& segs) {
  return new NurbsCurve(owner, segs, true);
}

CurSurface* NewFace(const Surface& source, NurbsCurve* outer) {
  auto* face = new CurSurface(source.nurbs, source.id, outer,
                              source.HasWinding() ? source.GetWinding() : -1);
  face->srcI = source.srcI;
  return face;
}

// A reversed copy of a face loop.
NurbsCurve* ReversedLoop(const NurbsCurve& loop) {
  auto* copy = static_cast<NurbsCurve*>(loop.Clone(loop.nurbs));
  if (copy != nullptr) copy->ReverseInPlace();
  return copy;
}

// Takes over the hole in every case: it ends up in the face or is deleted. False for a null hole
// or a failed append.
bool AddHole(CurSurface& face, NurbsCurve* hole) {
  if (hole == nullptr) return false;
  if (!face.loops.Append(hole)) {
    delete hole;
    return false;
  }
  face.Update();
  return true;
}

// Takes over e. On -1 the element is already deleted, so the caller must not touch it again.
std::int32_t AppendElement(Container<Element>& elements, Element* e, std::int32_t growth) {
  if (!elements.Add(e, growth)) {
    delete e;
    return -1;
  }
  return elements.GetCount() - 1;
}

// The UV range a reference of the source face gives its model point.
void TakeFaceUv(Ref& r, const Surface& face) {
  // Cleared first, so that a point the face does not have ends without a UV range instead of
  // keeping one from elsewhere. The first fitting reference of the face wins.
  r.uvFirst = -1;
  r.uvCount = 0;
  bool found = false;
  ForEachPointRef(const_cast<Surface&>(face), [&](Ref& own) {
    if (!found && own.index == r.index && own.kind == 0 && own.uvFirst >= 0 && own.uvCount > 0) {
      r.uvFirst = own.uvFirst;
      r.uvCount = own.uvCount;
      found = true;
    }
  });
}

}  // namespace

void CopyEdgePieces(const OEdge& edge, SegChain& out, const Surface& face, std::int32_t reversed) {
  const std::int32_t first = out.GetCount();
  if (edge.pieces.GetCount() > 0) {
    const std::int32_t n = edge.pieces.GetCount();
    for (std::int32_t k = 0; k < n; ++k) {
      // Turning a chain round takes both steps, the order here and the direction of each piece
      // below: p0, p1, p2 become p2, p1, p0, each reversed, and the ends still meet.
      const Seg* p = edge.pieces[reversed != 0 ? n - 1 - k : k];
      if (p != nullptr) out.Append(p->Clone());
    }
  } else if (edge.curve.Get() != nullptr) {
    // An edge without pieces is passed on as its whole curve.
    out.Append(edge.curve.Get()->Clone());
  }
  // Starts at first, so segments already in out are neither reversed nor given new UV ranges.
  for (std::int32_t k = first; k < out.GetCount(); ++k) {
    Seg* s = out[k];
    if (s == nullptr) continue;
    if (reversed != 0) s->Reverse();
    for (int i = 0; i < s->GetPointCount(); ++i) {
      Ref* r = s->GetPointRef(i);
      // The clone still carries the UV range of the edge's own curve; it is looked up again for
      // the face that is being built.
      if (r != nullptr && r->kind == 0 && r->uvFirst >= 0 && r->uvCount > 0) TakeFaceUv(*r, face);
    }
  }
}

bool FindPieceRun(const SegChain& pieces, Interval range, const Ref& start, const Ref& end,
                  Interval& out) {
  // The sum is taken in 64 bits so that a large first and count cannot overflow before the
  // comparison.
  if (range.first < 0 || range.count < 0 ||
      std::int64_t{range.first} + range.count > pieces.GetCount())
    return false;
  std::int32_t a = -1, b = -1, k = 0;
  for (; k < range.count; ++k) {
    Seg* s = pieces[range.first + k];
    if (s == nullptr) break;
    if (Matches(*FirstRef(*s), start)) a = k;
    if (Matches(*LastRef(*s), end)) b = k;
  }
  // A null piece ends the scan early and fails the search, as does an end that lies before the
  // start, since a run does not wrap here. With range {2, 4}, a start at k = 1 and an end at k =
  // 3, the result is {3, 3}. On failure out is left alone.
  if (k < range.count || a < 0 || b < 0 || b < a) return false;
  out = Interval{range.first + a, b - a + 1};
  return true;
}

void JoinChainEnds(SegChain& segs) {
  const std::int32_t n = segs.GetCount();
  for (std::int32_t k = 0; k < n; ++k) {
    Seg* s = segs[k];
    Seg* t = segs[(k + 1) % n];
    if (s == nullptr || t == nullptr) continue;
    Ref& a = *LastRef(*s);
    Ref& b = *FirstRef(*t);
    // Only joints where both sides name the same new point are moved; points of the source model
    // keep their place.
    if (a.kind != 3 || b.kind != 3 || a.index < 0 || a.index != b.index) continue;
    const Vec3<double> p = a.Pos(), q = b.Pos();
    if (p == q) continue;
    // Both ends go to the midpoint, so neither curve is favoured: ends at x = 1.0 and 1.2 both
    // move to 1.1. The control points have changed, so the bounds of both segments are renewed
    // below.
    const Vec3<double> mid = (p + q) * 0.5;
    a.SetPosAlso(mid);
    b.SetPosAlso(mid);
    s->UpdateBounds();
    t->UpdateBounds();
  }
}

// Tests that neighbouring segments share a reference and a position. The last skip joints are left
// out: with four segments, skip 1 ignores the joint from the last back to the first, skip 0 tests
// all four. A chain of one segment or none passes untested, so callers ask EndsMeet first.
bool IsClosedChain(SegChain& segs, std::int32_t skip) {
  const std::int32_t n = segs.GetCount();
  if (n <= 1 || skip >= n) return true;
  for (std::int32_t k = 0; k < n - skip; ++k) {
    Seg* s = segs[k];
    Seg* t = segs[(k + 1) % n];
    if (s == nullptr || t == nullptr) return false;
    const Ref& a = *LastRef(*s);
    const Ref& b = *FirstRef(*t);
    if (!SameRef(a, b)) return false;
    const Vec3<double> p = a.Pos(), q = b.Pos();
    // Written as a negated "less than" so that a coordinate that is not a number also counts as
    // open.
    if (!(std::fabs(p.x - q.x) < kCloseSlack && std::fabs(p.y - q.y) < kCloseSlack &&
          std::fabs(p.z - q.z) < kCloseSlack))
      return false;
  }
  return true;
}

// Collects the cyclic runs of filled slots between empty ones. Without an empty slot the whole
// chain is one run; with only empty slots there is none.
void FindGapRuns(DynamicArray<Interval>& runs, const SegChain& segs) {
  runs.Clear();
  const std::int32_t n = segs.GetCount();
  bool anyEmpty = false;
  for (std::int32_t k = 0; k < n; ++k) anyEmpty = anyEmpty || segs[k] == nullptr;
  if (!anyEmpty) {
    if (n > 0) runs.Add(Interval{0, n});
    return;
  }
  for (std::int32_t k = 0; k < n; ++k) {
    // A run starts only right after an empty slot, so one that crosses the end of the chain is not
    // split: with six slots and number 2 empty, the run is {3, 5}, covering 3, 4, 5, 0, 1.
    if (segs[k] != nullptr || segs[(k + 1) % n] == nullptr) continue;
    const std::int32_t start = (k + 1) % n;
    std::int32_t count = 0;
    while (count < n && segs[(start + count) % n] != nullptr) ++count;
    runs.Add(Interval{start, count});
  }
}

// Lists the chain indices from the segment starting at start to the one ending at end, going round
// the end of the chain if needed: with five segments, a = 3 and b = 1 give 3, 4, 0, 1. Empty slots
// in between are listed too, so the caller has to skip them.
bool FindChainRun(DynamicArray<std::int32_t>& indices, const SegChain& chain, const Ref& start,
                  const Ref& end) {
  indices.Clear();
  const std::int32_t n = chain.GetCount();
  std::int32_t a = -1, b = -1;
  for (std::int32_t k = 0; k < n; ++k) {
    Seg* s = chain[k];
    if (s == nullptr) continue;
    if (Matches(*FirstRef(*s), start)) a = k;
    if (Matches(*LastRef(*s), end)) b = k;
  }
  if (a < 0 || b < 0) return false;
  for (std::int32_t k = a;; k = (k + 1) % n) {
    indices.Add(k);
    if (k == b) break;
  }
  return true;
}

// Makes a face from each chain of loop 0 and a hole from each chain of the later loops. It also
// prepares BuildBandFaces: pieces used here leave empty slots in sur.edgePieces, and the chains
// keep the segments that border a band. It stops with false at the first chain that cannot be
// closed.
bool BuildFlatFaces(FOSur& sur, Container<Element>& elements, std::int32_t growth) {
  if (sur.face == nullptr) return false;
  const Surface& source = *sur.face;
  static thread_local ThreadLocal<SMBuff<SegChain>> scratch;
  SSlave<SMBuff<SegChain>> hold = scratch->Take();
  SegChain& s = hold->buffer;
  CurSurface* outer = nullptr;
  for (std::int32_t i = 0; i < sur.chains.GetCount(); ++i) {
    if (sur.chains[i] == nullptr) continue;
    for (SegChain* chain : *sur.chains[i]) {
      if (chain == nullptr) continue;
      s.Clear();
      for (std::int32_t k = 0; k < chain->GetCount(); ++k) {
        Seg* c = (*chain)[k];
        if (c == nullptr) continue;
        const OSeg* p =
            c->Id >= 0 && c->Id < sur.producers.GetCount() ? sur.producers[c->Id] : nullptr;
        // This offset runs along an edge of the face, so the edge's pieces replace the segment.
        if (p != nullptr && p->offset.Get() != nullptr && p->offsetKind == OSeg::kCopy) {
          // The Id of the source segment serves as the edge's index into edgePieces.
          const std::int32_t edge = p->source.Get() != nullptr ? p->source.Get()->Id : -1;
          SegChain* pieces =
              edge >= 0 && edge < sur.edgePieces.GetCount() ? sur.edgePieces[edge] : nullptr;
          Interval run{-1, 0};
          if (pieces == nullptr || !FindPieceRun(*pieces, Interval{0, pieces->GetCount()},
                                                 *FirstRef(*c), *LastRef(*c), run))
            return false;
          for (std::int32_t j = run.first; j < run.first + run.count; ++j) {
            // Moved, not copied: the empty slot tells BuildBandFaces that no band is needed along
            // this stretch.
            Seg* piece = pieces->Take(j);
            Tag(*piece, c->Id);
            s.Append(piece);
          }
          // Its place is taken by the pieces, and the empty slot keeps the other indices of the
          // chain valid.
          delete chain->Take(k);
        } else {
          // A copy, because BuildBandFaces takes the original as the far side of a band.
          Seg* copy = c->Clone();
          Tag(*copy, c->Id);
          s.Append(copy);
        }
      }
      JoinChainEnds(s);
      // A chain with nothing left gives no face and is not a failure.
      if (s.GetCount() == 0) continue;
      if (!EndsMeet(s) || !IsClosedChain(s, 0)) return false;
      if (i == 0) {
        CurSurface* face = NewFace(source, ClosedCurve(source.nurbs, s));
        const std::int32_t at = AppendElement(elements, face, growth);
        if (at < 0) return false;
        // The chains of loop 0 are all handled before any hole, so the records of the faces lie
        // together in facesMade and a start and a count describe them.
        if (sur.firstRange.count == 0) sur.firstRange.first = sur.facesMade.GetCount();
        ++sur.firstRange.count;
        sur.facesMade.Add(EIH{at, 0});
        outer = face;
      } else {
        // A hole needs the one face it lies in; with several the hole
        // would be lost under a face that covers it.
        if (sur.firstRange.count != 1 || outer == nullptr) return false;
        if (!AddHole(*outer, ClosedCurve(source.nurbs, s))) return false;
        if (sur.secondRange.count == 0) sur.secondRange.first = sur.facesMade.GetCount();
        ++sur.secondRange.count;
        // Holds the element of the face and the number of the source loop, by which
        // BuildClosedBand finds the hole again.
        sur.facesMade.Add(EIH{sur.facesMade[sur.firstRange.first].elemI, i});
      }
    }
  }
  return true;
}

namespace {

// The band of a whole closed boundary run (t) of loop i.
bool BuildClosedBand(FOSur& sur, SegChain& t, std::int32_t i, Container<Element>& elements,
                     std::int32_t growth) {
  const Surface& source = *sur.face;
  JoinChainEnds(t);
  NurbsCurve* curve = ClosedCurve(source.nurbs, t);
  // The untouched outer boundary becomes the band's outer loop, and each trimmed face is cut out
  // of it as a hole.
  if (i == 0) {
    CurSurface* band = NewFace(source, curve);
    const std::int32_t at = AppendElement(elements, band, growth);
    if (at < 0) return false;
    sur.otherFaces.Add(at);
    for (std::int32_t r = 0; r < sur.firstRange.count; ++r) {
      const EIH rec = sur.facesMade[sur.firstRange.first + r];
      const auto* made = static_cast<const CurSurface*>(elements[rec.elemI]);
      // A reversed copy, since the trimmed face keeps its own loop and the band lies on the other
      // side of it.
      if (const NurbsCurve* loop = LoopOf(made, 0)) AddHole(*band, ReversedLoop(*loop));
    }
    return true;
  }
  for (std::int32_t r = 0; r < sur.secondRange.count; ++r) {
    const EIH rec = sur.facesMade[sur.secondRange.first + r];
    // For a hole the roles change: the offset loop bounds the band from outside, and the face's
    // own boundary is the hole in it.
    if (rec.loopI != i) continue;
    const auto* made = static_cast<const CurSurface*>(elements[rec.elemI]);
    // The offset hole is the loop added for i: loops after the outer one
    // follow the records' order.
    const NurbsCurve* hole = LoopOf(made, 1 + r);
    if (hole == nullptr) break;
    CurSurface* band = NewFace(source, ReversedLoop(*hole));
    const std::int32_t at = AppendElement(elements, band, growth);
    if (at < 0) {
      // The curve has not been handed over yet, so it is freed here; further down AddHole takes it
      // over.
      delete curve;
      return false;
    }
    sur.otherFaces.Add(at);
    return AddHole(*band, curve);
  }
  // Without an offset hole recorded for this loop no band is made, which does not count as a
  // failure.
  delete curve;
  return true;
}

}  // namespace

// Builds bands from the edge pieces BuildFlatFaces left behind, so it has to run after it. A run
// that fails does not stop the others; it only turns the result to false. The pieces and the chain
// segments used are taken out of sur.
bool BuildBandFaces(FOSur& sur, Container<Element>& elements, std::int32_t growth) {
  if (sur.face == nullptr) return false;
  const Surface& source = *sur.face;
  static thread_local ThreadLocal<SMBuff<SegChain>> scratchS;
  static thread_local ThreadLocal<SMBuff<SegChain>> scratchT;
  static thread_local ThreadLocal<SMBuff<DynamicArray<Interval>>> scratchRuns;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratchIdx;
  SSlave<SMBuff<SegChain>> holdS = scratchS->Take();
  SSlave<SMBuff<SegChain>> holdT = scratchT->Take();
  SSlave<SMBuff<DynamicArray<Interval>>> holdRuns = scratchRuns->Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> holdIdx = scratchIdx->Take();
  SegChain& s = holdS->buffer;
  SegChain& t = holdT->buffer;
  DynamicArray<Interval>& runs = holdRuns->buffer;
  DynamicArray<std::int32_t>& idx = holdIdx->buffer;
  bool whole = true;
  // Numbers the edges across all loops, as edgePieces does, and advances for an edge without a
  // list too. After an outer loop of four edges, edge 2 of the next loop is number 6.
  std::int32_t flat = 0;
  for (std::int32_t i = 0; i < source.LoopCount(); ++i) {
    s.Clear();
    const std::int32_t n = source.EdgeCount(i) > 0 ? source.EdgeCount(i) : 0;
    for (std::int32_t k = 0; k < n; ++k, ++flat) {
      SegChain* pieces = flat < sur.edgePieces.GetCount() ? sur.edgePieces[flat] : nullptr;
      if (pieces == nullptr) continue;
      // Empty slots are appended as well; FindGapRuns needs them to see where the boundary is
      // interrupted.
      for (std::int32_t j = 0; j < pieces->GetCount(); ++j) s.Append(pieces->Take(j));
    }
    FindGapRuns(runs, s);
    for (const Interval run : runs) {
      t.Clear();
      for (std::int32_t k = 0; k < run.count; ++k) {
        // A run may go past the end of s, so the index wraps.
        Seg* piece = s.Take((run.first + k) % s.GetCount());
        if (piece != nullptr) t.Append(piece);
      }
      if (t.GetCount() == 0) continue;
      const Ref& a = *FirstRef(*t[0]);
      const Ref& b = *LastRef(*t[t.GetCount() - 1]);
      // The run returns to its own start, so the band needs no offset segments to close it and is
      // a ring instead.
      if ((t.GetCount() == 1 && t[0]->IsPeriodic()) || Matches(a, b)) {
        whole = BuildClosedBand(sur, t, i, elements, growth) && whole;
        continue;
      }
      Container<SegChain>* chains = i < sur.chains.GetCount() ? sur.chains[i] : nullptr;
      bool built = false;
      if (chains != nullptr) {
        for (SegChain* chain : *chains) {
          if (chain == nullptr || !FindChainRun(idx, *chain, a, b)) continue;
          // The run leads from a to b and the chain does too. Taking its segments backwards and
          // reversing each leads from b to a and closes the boundary: indices 3, 4, 0, 1 are
          // appended as 1, 0, 4, 3.
          for (std::int32_t k = idx.GetCount() - 1; k >= 0; --k) {
            Seg* c = chain->Take(idx[k]);
            if (c == nullptr) continue;
            c->Reverse();
            Tag(*c, c->Id);
            t.Append(c);
          }
          JoinChainEnds(t);
          if (EndsMeet(t) && IsClosedChain(t, 0)) {
            CurSurface* band = NewFace(source, ClosedCurve(source.nurbs, t));
            const std::int32_t at = AppendElement(elements, band, growth);
            if (at >= 0) sur.otherFaces.Add(at);
            built = at >= 0;
          }
          // The first chain that holds both ends decides, whether or not its band closed, because
          // its segments are already taken.
          break;
        }
      }
      // A run that closes no band would leave a hole in the model.
      if (!built) whole = false;
    }
  }
  return whole;
}

// Fills the piece lists, then builds the trimmed faces and, if asked, the bands. Bands are tried
// only once all trimmed faces stand, and any failure is reported through sur.failed.
void RebuildFlatRecord(FOSur& sur, GrpNewPntCnt&, Points<double>&, Container<Element>& elements,
                       OffsetEdges& edges, double, bool buildBands) {
  if (sur.face == nullptr) {
    sur.failed = true;
    return;
  }
  const std::int32_t n = sur.edgeLinks.GetCount();
  sur.edgePieces.Clear();
  for (std::int32_t k = 0; k < n; ++k) {
    auto* list = new SegChain;
    // Appended even when the edge has no mapped offset edge, so that list k stays the list of edge
    // k, the index both builders use.
    sur.edgePieces.Append(list);
    const FwdEdgI entry = sur.edgeLinks[k];
    if (const OEdge* e = MappedEdge(edges, entry))
      CopyEdgePieces(*e, *list, *sur.face, entry.reversed == 1 ? 1 : 0);
  }
  const std::int32_t growth = n > 0 ? n : 1;
  if (!BuildFlatFaces(sur, elements, growth)) {
    sur.failed = true;
    return;
  }
  if (buildBands && !BuildBandFaces(sur, elements, growth)) sur.failed = true;
}
