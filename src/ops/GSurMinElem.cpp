#include "ops/GSurMinElem.h"

#include <memory>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"
#include "ops/MinimizeNurbs.h"
#include "surface/GOSur.h"
#include "surface/GSur.h"

namespace {

// Iso tables of the working copy and the result, as a read surface has
// them: one value per Greville interval, so a direction of n control points
// is tested on n iso curves.
constexpr std::int32_t kIsoSamplesPerSpan = 1;
// Length (pixels) of the marks at the ends of a removed knot's iso line.
constexpr double kIsoMarkPixels = 10;
constexpr int kRemovedColour = 7;

// The strip runs against the entry's own numbering: edges 0 and 1 run with
// their parameter, edges 2 and 3 against it.
bool Turned(const GSurShaFwdEdgI& entry) {
  return (entry.edge <= 1) == (entry.reversed != 0);
}

// A removal changes the two edges of the entry along its direction; the
// points of an unlisted edge never go.
bool StripEdgesListed(const DynamicArray<GSurShaFwdEdgI>& entries) {
  for (const GSurShaFwdEdgI& e : entries) {
    const DynamicArray<FwdEdgI>& links = e.minimizer->edgeLinks;
    if (links[e.edge].edgeI < 0 || links[(e.edge + 2) % 4].edgeI < 0) return false;
  }
  return true;
}

std::int32_t SideFlag(const MinimizeEdge::Side& s) {
  const DynamicArray<FwdEdgI>& links = s.owner->edgeLinks;
  return s.edge >= 0 && s.edge < links.GetCount() ? links[s.edge].reversed : -1;
}

// The side LinkElementEdges walks a side's edge by: its winding when the
// edge runs with the group, the other side when against it.
std::int32_t WalkSide(const Element& e, std::int32_t flag) {
  const std::int32_t w = e.GetWinding();
  return flag != 0 ? (w == 0 ? 1 : 0) : w;
}

// The flat side's segment of the shared edge becomes the freeform side's
// boundary curve, running the flat face's way; it keeps the flat segment's
// tags and edge id.
void TakeOverBoundary(const MinimizeEdge::Side& flat, const MinimizeEdge::Side& freeform) {
  Element* w = flat.owner->WorkResult();
  if (w == nullptr || w->GetTypeId() != kTypeCurSurface) return;
  auto& face = static_cast<CurSurface&>(*w);
  if (flat.loopI < 0 || flat.loopI >= face.loops.GetCount() || face.loops[flat.loopI] == nullptr)
    return;
  NurbsCurve& loop = *face.loops[flat.loopI];
  Container<Seg3<double>>& segs = loop.EditSegments();
  if (flat.edgI < 0 || flat.edgI >= segs.GetCount() || segs[flat.edgI] == nullptr) return;
  const Seg3<double>& old = *segs[flat.edgI];
  const std::int32_t flatFlag = SideFlag(flat), freeFlag = SideFlag(freeform);
  if (flatFlag < 0 || freeFlag < 0) return;
  Seg3<double>* seg =
      freeform.owner->WorkResult()->NewEdgeSeg(EdgTopo{-1, freeform.loopI, freeform.edgI});
  if (seg == nullptr) return;
  // Both flags tell how the edge runs against the group's direction.
  if (flatFlag != freeFlag) seg->Reverse();
  seg->tag0 = old.tag0;
  seg->Id = old.Id;
  seg->tag1 = old.tag1;
  delete segs.Take(flat.edgI);
  segs[flat.edgI] = seg;
  loop.Update();
  face.Update();
}

}  // namespace

bool GSurMinElem::IsFreeformSurface(const Element* e) {
  return e != nullptr && IsFreeformType(e->GetTypeId());
}

GSurMinElem::GSurMinElem(const Element& surface, std::int32_t elemI, MinimizeNurbs& owner)
    : MinElem(surface, owner), srcI(elemI) {}

GSurMinElem::~GSurMinElem() {
  delete work;
  delete result;
}

void GSurMinElem::Collect() {
  LockUnlistedEdges(srcI);
}

void GSurMinElem::Process(const MinimizeOpt&) {
  delete work;
  delete result;
  work = nullptr;
  result = nullptr;
  uRemovals.Clear();
  vRemovals.Clear();
  const Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  if (src == nullptr || srcI < 0 || srcI >= src->elements.GetCount()) return;
  const Element* e = src->elements[srcI];
  if (!IsFreeformSurface(e)) return;
  Element* copy = e->Clone(&op);
  if (copy == nullptr) return;
  work = static_cast<GSur*>(copy);
  ForEachPointRef(*work, [](PRef<double>& r) {
    if (r.index >= 0) r.kind = 0;
  });
  Surface::GetEdgeSegs(*work);
  work->BuildKnotIso(kIsoSamplesPerSpan);
  MarkListedSegments(*work, srcI);
  RegisterSharedEdges(*work, e->GetWinding());
}

bool GSurMinElem::IsFourSided() const {
  return work != nullptr && !work->IsTrimmed() && work->LoopCount() == 1 &&
         work->EdgeCount(0) == 4 && edgeLinks.GetCount() == 4;
}

Element* GSurMinElem::WorkResult() const {
  return result != nullptr ? result : work;
}

Element* GSurMinElem::TakeResult() {
  Element* e = result;
  result = nullptr;
  return e;
}

void GSurMinElem::CollectStripEntries(DynamicArray<GSurShaFwdEdgI>& out,
                                      const DynamicArray<FwdEdgI>& strip,
                                      const MinimizeEdgeNet& net) {
  out.Clear();
  for (const FwdEdgI& at : strip) {
    const std::int32_t s = at.reversed != 0 ? 1 : 0;
    // The surface before the edge in the strip's order, then the one after.
    for (const std::int32_t d : {1 - s, s}) {
      if (net.FaceOn(at.edgeI, d) == nullptr) continue;
      auto* m = static_cast<GSurMinElem*>(net.Edge(at.edgeI)->sides[d].owner);
      const std::int32_t e = net.EdgeNumberOn(at.edgeI, d);
      if (e < 0 || e > 3) continue;
      // A surface the strip meets again in the same direction (on closing a
      // ring) keeps its first entry. Met again by its other pair of edges it
      // is an entry of that direction too: its neighbours there lose the
      // strip's knots, so it must lose them along those edges as well.
      bool seen = false;
      for (const GSurShaFwdEdgI& x : out)
        seen = seen || (x.minimizer == m && x.edge % 2 == e % 2);
      if (seen) continue;
      out.Add(GSurShaFwdEdgI{m, e, m->edgeLinks[e].reversed != s ? 1 : 0});
    }
  }
}

void GSurMinElem::FindStripKnots(DynamicArray<std::int32_t>& out,
                                 const DynamicArray<GSurShaFwdEdgI>& entries, double threshold) {
  out.Clear();
  if (!(threshold > 0)) return;
  static thread_local ThreadLocal<SMBuff<Container<Seg3<double>>>> scratch;
  SSlave<SMBuff<Container<Seg3<double>>>> hold = scratch->Take();
  Container<Seg3<double>>& curves = hold->buffer;
  bool first = true;
  for (const GSurShaFwdEdgI& entry : entries) {
    const GSur& s = *entry.minimizer->work;
    curves.Clear();
    if (entry.edge % 2 == 0)
      s.IsoCurvesU(curves);
    else
      s.IsoCurvesV(curves);
    // A surface that gives no curve to test loses nothing, nor does its
    // strip.
    if (curves.GetCount() == 0) {
      out.Clear();
      return;
    }
    const bool turned = Turned(entry);
    for (Seg3<double>* c : curves) {
      if (c == nullptr) continue;
      if (turned) c->Reverse();
      const BKnot<double>* k = c->GetKnots();
      if (k == nullptr) continue;
      // Interior knots only: the error of a knot that cannot be removed at
      // all reads 0, and its index would take a grid line with no knot.
      const std::int32_t lo = k->degree + 1, hi = k->GetCount() - k->degree - 2;
      if (first) {
        first = false;
        if (c->GetPointCount() >= 3)
          for (std::int32_t i = lo; i <= hi; ++i) out.Add(i);
      }
      std::int32_t kept = 0;
      for (const std::int32_t i : out)
        if (i >= lo && i <= hi && c->RemovalError(i) <= threshold) out[kept++] = i;
      out.SetCount(kept);
      if (kept == 0) return;
    }
  }
}

void GSurMinElem::RunKnotStrips(double threshold) {
  MinimizeEdgeNet net(op.sharedEdges);
  static thread_local ThreadLocal<SMBuff<DynamicArray<FwdEdgI>>> stripScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<GSurShaFwdEdgI>>> entryScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> knotScratch;
  SSlave<SMBuff<DynamicArray<FwdEdgI>>> holdStrip = stripScratch->Take();
  SSlave<SMBuff<DynamicArray<GSurShaFwdEdgI>>> holdEntries = entryScratch->Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> holdKnots = knotScratch->Take();
  DynamicArray<FwdEdgI>& strip = holdStrip->buffer;
  DynamicArray<GSurShaFwdEdgI>& entries = holdEntries->buffer;
  DynamicArray<std::int32_t>& knots = holdKnots->buffer;
  for (std::int32_t b = 0; b < edgeLinks.GetCount(); ++b) {
    const std::int32_t g = edgeLinks[b].edgeI;
    MinimizeEdge* record = net.Edge(g);
    if (record == nullptr || record->handled) continue;
    CollectQuadStrip(strip, net, FwdEdgI{g, 0});
    record->handled = true;
    for (const FwdEdgI& at : strip)
      if (MinimizeEdge* r = net.Edge(at.edgeI)) r->handled = true;
    CollectStripEntries(entries, strip, net);
    knots.Clear();
    if (StripEdgesListed(entries)) FindStripKnots(knots, entries, threshold);
    for (const GSurShaFwdEdgI& entry : entries) {
      GSurMinElem& m = *entry.minimizer;
      const bool alongU = entry.edge % 2 == 0;
      DynamicArray<std::int32_t>& to = alongU ? m.uRemovals : m.vRemovals;
      to.Clear();
      if (!Turned(entry)) {
        for (const std::int32_t i : knots) to.Add(i);
        continue;
      }
      // Into the surface's own numbering, still ascending.
      const std::int32_t n = (alongU ? m.work->knotU : m.work->knotV).GetCount();
      for (std::int32_t i = knots.GetCount() - 1; i >= 0; --i) to.Add(n - 1 - knots[i]);
    }
  }
  BuildResult();
}

void GSurMinElem::BuildResult() {
  delete result;
  result = nullptr;
  if (work == nullptr) return;
  std::unique_ptr<GSur> u(uRemovals.GetCount() > 0 ? work->NewWithoutKnots(0, uRemovals) : nullptr);
  const GSur& base = u != nullptr ? *u : *work;
  std::unique_ptr<GSur> v(vRemovals.GetCount() > 0 ? base.NewWithoutKnots(1, vRemovals) : nullptr);
  GSur* made = v != nullptr   ? v.release()
               : u != nullptr ? u.release()
                              : static_cast<GSur*>(work->Clone(&op));
  if (made == nullptr) return;
  made->Update();
  made->BuildKnotIso(kIsoSamplesPerSpan);
  MarkListedSegments(*made, srcI);
  result = made;
}

void GSurMinElem::JoinSharedEdge(MinimizeEdge& record, NewPntCnt& counter) {
  if (!record.handled) return;
  const MinimizeEdge::Side& a = record.sides[0];
  const MinimizeEdge::Side& b = record.sides[1];
  if (a.owner == nullptr || b.owner == nullptr || a.edge < 0 || b.edge < 0) return;
  if (a.owner->WorkResult() == nullptr || b.owner->WorkResult() == nullptr) return;
  const bool freeA = a.owner->IsGrid(), freeB = b.owner->IsGrid();
  if (!freeA && !freeB) return;
  if (freeA != freeB) {
    const MinimizeEdge::Side& flat = freeA ? b : a;
    if (flat.owner->IsFlat()) TakeOverBoundary(flat, freeA ? a : b);
  }
  const std::int32_t fa = SideFlag(a), fb = SideFlag(b);
  if (fa < 0 || fb < 0) return;
  Element& wa = *a.owner->WorkResult();
  Element& wb = *b.owner->WorkResult();
  LinkElementEdges(counter, wa, wb, EdgSide{{-1, a.loopI, a.edgI}, WalkSide(wa, fa)},
                   EdgSide{{-1, b.loopI, b.edgI}, WalkSide(wb, fb)});
}

void GSurMinElem::Draw(Vpt<double>& vpt) const {
  if (work == nullptr) return;
  // Mode 0 marks the iso line at a U knot, mode 1 at a V knot.
  for (const std::int32_t mode : {0, 1}) {
    const DynamicArray<std::int32_t>& removed = mode == 0 ? uRemovals : vRemovals;
    const BKnot<double>& knots = mode == 0 ? work->knotU : work->knotV;
    for (const std::int32_t i : removed) {
      if (i < 0 || i >= knots.GetCount()) continue;
      const KnotTopo<double> at{srcI, 0, -1, mode, i, knots[i]};
      work->DrawEdgeStyled(vpt, at, nullptr, 0, kIsoMarkPixels, kRemovedColour);
    }
  }
}

// --- the shared-edge records as a strip net

std::int32_t MinimizeEdgeNet::EdgeCount() const {
  return edges_.GetCount();
}

MinimizeEdge* MinimizeEdgeNet::Edge(std::int32_t e) const {
  if (e < 0 || e >= edges_.GetCount()) return nullptr;
  return static_cast<MinimizeEdge*>(edges_[e]);
}

const QuadStripNet::Face* MinimizeEdgeNet::FaceOn(std::int32_t e, std::int32_t d) const {
  const MinimizeEdge* record = Edge(e);
  if (record == nullptr || d < 0 || d > 1) return nullptr;
  const MinElem* m = record->sides[d].owner;
  if (m == nullptr || !m->IsGrid() || !static_cast<const GSurMinElem*>(m)->IsFourSided())
    return nullptr;
  return m;
}

std::int32_t MinimizeEdgeNet::EdgeNumberOn(std::int32_t e, std::int32_t d) const {
  const MinimizeEdge* record = Edge(e);
  if (record == nullptr || d < 0 || d > 1) return -1;
  return record->sides[d].edge;
}

FwdEdgI MinimizeEdgeNet::SharedEdgeOf(const Face& face, std::int32_t b) const {
  if (b < 0 || b >= face.edgeLinks.GetCount() || face.edgeLinks[b].edgeI < 0) return FwdEdgI{-1, 0};
  const FwdEdgI link = face.edgeLinks[b];
  return FwdEdgI{link.edgeI, link.reversed == 0 ? 1 : 0};
}
