/*
 * Implements a flat face bounded by closed curve loops, the first being the island and the others
 * its holes. A cursor or edge address names a loop and the request is passed to that curve; the
 * walks here add the jump from one loop to the next. Region questions go through a planar cache
 * instead, built on first use, which refers to the loop list and has to be dropped when the loops
 * change. The winding records which way the boundary runs, and building from segments can settle
 * it against a reference normal. New faces for copying, transforming, deleting and dividing are
 * made from copies of the loops.
 */
#include "element/CurSurface.h"

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>

#include "base/BRay3.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "base/SMBuff.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/FlatRemapUv.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/PolygonIsland.h"
#include "element/ScreenPick.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Points.h"
#include "geom/SegChain.h"
#include "geom/SegDraw.h"

namespace {

using Seg = Seg3<double>;
using Vec = Vec3<double>;

// The stored type id of every loop.
constexpr std::int32_t kLoopTypeId = kTypeNurbsCurve;

}  // namespace

// Takes over the outer curve; a null one gives a face without loops.
CurSurface::CurSurface(Nurbs* owner, std::int32_t id, NurbsCurve* outer, std::int32_t winding)
    : FSur(owner) {
  InitFromCurve(owner, id, outer, winding);
}

CurSurface::~CurSurface() {
  // The cache holds the loop list by address: it goes first.
  cache.Clear();
  loops.Clear();
}

// First step of the Init methods, CopyFrom and Read. Dropping the caches together with the loops
// keeps a later region query from answering with the old boundary.
void CurSurface::DeleteLoops() {
  ClearCaches();
  loops.Clear();
}

void CurSurface::InitFromCurve(Nurbs* owner, std::int32_t elemId, NurbsCurve* outer,
                               std::int32_t w) {
  // The old loops go before the new one is added, so outer must not be a loop this face already
  // holds.
  DeleteLoops();
  nurbs = owner;
  id = elemId;
  winding = w;
  // A curve the list refuses is deleted here, so the caller gives up ownership whether or not the
  // add succeeds.
  if (outer != nullptr && !loops.Add(outer, 2)) delete outer;
  UpdateBox();
}

void CurSurface::InitFromLoops(Nurbs* owner, std::int32_t elemId,
                               Container<Container<Seg>>& loopSegs, std::int32_t w,
                               const Vec& refNormal) {
  DeleteLoops();
  nurbs = owner;
  id = elemId;
  // Stays -1 when WindingAbout finds no usable normal, for example when the island has no
  // segments.
  winding = -1;
  const std::int32_t n = loopSegs.GetCount();
  for (Container<Seg>* segs : loopSegs) {
    Container<Seg> none;
    // A null entry still gets a curve, built from an empty list, so that loop numbers keep
    // matching the positions in loopSegs.
    auto* curve = new NurbsCurve(owner, segs != nullptr ? *segs : none, true);
    if (!loops.Add(curve, n)) delete curve;
  }
  WindingAbout(w, refNormal);
  UpdateBox();
}

// Sets the winding to w when the face's normal lies less than 90 degrees from refNormal, and to
// the opposite value otherwise: 0 becomes 1, anything else becomes 0. With normals (0,0,1) and
// (0,0,-1) the cosine is -1, the angle is pi, and w = 1 ends as 0. Answers false, winding
// untouched, when no normal could be computed. The island may come out with another first segment.
bool CurSurface::WindingAbout(std::int32_t w, const Vec& refNormal) {
  // One attempt for each segment the island could start with; without an island there are none and
  // the answer is false.
  const std::int32_t tries =
      loops.GetCount() > 0 && loops[0] != nullptr ? loops[0]->segments.GetCount() : 0;
  for (std::int32_t i = 0; i < tries; ++i) {
    Vec normal{0, 0, 0};
    if (GetNormal(normal)) {
      const double len = Length(normal) * Length(refNormal);
      // A zero-length vector has no direction; the -1 makes it count as opposite and avoids
      // dividing by zero.
      double c = len != 0 ? Dot(normal, refNormal) / len : -1.0;
      // Rounding can put the cosine just past 1, where acos gives NaN. The comparison below would
      // then be false and flip the winding of a face that points the right way.
      c = c < -1 ? -1.0 : (c > 1 ? 1.0 : c);
      winding = std::acos(c) < 1.5707963267948966 ? w : (w == 0 ? 1 : 0);
      return true;
    }
    // The next attempt computes the normal from a different first segment. If all n attempts fail,
    // n single rotations have brought the island back to its original order.
    RotateStart(0);
  }
  return false;
}

// Builds a one-loop face from clones, so the chain stays the caller's; null segments are left out.
// The winding is flip as given, unless dir is supplied and a normal can be measured against it.
void CurSurface::InitFromSegments(Nurbs* owner, std::int32_t elemId, const Container<Seg>& chain,
                                  std::int32_t flip, const Vec* dir) {
  DeleteLoops();
  nurbs = owner;
  id = elemId;
  winding = flip;
  Container<Seg> copies;
  for (const Seg* s : chain) {
    Seg* c = s != nullptr ? s->Clone() : nullptr;
    if (c != nullptr && !copies.Add(c, chain.GetCount())) delete c;
  }
  auto* curve = new NurbsCurve(owner, copies, true);
  if (!loops.Add(curve, 1)) delete curve;
  // Where InitFromLoops would be left with -1, this face falls back to the winding that was asked
  // for.
  if (dir != nullptr && !WindingAbout(flip, *dir)) winding = flip;
  UpdateBox();
}

// --- making elements

Element* CurSurface::NumberPoints(NewPntCnt& counter) {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->NumberPoints(counter);
  return this;
}

// The box is copied, not recomputed, which holds because both callers also copy the loops it
// encloses. The owner is not copied: it belongs to the receiving face.
void CurSurface::CopyHeaderOf(const CurSurface& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  winding = other.winding;
}

// The planar cache is not carried over; the copy builds its own on its first region query. A null
// loop is skipped, which moves the later loops down by one.
Element* CurSurface::Clone(Nurbs* owner) const {
  auto* copy = new CurSurface(owner);
  copy->CopyHeaderOf(*this);
  for (const NurbsCurve* l : loops) {
    auto* c = l != nullptr ? static_cast<NurbsCurve*>(l->Clone(owner)) : nullptr;
    if (c != nullptr && !copy->loops.Add(c, loops.GetCount())) delete c;
  }
  return copy;
}

// Stricter than Clone: a null loop, or a loop that cannot be transformed, makes the whole result
// null, because a face lacking one of its loops would cover a different region.
Element* CurSurface::NewTransformed(Nurbs* owner, const Frame& frame, int mode) const {
  auto* copy = new CurSurface(owner);
  copy->winding = GetWinding();
  for (const NurbsCurve* l : loops) {
    Element* c = l != nullptr ? l->NewTransformed(owner, frame, mode) : nullptr;
    if (c == nullptr) {
      // Also releases the loops transformed so far, which the copy already holds.
      delete copy;
      return nullptr;
    }
    if (!copy->loops.Add(static_cast<NurbsCurve*>(c), loops.GetCount())) delete c;
  }
  copy->id = id;
  copy->matI = matI;
  copy->attr = attr;
  copy->srcI = srcI;
  // The source's box cannot be reused, since the frame may have moved or turned the loops.
  copy->UpdateBox();
  return copy;
}

void CurSurface::CopyFrom(const Element& other) {
  // The type test makes the cast below valid. The self test matters because DeleteLoops would
  // destroy the loops about to be copied.
  if (other.GetTypeId() != kTypeCurSurface || &other == this) return;
  const auto& o = static_cast<const CurSurface&>(other);
  DeleteLoops();
  CopyHeaderOf(o);
  for (const NurbsCurve* l : o.loops) {
    // Cloned into this face's own model, which can differ from the source's.
    auto* c = l != nullptr ? static_cast<NurbsCurve*>(l->Clone(nurbs)) : nullptr;
    if (c != nullptr && !loops.Add(c, o.loops.GetCount())) delete c;
  }
}

// --- bounds

void CurSurface::ResetBounds() {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->ResetBounds();
  Element::ResetBounds();
}

void CurSurface::Update() {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->Update();
  // Comes after the loops' own updates because it merges their boxes.
  UpdateBox();
}

void CurSurface::UpdateBox() {
  // Starts inside out, so the first loop box replaces every bound: x ranges 0 to 2 and 1 to 5
  // merge to 0 to 5. A face without a usable loop keeps min above max, although valid is set to 1.
  box.min = {DBL_MAX, DBL_MAX, DBL_MAX};
  box.max = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  box.valid = 1;
  for (const NurbsCurve* l : loops) {
    if (l == nullptr || l->segments.GetCount() == 0 || !l->box.IsValid()) continue;
    const Box3<double>& b = l->box;
    box.min = {b.min.x < box.min.x ? b.min.x : box.min.x, b.min.y < box.min.y ? b.min.y : box.min.y,
               b.min.z < box.min.z ? b.min.z : box.min.z};
    box.max = {b.max.x > box.max.x ? b.max.x : box.max.x, b.max.y > box.max.y ? b.max.y : box.max.y,
               b.max.z > box.max.z ? b.max.z : box.max.z};
  }
}

void CurSurface::RemapPoints(Remap& remap) {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->RemapPoints(remap);
}

Element::Ref* CurSurface::EditPointRef(const PntTopo& at) {
  NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr ? l->EditPointRef(at) : nullptr;
}

void CurSurface::LinkPoints() {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->LinkPoints();
}

bool CurSurface::LinkEdgeEnd(const EdgSide& end) {
  NurbsCurve* l = LoopAt(end.loopI);
  return l != nullptr && l->LinkEdgeEnd(end);
}

void CurSurface::Compact() {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->Compact();
}

void CurSurface::NormalizeParams() {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->NormalizeParams();
}

void CurSurface::NormalizeEdgeParams(const EdgTopo& edge) {
  if (NurbsCurve* l = LoopAt(edge.loopI)) l->NormalizeEdgeParams(edge);
}

// --- cursors

std::int32_t CurSurface::LoopWithSegments(std::int32_t l, int step) const {
  // Searches from l itself in the direction of step for a loop that has segments. A start outside
  // the list gives -1, so callers may pass one past either end.
  for (; l >= 0 && l < loops.GetCount(); l += step)
    if (loops[l] != nullptr && loops[l]->segments.GetCount() > 0) return l;
  return -1;
}

// Shared forward walk. The loop's own step is tried first; when it runs out, the cursor moves to
// point 0 of edge 0 in the next loop that has segments. With loops of 3, 0 and 4 segments, the end
// of loop 0 leads straight to loop 2. After the last loop the cursor is back at the very start and
// the answer is false, so a do-while over it visits each position once.
template <class Walk>
bool CurSurface::StepLoops(PntTopo& at, Walk walk) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  if (l != nullptr && walk(*l, at)) return true;
  // A negative loop number ends the walk; without the test, -1 + 1 would quietly enter loop 0.
  const std::int32_t next = at.loopI >= 0 ? LoopWithSegments(at.loopI + 1, 1) : -1;
  at.edgI = 0;
  at.pntI = 0;
  if (next < 0) {
    at.loopI = 0;
    return false;
  }
  at.loopI = next;
  return true;
}

bool CurSurface::NextPoint(PntTopo& at) const {
  return StepLoops(at, [](const NurbsCurve& l, PntTopo& c) { return l.NextPoint(c); });
}
// The face stores points only on its loops, so walking the boundary is walking all of them.
bool CurSurface::NextBoundaryPoint(PntTopo& at) const {
  return NextPoint(at);
}
bool CurSurface::NextBoundaryUniquePoint(PntTopo& at) const {
  return StepLoops(at,
                   [](const NurbsCurve& l, PntTopo& c) { return l.NextBoundaryUniquePoint(c); });
}
bool CurSurface::NextLoopPoint(PntTopo& at) const {
  return StepLoops(at, [](const NurbsCurve& l, PntTopo& c) { return l.NextLoopPoint(c); });
}
bool CurSurface::NextUniquePoint(PntTopo& at) const {
  return NextLoopPoint(at);
}
bool CurSurface::NextSurfacePoint(PntTopo& at) const {
  return NextLoopPoint(at);
}

namespace {

// A step within the cursor's edge, taken by its loop; a cursor off every
// loop goes back to point 0.
template <class Step>
bool StepInEdge(const NurbsCurve* loop, PntTopo& at, Step step) {
  if (loop != nullptr) return step(*loop, at);
  at.pntI = 0;
  return false;
}

}  // namespace

bool CurSurface::NextEdgeUniquePoint(PntTopo& at) const {
  return StepInEdge(LoopAt(at.loopI), at,
                    [](const NurbsCurve& l, PntTopo& c) { return l.NextEdgeUniquePoint(c); });
}
bool CurSurface::NextEdgePoint(PntTopo& at) const {
  return StepInEdge(LoopAt(at.loopI), at,
                    [](const NurbsCurve& l, PntTopo& c) { return l.NextEdgePoint(c); });
}
bool CurSurface::PrevEdgePoint(PntTopo& at) const {
  return StepInEdge(LoopAt(at.loopI), at,
                    [](const NurbsCurve& l, PntTopo& c) { return l.PrevEdgePoint(c); });
}

// Backward counterpart of the loop walk: leaving a loop at its front lands on the last point of
// the last segment of the previous loop with segments. From the first such loop the cursor wraps
// to the end of the last one and the answer is false, so the next backward pass can start from
// there.
bool CurSurface::PrevBoundaryPoint(PntTopo& at) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  if (l != nullptr && l->segments.GetCount() > 0 && l->PrevBoundaryPoint(at)) return true;
  std::int32_t prev = LoopWithSegments(at.loopI - 1 < loops.GetCount() ? at.loopI - 1 : -1, -1);
  const bool more = prev >= 0;
  if (!more) prev = LoopWithSegments(loops.GetCount() - 1, -1);
  if (prev < 0) {
    at.loopI = at.edgI = at.pntI = 0;
    return false;
  }
  const Container<Seg>& segs = loops[prev]->segments;
  const Seg* last = segs[segs.GetCount() - 1];
  at.loopI = prev;
  at.edgI = segs.GetCount() - 1;
  // A null or pointless segment has no last point, and the cursor falls back to 0 rather than -1.
  at.pntI = last != nullptr && last->GetPointCount() > 0 ? last->GetPointCount() - 1 : 0;
  return more;
}

// Visits the edges of all loops in order. With loops of 3 and 2 edges, (0,2) is followed by (1,0),
// then (1,1), then (0,0) with the answer false.
bool CurSurface::NextEdge(EdgTopo& edge) const {
  const NurbsCurve* l = LoopAt(edge.loopI);
  if (l != nullptr && edge.edgI >= 0 && edge.edgI + 1 < l->segments.GetCount())
    return ++edge.edgI, true;
  const std::int32_t next = edge.loopI >= 0 ? LoopWithSegments(edge.loopI + 1, 1) : -1;
  edge.edgI = 0;
  edge.loopI = next < 0 ? 0 : next;
  return next >= 0;
}

bool CurSurface::PrevEdge(EdgTopo& edge) const {
  const NurbsCurve* l = LoopAt(edge.loopI);
  // An edge number equal to the count is accepted, so a cursor one past the end steps onto the
  // last edge: 4 becomes 3 in a loop of 4.
  if (l != nullptr && edge.edgI > 0 && edge.edgI <= l->segments.GetCount())
    return --edge.edgI, true;
  std::int32_t prev = LoopWithSegments(edge.loopI - 1 < loops.GetCount() ? edge.loopI - 1 : -1, -1);
  const bool more = prev >= 0;
  if (!more) prev = LoopWithSegments(loops.GetCount() - 1, -1);
  if (prev < 0) {
    edge.loopI = edge.edgI = 0;
    return false;
  }
  edge.loopI = prev;
  edge.edgI = loops[prev]->segments.GetCount() - 1;
  return more;
}

// Stays within one loop: past the last edge it wraps to edge 0 and answers false. PrevLoopEdge
// does the same the other way, wrapping to the last edge.
bool CurSurface::NextLoopEdge(EdgTopo& edge) const {
  const std::int32_t n = EdgeCount(edge.loopI);
  if (edge.edgI >= 0 && edge.edgI + 1 < n) return ++edge.edgI, true;
  edge.edgI = 0;
  return false;
}

bool CurSurface::PrevLoopEdge(EdgTopo& edge) const {
  const std::int32_t n = EdgeCount(edge.loopI);
  if (edge.edgI > 0 && edge.edgI <= n) return --edge.edgI, true;
  edge.edgI = n > 0 ? n - 1 : 0;
  return false;
}

// --- evaluation

std::int32_t CurSurface::PointCount() const {
  // Summed in 64 bits so that the total cannot overflow on the way; the answer then stops at
  // INT32_MAX.
  std::int64_t n = 0;
  for (const NurbsCurve* l : loops)
    if (l != nullptr) n += l->PointCount();
  return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

void CurSurface::GetPointPos(Vec& out, const PntTopo& at) const {
  if (const NurbsCurve* l = LoopAt(at.loopI)) l->GetPointPos(out, at);
}

Element::Seg* CurSurface::NewEdgeSeg(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr ? s->Clone() : nullptr;
}

// The caller owns the copy. Stored segments run in the direction of the face's winding, so asking
// for the other side turns the copy round; the face's own segment is untouched.
Element::Seg* CurSurface::NewEdgeSegDir(const EdgSide& edge) const {
  Seg* s = NewEdgeSeg(edge);
  if (s != nullptr && edge.side != winding) s->Reverse();
  return s;
}

Element::Seg* CurSurface::NewPickedEdgeSeg(const GeomPick& pick) const {
  return NewEdgeSeg(EdgTopo{-1, pick.GetLoopIndex(), pick.GetEdgeIndex()});
}

double CurSurface::PointParam(const PntTopo& at) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr ? l->PointParam(at) : 0.0;
}

// Both outputs keep their old values when the edge does not exist, so callers should set them
// first.
void CurSurface::EdgeParamRange(const EdgTopo& edge, double& start, double& end) const {
  if (const Seg* s = GetEdgeSeg(edge)) {
    start = s->StartParam();
    end = s->EndParam();
  }
}

bool CurSurface::EvalEdgeDir(Vec& point, Vec& tangent, const EdgSide& edge, double t) const {
  const Seg* s = GetEdgeSeg(edge);
  if (s == nullptr) return false;
  const bool own = edge.side == winding;
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  // Walking the edge from the other side mirrors the parameter within its range, and the tangent
  // is negated below. On a range of 2 to 5, t = 3 is evaluated at 5 - (3 - 2) = 4.
  s->PointTangentAt(pv, own ? t : s->EndParam() - (t - s->StartParam()));
  point = pv.p;
  tangent = own ? pv.v : -pv.v;
  return true;
}

void CurSurface::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const {
  if (const NurbsCurve* l = LoopAt(edge.loopI)) l->EdgeFrameAt(point, dir, edge, code);
}

// The point is the curve evaluated at the control point's parameter, not the stored control point
// itself. Both outputs stay as they were when the answer is false.
bool CurSurface::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  if (l == nullptr || l->GetEdgeSegAt(at) == nullptr) return false;
  const Seg* s = l->GetEdgeSegAt(at);
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s->PointTangentAt(pv, l->PointParam(at));
  point = pv.p;
  tangent = pv.v;
  return true;
}

// Extends the base class's result to whole loops: once the edges left in a loop can no longer
// enclose an area, all its edges are flagged. A triangle of straight edges with one edge collapsed
// keeps two edges running over each other, so all three are marked. An empty array means that
// nothing has collapsed.
bool CurSurface::FindCollapsedEdges(Flags& perEdge) const {
  Element::FindCollapsedEdges(perEdge);
  std::int64_t total = 0;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) total += EdgeCount(l);
  // Such a total cannot be indexed with 32 bits, so only the base class's flags stand.
  if (total > INT32_MAX) return perEdge.GetCount() > 0;
  // The flags are one flat list over all loops: edge k of a loop is at offset + k. With loops of 4
  // and 3 edges, edge 2 of the second loop has index 6.
  std::int32_t offset = 0;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const std::int32_t n = EdgeCount(l);
    auto twoPoints = [&](std::int32_t k, bool exactly) {
      const std::int32_t c = EdgePointCount(EdgTopo{-1, l, k});
      return exactly ? c == 2 : c <= 2;
    };
    // A closed or periodic segment can bound an area alone; a single open one cannot.
    auto openSeg = [&](std::int32_t k) {
      const EdgTopo e{-1, l, k};
      return !IsEdgeClosed(e) && !IsEdgePeriodic(e);
    };
    bool whole = false;
    // No flags yet, so every edge of the loop still counts.
    if (perEdge.GetCount() == 0) {
      whole = n == 0 || (n == 1 && openSeg(0)) ||
              (n == 2 && twoPoints(0, false) && twoPoints(1, false));
    } else {
      // Counts the surviving edges and remembers the first in a and the latest in b; these are
      // read only when one or two survive, so overwriting b does no harm.
      std::int32_t left = 0, a = -1, b = -1;
      for (std::int32_t k = 0; k < n; ++k) {
        if (offset + k < perEdge.GetCount() && perEdge[offset + k] != 0) continue;
        ++left;
        (a < 0 ? a : b) = k;
      }
      whole = left == 0 || (left == 1 && openSeg(a)) ||
              (left == 2 && twoPoints(a, true) && twoPoints(b, true));
    }
    if (whole) {
      // The array is sized only when the first loop falls, and cleared because other loops'
      // entries must read as not collapsed. Later loops then take the branch that reads the flags.
      if (perEdge.GetCount() == 0) {
        if (!perEdge.SetCount(static_cast<std::int32_t>(total))) return false;
        for (std::uint8_t& f : perEdge) f = 0;
      }
      for (std::int32_t k = 0; k < n; ++k)
        if (offset + k < perEdge.GetCount()) perEdge[offset + k] = 1;
    }
    // Must advance for loops that were not marked too, or the next loop would read and write its
    // neighbour's flags.
    offset += n;
  }
  return perEdge.GetCount() > 0;
}

ElemRemapUv* CurSurface::NewRemapUv(std::int32_t mapCount) const {
  return new FlatRemapUv(*this, mapCount);
}

// --- picking

GeomPick* CurSurface::NewPick(std::int32_t elemI) const {
  return new ESurPick(elemI, -1, -1, -1, DBL_MAX);
}

GeomPick* CurSurface::NewEdgePick(const EdgTopo& edge) const {
  return new ESurPick(edge.elemI, edge.loopI, edge.edgI, -1, DBL_MAX);
}

// Appends hits to picks and answers the range it added. Control points come first, then edges, and
// the interior only when neither gave a hit, so the boundary wins over the surface behind it. A
// null kinds asks for nothing, and a face without a normal gives no picks of any kind.
Interval CurSurface::Pick(Container<EventPick>& picks, const Event<double>& event,
                          std::uint32_t* kinds, std::int32_t elemI, double radius) const {
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  Vec n{0, 0, 0};
  if (!GetNormal(n)) return Interval{first, 0};
  auto add = [&](GeomPick* g, std::int32_t flag, const Vec& p) {
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, &n);
    // A pick the list refuses still belongs to this method.
    if (!picks.Append(pick)) delete pick;
  };
  if ((asked & kPickSurPoint) != 0) {
    PntTopo at;
    do {
      const Ref* r = GetPointRef(at);
      // In a do-while, continue goes on to the condition, so the cursor still advances past a
      // missing reference.
      if (r == nullptr) continue;
      const Vec p = r->Pos();
      Vec2<double> s{0, 0};
      ProjectToScreen(event, s, p);
      if (CheckPickRadius(event, p, s, radius))
        add(new ESurPick(elemI, at.loopI, at.edgI, at.pntI, DBL_MAX), kPickSurPoint, p);
    } while (NextLoopPoint(at));
  }
  if ((asked & kPickSurEdge) != 0) {
    // Each loop's own edge search, its hits renamed as the face's.
    Container<EventPick> found;
    for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
      if (loops[l] == nullptr) continue;
      // Set afresh for every loop because the mask is handed over by a writable pointer.
      std::uint32_t curveEdges = kPickCurEdge;
      // Without this, the previous loop's hits would be added again under this loop's number.
      found.Clear();

      loops[l]->Pick(found, event, &curveEdges, elemI, radius);
      for (const EventPick* e : found) {
        const GeomPick* g = e != nullptr ? e->GetGeomPick() : nullptr;
        if (g == nullptr) continue;
        add(new ESurPick(elemI, l, g->GetEdgeIndex(), -1, g->GetParam()), kPickSurEdge, e->pos);
      }
    }
  }
  const std::int32_t view = event.viewType;
  // The interior is tried only in view types 6 and 7.
  if ((asked & kPickSurface) == 0 || picks.GetCount() > first || (view != 6 && view != 7))
    return Interval{first, picks.GetCount() - first};
  Frame plane;
  const BRay3<double> ray = event.GetPickRay();
  if (!Surface::GetPlane(*this, plane)) return Interval{first, 0};
  const double nd = Dot(plane.zAxis, ray.direction);
  // The ray runs along the plane, so there is no single crossing and the division below would blow
  // up.
  if (nd >= -1e-10 && nd <= 1e-10) return Interval{first, 0};
  // Crossing of the ray with the plane. For the plane z = 0 and a ray from (1,2,10) along
  // (0,0,-1), nd is -1, the parameter is -10 / -1 = 10, and the hit is (1,2,0).
  const Vec hit = ray.origin + ray.direction * (Dot(plane.zAxis, plane.origin - ray.origin) / nd);
  SurFootPnt foot;
  // A miss may write nothing but the kind, so the record must start from a known state.
  foot.Reset();
  ClosestPoint(foot, hit, radius);
  Vec2<double> s{0, 0};
  ProjectToScreen(event, s, hit);
  // Kind 0 alone means inside. A foot on the boundary within the radius has kind 2 and gives no
  // surface pick.
  if (foot.kind == 0 && CheckPickRadius(event, hit, s, radius))
    add(new FSurPick(elemI, -1, -1, -1, DBL_MAX, hit), kPickSurface, hit);
  return Interval{first, picks.GetCount() - first};
}

// --- questions

bool CurSurface::IsSharedEndPoint(const PntTopo& at) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr && l->IsSharedEndPoint(at);
}
bool CurSurface::IsEdgePeriodic(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr && s->IsPeriodic();
}
bool CurSurface::IsEdgeClosed(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr && (s->IsClosed() || s->IsPeriodic());
}
bool CurSurface::IsEdgeCurved(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr && !s->IsLine();
}

// Loops are compared pair by pair in stored order, so the same holes listed in a different order
// make the faces unequal. The material index counts; the winding, id and attributes do not.
bool CurSurface::IsEqual(const Element& other) const {
  if (other.GetTypeId() != kTypeCurSurface || matI != other.matI) return false;
  const auto& o = static_cast<const CurSurface&>(other);
  if (loops.GetCount() != o.loops.GetCount()) return false;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const NurbsCurve* a = loops[l];
    const NurbsCurve* b = o.loops[l];
    // Two null loops match; a null loop against a real one does not.
    if (a == nullptr || b == nullptr ? a != b : !a->IsEqual(*b)) return false;
  }
  return true;
}

// One null loop is enough to answer false, while a face without loops counts as linked.
bool CurSurface::IsLinked() const {
  for (const NurbsCurve* l : loops)
    if (l == nullptr || !l->IsLinked()) return false;
  return true;
}

// --- stream body

bool CurSurface::Read(MemReader& reader, double version) {
  // Reads in the order Write uses: base part, winding, loop count, then a type id and body for
  // each loop. On failure the loops read so far stay in the face and the box is not rebuilt, so a
  // false answer means the face must not be used.
  if (!Element::Read(reader, version)) return false;
  std::int32_t storedWinding = -1;
  // Faces carry their winding from the same version as the island.
  if (version >= kIslandWindingSinceVersion && !reader.Read(&storedWinding, 4)) return false;
  // Data older than the winding field leaves -1 here.
  winding = storedWinding;
  DeleteLoops();
  std::int32_t n = 0;
  if (!reader.Read(&n, 4)) return false;
  // A count the rest cannot hold is refused before anything is reserved.
  if (n < 0 || static_cast<std::uint64_t>(n) * kMinLoopBytes > reader.Remaining()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t type = 0;
    if (!reader.Read(&type, 4) || type != kLoopTypeId) return false;
    auto* loop = new NurbsCurve(nurbs);
    if (!loop->Read(reader, version) || !loops.Add(loop, n)) {
      // The loop is not in the list on either failure, so it has to be freed here.
      delete loop;
      return false;
    }
  }
  UpdateBox();
  return true;
}

bool CurSurface::Write(MemWriter& writer) const {
  if (!Element::Write(writer) || !writer.Write(&winding, 4)) return false;
  const std::int32_t n = loops.GetCount();
  if (!writer.Write(&n, 4)) return false;
  for (const NurbsCurve* l : loops) {
    // A null loop stops the write, since the count already written promises a body for it.
    if (l == nullptr || !writer.Write(&kLoopTypeId, 4) || !l->Write(writer)) return false;
  }
  return true;
}

// --- drawing

void CurSurface::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  for (const NurbsCurve* l : loops)
    if (l != nullptr) l->Draw(vpt, colour, transform);
}

void CurSurface::DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const {
  for (const NurbsCurve* l : loops)
    if (l != nullptr) l->DrawIsoPoints(vpt, colour, size, transform);
}

void CurSurface::DrawHull(Viewport& vpt, int colour, int size) const {
  for (const NurbsCurve* l : loops)
    if (l != nullptr) l->DrawHull(vpt, colour, size);
}

void CurSurface::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                          const Frame* transform) const {
  if (const Seg* s = GetEdgeSeg(edge)) s->Draw(vpt, colour, label, transform);
}

void CurSurface::DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const {
  if (const NurbsCurve* l = LoopAt(edge.loopI)) l->DrawEdgeHull(vpt, edge, colour);
}

namespace {

// Point and in-plane perpendicular of the edge at t, on the winding's inner
// side; false for a winding other than 0 and 1.
bool InPlaneFrame(const Seg& s, double t, const Vec& normal, std::int32_t winding, Vec& point,
                  Vec& across) {
  if (winding != 0 && winding != 1) return false;
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s.PointTangentAt(pv, t);
  point = pv.p;
  // With normal (0,0,1) and tangent (1,0,0), winding 1 gives (0,-1,0) and winding 0 gives (0,1,0).
  across = Unit(winding == 1 ? Cross(pv.v, normal) : Cross(normal, pv.v));
  return true;
}

Vec Through(const CSys<double>* frame, const Vec& p) {
  return frame != nullptr ? frame->ToGlobal(p) : p;
}

}  // namespace

void CurSurface::DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                                std::int32_t count, double length, int colour) const {
  Vec n{0, 0, 0};
  const Seg* s = GetEdgeSeg(EdgTopo{-1, at.loop, at.edge});
  if (s == nullptr || !GetNormal(n)) return;
  double t = at.knot;
  // A knot index of 0 or more takes precedence over the parameter stored in the record.
  if (at.knotIndex >= 0) {
    const BKnot<double>* k = s->GetKnots();
    if (k == nullptr || at.knotIndex >= k->GetCount()) return;
    t = (*k)[at.knotIndex];
  }
  Vec p{0, 0, 0}, across{0, 0, 0};
  if (!InPlaneFrame(*s, t, n, winding, p, across)) return;
  // Lengths are in pixels and scaled here, so the tick keeps its size on screen. With a pixel size
  // of 0.5, a length of 10 draws 5 model units, and the label sits 10 units from the edge.
  const double pixel = vpt.GetPixelSize();
  vpt.DrawLine3D(p, p + across * (pixel * length), colour);
  DrawCountLabel(vpt, p + across * (20 * pixel), text, count, colour, t);
}

void CurSurface::DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                               const Frame* transform) const {
  Vec n{0, 0, 0};
  const Seg* s = GetEdgeSeg(edge);
  if (s == nullptr || s->IsLine() || !HasWinding() || !GetNormal(n)) return;
  const BKnot<double>* k = s->GetKnots();
  if (k == nullptr) return;
  const double pixel = vpt.GetPixelSize();
  // Limits the marks to the curve's own domain, as the outer knots on each side lie at or beyond
  // its ends. A cubic with 4 points has 8 knots, so only indices 3 and 4 are drawn.
  for (int j = k->degree; j <= k->GetCount() - k->degree - 1; ++j) {
    Vec p{0, 0, 0}, across{0, 0, 0};
    if (!InPlaneFrame(*s, (*k)[j], n, winding, p, across)) return;
    vpt.DrawLine3D(Through(transform, p), Through(transform, p + across * (pixel * size)), colour);
  }
}

void CurSurface::DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                                    const Frame* transform) const {
  Vec n{0, 0, 0};
  const Seg* s = GetEdgeSeg(edge);
  if (s == nullptr || s->IsLine() || !HasWinding() || !GetNormal(n)) return;
  const BKnot<double>* k = s->GetKnots();
  if (k == nullptr) return;
  const int p = k->degree, m = k->GetCount();
  const bool periodic = s->IsPeriodic();
  const double pixel = vpt.GetPixelSize();
  for (int j = p; j <= m - p - 1; ++j) {
    const double t = (*k)[j];
    // Equal knots share one label, which carries their number.
    if (j > p && t == (*k)[j - 1]) continue;
    // On a periodic edge the last domain knot is the same place as the first, and its label would
    // cover that one.
    if (periodic && j == m - p - 1) continue;
    // The multiplicity is counted over the whole vector, not just the domain. For degree 2 and
    // knots 0 0 0 1 1 2 2 2, the labels at 0, 1 and 2 show 3, 2 and 3, although the scan itself
    // covers only indices 2 to 5.
    int lo = j, hi = j;
    while (lo > 0 && (*k)[lo - 1] == t) --lo;
    while (hi + 1 < m && (*k)[hi + 1] == t) ++hi;
    Vec q{0, 0, 0}, across{0, 0, 0};
    if (!InPlaneFrame(*s, t, n, winding, q, across)) return;
    DrawCountLabel(vpt, Through(transform, q + across * (pixel * offset)),
                   static_cast<const char*>(nullptr), hi - lo + 1, colour, t);
  }
}

// --- references and edges

std::int32_t CurSurface::GetPointIndex(const PntTopo& at) const {
  const Ref* r = GetPointRef(at);
  return r != nullptr ? r->index : -1;
}
const Element::Ref* CurSurface::GetPointRef(const PntTopo& at) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr ? l->GetPointRef(at) : nullptr;
}
Element::Ref* CurSurface::GetPointRefMut(const PntTopo& at) {
  NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr ? l->GetPointRefMut(at) : nullptr;
}
PRefPair<const Element::Ref> CurSurface::GetPointRefs(const PntTopo& at) const {
  const NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr ? l->GetPointRefs(at) : PRefPair<const Ref>{nullptr, nullptr};
}
PRefPair<Element::Ref> CurSurface::GetPointRefsMut(const PntTopo& at) {
  NurbsCurve* l = LoopAt(at.loopI);
  return l != nullptr ? l->GetPointRefsMut(at) : PRefPair<Ref>{nullptr, nullptr};
}
std::int32_t CurSurface::EdgeCount(std::int32_t loopI) const {
  const NurbsCurve* l = LoopAt(loopI);
  return l != nullptr ? l->segments.GetCount() : 0;
}
std::int32_t CurSurface::EdgePointCount(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr ? s->GetPointCount() : 0;
}
std::int32_t CurSurface::EdgeUniquePointCount(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr ? s->GetUniquePointCount() : 0;
}
std::int32_t CurSurface::EdgeDegree(const EdgTopo& edge) const {
  const Seg* s = GetEdgeSeg(edge);
  return s != nullptr ? s->GetDegree() : 0;
}
const Element::Seg* CurSurface::GetEdgeSegAt(const PntTopo& at) const {
  return GetEdgeSeg(EdgTopo{at.elemI, at.loopI, at.edgI});
}
const Element::Seg* CurSurface::GetEdgeSeg(const EdgTopo& edge) const {
  const NurbsCurve* l = LoopAt(edge.loopI);
  return l != nullptr ? l->GetEdgeSeg(edge) : nullptr;
}
Element::Seg* CurSurface::GetEdgeSegMut(const EdgTopo& edge) {
  NurbsCurve* l = LoopAt(edge.loopI);
  return l != nullptr ? l->GetEdgeSegMut(edge) : nullptr;
}

// --- surface operations

void CurSurface::ClearCaches() {
  // Code that changes a loop in place must call this, as Reverse and RotateStart do; otherwise
  // region queries keep using the old planar copies.
  Surface::ClearCaches();
  cache.Clear();
}

namespace {

// Each thread has its own scratch, so two threads deleting points never write to the same flags.
SMBuff<DynamicArray<std::uint8_t>>& FlagScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  return *scratch;
}

}  // namespace

// Makes a new face without the flagged edges; this one is unchanged. The flags are the flat list
// over all loops that FindCollapsedEdges fills, and with none set the result is a plain clone.
// Holes that do not survive as one closed curve are dropped, but an island that does not makes the
// result null.
Element* CurSurface::DeletePoints(Nurbs* owner, const Flags& perEdge,
                                  const DynamicArray<std::int32_t>* pointMap) const {
  bool any = false;
  for (std::uint8_t f : perEdge) any = any || f != 0;
  if (!any) return Clone(owner);
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = FlagScratch().Take();
  DynamicArray<std::uint8_t>& slice = hold.Get()->buffer;
  CurSurface* made = nullptr;
  std::int32_t offset = 0;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const NurbsCurve* loop = loops[l];
    const std::int32_t n = EdgeCount(l);
    // Cuts this loop's part out of the flat list; edges beyond its end count as kept.
    slice.SetCount(0);
    for (std::int32_t k = 0; k < n; ++k)
      slice.Add(offset + k < perEdge.GetCount() ? perEdge[offset + k] : std::uint8_t{0}, n);
    offset += n;
    Container<BaseCurve>* pieces =
        loop != nullptr ? loop->DeleteSegments(owner, slice, pointMap) : nullptr;
    NurbsCurve* kept = nullptr;
    // Several pieces, or one open piece, can no longer bound a region.
    if (pieces != nullptr && pieces->GetCount() == 1 && (*pieces)[0] != nullptr &&
        (*pieces)[0]->IsClosed())
      kept = static_cast<NurbsCurve*>(pieces->Take(0));
    // Take has already moved the kept curve out of the list, so this frees only the rest.
    delete pieces;
    if (l == 0) {
      // The island must stay one closed curve.
      if (kept == nullptr) return nullptr;
      // Loop 0 either creates the face or ends the method, so the later rounds can rely on made
      // being set.
      made = new CurSurface(owner, id, kept, HasWinding() ? winding : -1);
    } else if (kept != nullptr && !made->loops.Add(kept, loops.GetCount())) {
      delete kept;
    }
  }
  if (made == nullptr) return nullptr;
  // The constructor's box covered the island alone, before the holes were added.
  made->UpdateBox();
  Vec n{0, 0, 0};
  if (GetNormal(n)) FSur::FaceToward(*made, n, true);
  return made;
}

namespace {

// A copy of the segment whose model points are marked as taken from the
// source.
Seg* SourceCopy(const Seg& s) {
  Seg* c = s.Clone();
  if (c == nullptr) return nullptr;
  for (int i = 0; i < c->GetPointCount(); ++i) {
    PRef<double>* r = c->GetPointRef(i);
    if (r != nullptr && r->index >= 0) r->kind = 0;
  }
  return c;
}

}  // namespace

// Builds one face whose edges are split as counts asks. Edges of the same group share their
// pieces: the first one reached is split and stores copies in the group's list, and later ones
// clone those copies instead of splitting again, so neighbouring faces meet at the same divisions.
Container<Element>* CurSurface::Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                       const EdgeGroups& groups, const DivCounts& counts) const {
  Container<Container<Seg>> lists;
  std::int32_t e = 0;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    auto* out = new Container<Seg>();
    if (!lists.Add(out, loops.GetCount())) {
      delete out;
      break;
    }
    const NurbsCurve* loop = loops[l];
    const std::int32_t n = EdgeCount(l);
    // e runs on across loops and also counts null segments, which keeps it in step with counts and
    // groups. After an island of 4 edges, the first edge of the hole is number 4.
    for (std::int32_t k = 0; k < n; ++k, ++e) {
      const Seg* s = loop->segments[k];
      if (s == nullptr) continue;
      const std::int32_t count = DivisionCount(counts, e);
      // Fewer than two parts means no split, so the edge is copied whole.
      if (count < 2) {
        Seg* c = SourceCopy(*s);
        if (c != nullptr && !out->Append(c)) delete c;
        continue;
      }
      const std::int32_t g = e < groups.GetCount() ? groups[e].group : -1;
      Container<Seg>* shared =
          g >= 0 && g < pieces.GetCount() && pieces[g] != nullptr ? pieces[g] : nullptr;
      const bool reversed = e < groups.GetCount() && groups[e].reversed != 0;
      if (shared != nullptr && shared->GetCount() > 0) {
        const std::int32_t m = shared->GetCount();
        for (std::int32_t j = 0; j < m; ++j) {
          // An edge running against its group takes the pieces from the last to the first, each
          // one turned round: A, B, C become C, B, A reversed, again a connected chain.
          const Seg* piece = (*shared)[reversed ? m - 1 - j : j];
          Seg* c = piece != nullptr ? piece->Clone() : nullptr;
          if (c == nullptr) continue;
          if (reversed) c->Reverse();
          if (!out->Append(c)) delete c;
        }
        continue;
      }
      // The list already holds the pieces of this loop's earlier edges; this marks where the new
      // ones begin.
      const std::int32_t before = out->GetCount();
      SplitByLength(*s, *out, counter, count, count);
      if (shared == nullptr) continue;
      // The group's pieces in its own direction: reversed copies, the last
      // piece's first.
      const std::int32_t made = out->GetCount() - before;
      for (std::int32_t j = 0; j < made; ++j) {
        const Seg* piece = (*out)[reversed ? out->GetCount() - 1 - j : before + j];
        Seg* c = piece != nullptr ? piece->Clone() : nullptr;
        if (c == nullptr) continue;
        if (reversed) c->Reverse();
        if (!shared->Add(c, made)) delete c;
      }
    }
  }
  Vec n{0, 0, 0};
  if (!GetNormal(n)) n = {0, 0, 0};
  auto* face = new CurSurface(owner);
  // The old normal serves as the reference, so the winding is settled against the side the source
  // face had.
  face->InitFromLoops(owner, id, lists, HasWinding() ? winding : -1, n);
  face->srcI = srcI;
  auto* result = new Container<Element>();
  result->Append(face);
  return result;
}

// Ties each segment's ends to its neighbours and then collects its free points into the table. In
// a closed chain of 4, segment 0 has (0 + 3) % 4 = 3 before it and 1 after it; in an open chain
// the two outer ends stay unlinked.
void CollectChainPoints(Points<double>& table, Container<Seg3<double>>& segs, bool closed) {
  const std::int32_t n = segs.GetCount();
  if (n == 1) {
    Seg* s = segs[0];
    if (s == nullptr) return;
    s->CollectFreePoints(table);
    // A lone closed segment meets itself, so its own end is linked to its own start; a periodic
    // one is left alone.
    if (closed && !s->IsPeriodic()) Seg::LinkEnds(*s, *s);
    return;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    Seg* s = segs[i];
    if (s == nullptr) continue;
    Seg* prev = closed || i > 0 ? segs[(i + n - 1) % n] : nullptr;
    Seg* next = closed || i < n - 1 ? segs[(i + 1) % n] : nullptr;
    // Both joints are linked before this segment's points are collected, so a shared joint is
    // already tied to the neighbour by then.
    if (prev != nullptr) Seg::LinkEnds(*prev, *s);
    if (next != nullptr) Seg::LinkEnds(*s, *next);
    s->CollectFreePoints(table);
  }
}

void CurSurface::CollectFreePoints(Points<double>& table) {
  for (NurbsCurve* l : loops)
    if (l != nullptr) CollectChainPoints(table, l->segments, true);
}

void CurSurface::Reverse() {
  for (NurbsCurve* l : loops)
    if (l != nullptr) l->ReverseInPlace();
  // The planar copies still run in the old direction. The winding is not changed here.
  ClearCaches();
}

// Moves the island's last segment to the front, so A B C D becomes D A B C; the argument is not
// used and holes are not touched. Edge numbers saved for the island name different segments
// afterwards. The answer is true even when there was nothing to rotate.
bool CurSurface::RotateStart(std::int32_t) {
  NurbsCurve* island = LoopAt(0);
  if (island != nullptr && island->segments.GetCount() > 1) {
    Container<Seg>& segs = island->segments;
    const std::int32_t n = segs.GetCount();
    Seg* last = segs[n - 1];
    // Runs from the top down so that each pointer is moved before its slot is overwritten. Only
    // pointers move; no segment is copied.
    for (std::int32_t i = n - 1; i > 0; --i) segs[i] = segs[i - 1];
    segs[0] = last;
  }
  // The cached planar lists follow the segment order and would report hits under the old edge
  // numbers.
  ClearCaches();
  return true;
}

// The ray starts at the island's first control point and heads for its second. If the direction
// comes out zero the answer is false, though point has been written by then.
bool CurSurface::GetStartRay(Vec& point, Vec& dir) const {
  dir = {0, 0, 0};
  const NurbsCurve* island = LoopAt(0);
  const Seg* s =
      island != nullptr && island->segments.GetCount() > 0 ? island->segments[0] : nullptr;
  if (s == nullptr || s->GetPointCount() < 2) return false;
  Vec p1{0, 0, 0};
  s->GetControlPoint(point, 0);
  s->GetControlPoint(p1, 1);
  dir = Unit(p1 - point);
  return !(dir == Vec{0, 0, 0});
}

// Two control points make a straight segment, so every segment must have exactly two. A null
// segment answers false; a face without loops answers true.
bool CurSurface::IsLinear() const {
  for (const NurbsCurve* l : loops) {
    if (l == nullptr) continue;
    for (const Seg* s : l->segments)
      if (s == nullptr || s->GetPointCount() != 2) return false;
  }
  return true;
}

// Taken from the island alone; holes have no influence on it.
bool CurSurface::GetNormal(Vec& out) const {
  const NurbsCurve* island = LoopAt(0);
  double length = 0;
  return island != nullptr && island->GetPlaneNormal(out, length);
}

// The region queries below all go through here, so the plane and the planar copies are built once
// and reused until ClearCaches or DeleteLoops drops them.
const CSur2dCache& CurSurface::Cache() const {
  if (cache.Get() == nullptr) {
    Frame plane;
    Surface::GetPlane(*this, plane);
    cache.Set(new CSur2dCache(loops, plane));
  }
  return *cache.Get();
}

std::int32_t CurSurface::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  return Cache().GetEdgeEnd(out, edge, end);
}

bool CurSurface::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  Cache().EdgeParamPoint(out, edge, t);
  // A reset record is recognised by DBL_MAX in uv.x, which here means that the edge is not on this
  // face.
  return out.uv.x != DBL_MAX;
}

bool CurSurface::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  return ClosestPointWatched(out, p, tol, nullptr);
}

bool CurSurface::ClosestPointWatched(SurFootPnt& out, const Vec& p, double tol,
                                     const IterDebugCtx* debug) const {
  Cache().ClosestPoint(out, p, tol, debug);
  // True means a foot was written, not that the point is inside: a foot outside the loops also
  // counts, with kind 1. Since other misses write only the kind, out should be reset beforehand,
  // or an old uv would read as a find.
  return out.uv.x != DBL_MAX;
}

bool CurSurface::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                              double tol) const {
  Cache().IntersectRay(out, rayParam, ray, tol);
  return out.uv.x != DBL_MAX;
}

void CurSurface::RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const {
  Cache().RandomPoint(out, offset, retry);
}
