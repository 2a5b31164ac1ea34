/*
 * Implements a face with N straight edges once for both corner counts, with the corner array as
 * its only geometry: edge i joins corner i to the corner after it. Picking and drawing work on the
 * corners directly, while closest point, ray and random point queries go through a plane cache
 * built on first use. Code that replaces or reorders corners has to clear that cache, and code
 * that moves them has to renew the box as well.
 */
#include "element/LinearFace.h"

#include <cfloat>
#include <cstdint>
#include <utility>

#include "base/BRay3.h"
#include "base/MemBlock.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/Quad2dCache.h"
#include "element/ScreenPick.h"
#include "element/SurFootPnt.h"
#include "element/Tri2dCache.h"
#include "geom/CSys.h"
#include "geom/EdgeRay.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/Remap.h"
#include "geom/SegChain.h"
#include "geom/Solvers.h"

namespace {

template <int N>
bool HoldsEdge(const EdgTopo& edge) {
  // Refuses the unset index -1 as well as N and above, so callers can index the corners without a
  // further check.
  return edge.edgI >= 0 && edge.edgI < N;
}

}  // namespace

// --- making elements

template <int N, class C>
Element* LinearFace<N, C>::NewCopy(Nurbs* owner) const {
  Element* copy = New(owner);
  // Sets nothing but the id on the new element; Clone is the one that carries the corners and
  // attributes over.
  copy->id = id;
  return copy;
}

template <int N, class C>
Element* LinearFace<N, C>::NumberPoints(NewPntCnt& counter) {
  for (PntPos<double>& c : pnt) {
    // Corners that already have an index keep it, so a second call numbers nothing twice.
    if (c.index == -1) NumberRef(c, counter);
  }
  return this;
}

template <int N, class C>
void LinearFace<N, C>::CopyDataOf(const LinearFace& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  pntCount = other.pntCount;
  for (int i = 0; i < N; ++i) pnt[i] = other.pnt[i];
  // The target may have built a cache from its former corners. Its owner is not among the copied
  // fields and stays as it was.
  ClearCaches();
}

template <int N, class C>
Element* LinearFace<N, C>::Clone(Nurbs* owner) const {
  auto* copy = static_cast<LinearFace*>(New(owner));
  copy->CopyDataOf(*this);
  return copy;
}

template <int N, class C>
Element* LinearFace<N, C>::NewTransformed(Nurbs* owner, const Frame& frame, int mode) const {
  auto* copy = static_cast<LinearFace*>(New(owner));
  copy->id = id;
  copy->matI = matI;
  copy->attr = attr;
  copy->srcI = srcI;
  for (int i = 0; i < N; ++i) copy->pnt[i].SetTransformed(pnt[i], frame, mode);
  // The box is computed from the transformed corners, not copied, because the source's box bounds
  // the old positions.
  copy->UpdateBox();
  return copy;
}

template <int N, class C>
void LinearFace<N, C>::CopyFrom(const Element& other) {
  // The type test is what makes the cast below valid; a different type leaves this face unchanged.
  if (other.GetTypeId() != GetTypeId()) return;
  CopyDataOf(static_cast<const LinearFace&>(other));
}

// --- bounds

template <int N, class C>
void LinearFace<N, C>::UpdateBox() {
  // Drops the old bounds; otherwise Add would go on widening them and the box could never shrink.
  box.valid = 0;
  for (const PntPos<double>& c : pnt) box.Add(c.pos);
}

template <int N, class C>
void LinearFace<N, C>::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  for (PntPos<double>& c : pnt) RemapPointRef(*remap.target, c, remap.pointMap, *remap.source, 3);
}

// --- cursors: the corners are the edges' first points

template <int N, class C>
bool LinearFace<N, C>::NextPoint(PntTopo& at) const {
  // For a triangle edgI goes 0, 1, 2 and then back to 0 with false. An index out of range also
  // restarts at 0 with false, so a loop that starts at 0 visits each corner once.
  if (at.edgI >= 0 && at.edgI < N - 1) return ++at.edgI, true;
  at.edgI = 0;
  return false;
}
template <int N, class C>
bool LinearFace<N, C>::NextLoopPoint(PntTopo& at) const {
  return NextPoint(at);
}
template <int N, class C>
bool LinearFace<N, C>::NextSurfacePoint(PntTopo& at) const {
  return NextPoint(at);
}

template <int N, class C>
bool LinearFace<N, C>::NextEdgeUniquePoint(PntTopo& at) const {
  return NextEdgePoint(at);
}
template <int N, class C>
bool LinearFace<N, C>::NextEdgePoint(PntTopo& at) const {
  // An edge has just its two ends: 0 steps to 1, and anything else rewinds to 0 and ends the walk.
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return false;
}
template <int N, class C>
bool LinearFace<N, C>::PrevEdgePoint(PntTopo& at) const {
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  return false;
}

template <int N, class C>
bool LinearFace<N, C>::NextBoundaryPoint(PntTopo& at) const {
  // Visits both ends of every edge, so each corner comes up twice. A triangle gives edge and point
  // (0,0), (0,1), (1,0), (1,1), (2,0), (2,1), then false with the cursor back at (0,0).
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return NextPoint(at);
}
template <int N, class C>
bool LinearFace<N, C>::NextBoundaryUniquePoint(PntTopo& at) const {
  return NextBoundaryPoint(at);
}
template <int N, class C>
bool LinearFace<N, C>::PrevBoundaryPoint(PntTopo& at) const {
  // The same walk backwards: from (0,0) it wraps to the end point of the last edge and returns
  // false.
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  if (at.edgI > 0 && at.edgI < N) return --at.edgI, true;
  at.edgI = N - 1;
  return false;
}

template <int N, class C>
bool LinearFace<N, C>::NextEdge(EdgTopo& edge) const {
  if (edge.edgI >= 0 && edge.edgI < N - 1) return ++edge.edgI, true;
  edge.edgI = 0;
  return false;
}

template <int N, class C>
bool LinearFace<N, C>::PrevEdge(EdgTopo& edge) const {
  if (edge.edgI > 0 && edge.edgI < N) return --edge.edgI, true;
  edge.edgI = N - 1;
  return false;
}

// --- evaluation

template <int N, class C>
void LinearFace<N, C>::GetPointPos(Vec& out, const PntTopo& at) const {
  // The sum is formed in 64 bits so that it cannot overflow before CornerOf maps it to a corner.
  // The end of a triangle's last edge asks for 2 + 1 = 3.
  out = pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].pos;
}

template <int N, class C>
Element::Seg* LinearFace<N, C>::NewEdgeSeg(const EdgTopo& edge) const {
  // Null for an edge the face does not have, so callers test the result before using it; a segment
  // returned is newly allocated.
  if (!HoldsEdge<N>(edge)) return nullptr;
  auto* seg = new LSeg3<double>();
  seg->InitLine(pnt[edge.edgI], pnt[CornerOf(edge.edgI + 1)]);
  return seg;
}

template <int N, class C>
Element::Seg* LinearFace<N, C>::NewEdgeSegDir(const EdgSide& edge) const {
  Seg* seg = NewEdgeSeg(edge);
  // Edges are stored in corner order; the segment is turned round when the side asked for differs
  // from the face's winding.
  if (seg != nullptr && edge.side != GetWinding()) seg->Reverse();
  return seg;
}

template <int N, class C>
Element::Seg* LinearFace<N, C>::NewPickedEdgeSeg(const GeomPick& pick) const {
  // A face pick answers edge index -1, which NewEdgeSeg turns into null.
  return NewEdgeSeg(EdgTopo{-1, 0, pick.GetEdgeIndex()});
}

template <int N, class C>
double LinearFace<N, C>::PointParam(const PntTopo& at) const {
  return at.pntI != 0 ? 1.0 : 0.0;
}

template <int N, class C>
void LinearFace<N, C>::EdgeParamRange(const EdgTopo&, double& start, double& end) const {
  start = 0;
  end = 1;
}

template <int N, class C>
void LinearFace<N, C>::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge,
                                   std::int32_t code) const {
  if (!HoldsEdge<N>(edge)) return;
  // point and dir are input as well as output: they form the ray handed to EdgeRay, and its result
  // is written back. For an edge out of range both keep their values.
  BRay3<double> ray{point, dir};
  const int kind = code;
  EdgeRay(ray, pnt[edge.edgI].pos, pnt[CornerOf(edge.edgI + 1)].pos, kind);
  point = ray.origin;
  dir = ray.direction;
}

template <int N, class C>
bool LinearFace<N, C>::FindCollapsedEdges(Flags& perEdge) const {
  for (std::int32_t e = 0; e < N; ++e) {
    if (!SamePoint(pnt[e], pnt[CornerOf(e + 1)])) continue;
    // The flags are allocated only at the first collapsed edge, so a face without one leaves the
    // array empty. The caller passes it in empty: entries already there are neither zeroed nor
    // ignored by the final answer. A quad whose corners 1 and 2 coincide yields 0, 1, 0, 0.
    if (perEdge.GetCount() == 0) {
      if (!perEdge.SetCount(N)) return false;
      for (std::uint8_t& f : perEdge) f = 0;
    }
    perEdge[e] = 1;
  }
  return perEdge.GetCount() > 0;
}

template <int N, class C>
void LinearFace<N, C>::GetCenter(Vec& out) const {
  // The mean of the corners, which for an uneven quad differs from the centre of its area.
  Vec sum = pnt[0].pos;
  for (int i = 1; i < N; ++i) sum = sum + pnt[i].pos;
  out = sum / static_cast<double>(N);
}

// --- picking

template <int N, class C>
std::uint32_t LinearFace<N, C>::FaceBits() const {
  return kPickPolygon;
}

template <int N, class C>
Interval LinearFace<N, C>::Pick(Container<EventPick>& picks, const Event<double>& event,
                                std::uint32_t* kinds, std::int32_t elemI, double radius) const {
  // The list may already hold hits of other elements; the result is the start and count of those
  // added here.
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  Vec n{0, 0, 0};
  // A face too degenerate for a normal gives no hits at all, not even on its corners, since every
  // pick made below is given the normal.
  if (!GetNormal(n)) return Interval{first, 0};
  Vec2<double> s[N];
  for (int i = 0; i < N; ++i) ProjectToScreen(event, s[i], pnt[i].pos);
  auto add = [&](GeomPick* g, std::int32_t flag, const Vec& p) {
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, &n);
    // The list takes the pick over when it accepts it; a refused one is still ours to delete.
    if (!picks.Append(pick)) delete pick;
  };
  if ((asked & kPickPolPoint) != 0) {
    for (std::int32_t i = 0; i < N; ++i)
      if (CheckPickRadius(event, pnt[i].pos, s[i], radius))
        add(new PolPick(elemI, 0, i, 0, DBL_MAX, {DBL_MAX, 0, 0}), kPickPolPoint, pnt[i].pos);
    // A corner hit hides the edges and the face.
    if (picks.GetCount() > first) return Interval{first, picks.GetCount() - first};
  }
  const BRay3<double> ray = event.GetPickRay();
  if ((asked & kPickPolEdge) != 0) {
    for (std::int32_t i = 0; i < N; ++i) {
      const Vec& a = pnt[i].pos;
      const Vec& b = pnt[CornerOf(i + 1)].pos;
      // A ray parallel to the edge tests its end.
      double u = SegLineParam(ray, a, b);
      // Clamping keeps the hit on the edge: 1.3 becomes 1 and tests corner b, -0.2 becomes 0 and
      // tests corner a.
      u = u == kUnset ? 1.0 : (u < 0 ? 0.0 : (u > 1 ? 1.0 : u));
      const Vec d = a + (b - a) * u;
      Vec2<double> sd{0, 0};
      ProjectToScreen(event, sd, d);
      if (CheckPickRadius(event, d, sd, radius))
        add(new PolPick(elemI, 0, i, -1, u, {DBL_MAX, 0, 0}), kPickPolEdge, d);
    }
  }
  // The face comes last and only when no edge was hit, though several edges may have been added
  // together.
  if ((asked & FaceBits()) == 0 || picks.GetCount() > first)
    return Interval{first, picks.GetCount() - first};
  const double nv = Dot(n, ray.direction);
  // The limit on nv guards the division below. Both signs pass, so the face can be picked from
  // behind.
  if (ScreenHolds(s, event.GetPlanePos()) && (nv > 1e-10 || nv < -1e-10)) {
    // Where the ray meets the plane through corner 0. With normal (0,0,1), the corner at height 2
    // and a ray going down from height 10, the parameter is (2 - 10) / -1 = 8.
    const Vec d = ray.origin + ray.direction * (Dot(n, pnt[0].pos - ray.origin) / nv);
    Vec2<double> sd{0, 0};
    ProjectToScreen(event, sd, d);
    if (CheckPickRadius(event, d, sd, radius))
      add(new PolPick(elemI, -1, -1, -1, DBL_MAX, d), kPickPolygon, d);
  }
  return Interval{first, picks.GetCount() - first};
}

template <int N, class C>
GeomPick* LinearFace<N, C>::NewPick(std::int32_t elemI) const {
  return new PolPick(elemI, -1, -1, -1, DBL_MAX, {DBL_MAX, 0, 0});
}

template <int N, class C>
GeomPick* LinearFace<N, C>::NewEdgePick(const EdgTopo& edge) const {
  // The edge point 0 makes the record answer as a corner hit, the edge's first point, when its
  // element, loop and edge are set.
  return new PolPick(edge.elemI, edge.loopI, edge.edgI, 0, DBL_MAX, {DBL_MAX, 0, 0});
}

// --- questions

template <int N, class C>
bool LinearFace<N, C>::IsEqual(const Element& other) const {
  // The id and attributes are left out of the comparison, but the material counts.
  if (other.GetTypeId() != GetTypeId() || matI != other.matI) return false;
  const auto& o = static_cast<const LinearFace&>(other);
  for (int i = 0; i < N; ++i) {
    const PntPos<double>& a = pnt[i];
    const PntPos<double>& b = o.pnt[i];
    // A corner without a table index never matches, so a face holding one is not even equal to
    // itself. Corners are compared in order: the same ones started elsewhere differ.
    if (a.kind != b.kind || a.index == -1 || a.index != b.index || a.uvFirst != b.uvFirst ||
        a.uvCount != b.uvCount || !(a.pos == b.pos))
      return false;
  }
  return true;
}

// --- stream body

template <int N, class C>
bool LinearFace<N, C>::Read(MemReader& reader, double version) {
  if (!Element::Read(reader, version)) return false;
  // Corners are read into a local array first, so a failure partway leaves the face's own corners
  // as they were.
  PntPos<double> read[N];
  for (PntPos<double>& r : read) {
    // A corner outside the model's tables is refused before any position is
    // fetched through it.
    if (!ReadModelRef(reader, r, nurbs)) return false;
    if (nurbs != nullptr) PositionFromTable(r, nurbs->points);
  }
  for (int i = 0; i < N; ++i) pnt[i] = read[i];
  pntCount = N;
  // Cache and box both depend on the corners, so they are renewed only after the new ones are in
  // place.
  ClearCaches();
  UpdateBox();
  return true;
}

template <int N, class C>
bool LinearFace<N, C>::Write(MemWriter& writer) const {
  if (!Element::Write(writer)) return false;
  // Twelve bytes per corner. Positions are not written; Read takes them from the owner's point
  // table.
  for (const PntPos<double>& c : pnt)
    if (!writer.Write(&c.index, 4) || !writer.Write(&c.uvFirst, 4) || !writer.Write(&c.uvCount, 4))
      return false;
  return true;
}

// --- drawing

template <int N, class C>
void LinearFace<N, C>::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  for (std::int32_t e = 0; e < N; ++e) DrawEdge(vpt, EdgTopo{-1, 0, e}, colour, nullptr, transform);
}

template <int N, class C>
void LinearFace<N, C>::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                                const Frame* transform) const {
  if (!HoldsEdge<N>(edge)) return;
  LSeg3<double> seg;
  seg.InitLine(pnt[edge.edgI], pnt[CornerOf(edge.edgI + 1)]);
  seg.Draw(vpt, colour, label, transform);
}

// --- references

template <int N, class C>
std::int32_t LinearFace<N, C>::GetPointIndex(const PntTopo& at) const {
  return pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].index;
}

template <int N, class C>
const Element::Ref* LinearFace<N, C>::GetPointRef(const PntTopo& at) const {
  return &pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)];
}

template <int N, class C>
Element::Ref* LinearFace<N, C>::GetPointRefMut(const PntTopo& at) {
  // Points into the face itself. Nothing is cleared here, so moving a corner through it calls for
  // ClearCaches and UpdateBox afterwards.
  return &pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)];
}

// --- surface operations

template <int N, class C>
void LinearFace<N, C>::ClearCaches() {
  Surface::ClearCaches();
  cache.Clear();
}

template <int N, class C>
void LinearFace<N, C>::CollectFreePoints(Points<double>& table) {
  for (PntPos<double>& c : pnt) CollectFreePoint(table, c, 3);
}

template <int N, class C>
void LinearFace<N, C>::Reverse() {
  // Corner 0 stays first: a triangle becomes 0, 2, 1 and a quad 0, 3, 2, 1. The box holds the same
  // points and needs no update.
  for (int i = 1; i < N - i; ++i) std::swap(pnt[i], pnt[N - i]);
  ClearCaches();
}

template <int N, class C>
bool LinearFace<N, C>::RotateStart(std::int32_t) {
  // Saved before the shift overwrites it. Each call moves the start by one corner, whatever the
  // argument: A, B, C, D becomes D, A, B, C.
  const PntPos<double> last = pnt[N - 1];
  for (int i = N - 1; i > 0; --i) pnt[i] = pnt[i - 1];
  pnt[0] = last;
  ClearCaches();
  return true;
}

template <int N, class C>
bool LinearFace<N, C>::GetStartRay(Vec& point, Vec& dir) const {
  point = pnt[0].pos;
  dir = Unit(pnt[1].pos - point);
  // Coinciding first corners have no direction; point and dir are written even then.
  return !(dir == Vec{0, 0, 0});
}

template <int N, class C>
bool LinearFace<N, C>::GetNormal(Vec& out) const {
  // Taken at corner 0 from its two neighbours. For a quad, corner 2 has no say, so a warped quad
  // gets the normal of that one corner.
  return NormalFrom3Points(out, pnt[0].pos, pnt[1].pos, pnt[N - 1].pos, 0.001);
}

template <int N, class C>
const C& LinearFace<N, C>::Cache() const {
  // Built on the first query and kept; the reference returned is good only until ClearCaches.
  if (cache.Get() == nullptr) cache.Set(NewCache(std::make_index_sequence<N>{}));
  return *cache.Get();
}

template <int N, class C>
std::int32_t LinearFace<N, C>::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge,
                                          std::int32_t end) const {
  Cache().GetEdgeEnd(out, edge, end);
  return out.kind;
}

template <int N, class C>
bool LinearFace<N, C>::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  Cache().EdgeParamPoint(out, edge, t);
  // Success is read from the record: a uv.x still at the largest double means no point was found.
  return out.uv.x != DBL_MAX;
}

template <int N, class C>
bool LinearFace<N, C>::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  Cache().ClosestPoint(out, p, tol);
  return out.uv.x != DBL_MAX;
}

template <int N, class C>
bool LinearFace<N, C>::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                                    double tol) const {
  Cache().IntersectRay(out, rayParam, ray, tol);
  return out.uv.x != DBL_MAX;
}

template <int N, class C>
void LinearFace<N, C>::RandomPoint(SurFootPnt& out, const Vec& offset, bool) const {
  // The retry flag is ignored; the cache is given only the offset.
  Cache().RandomPoint(out, offset);
}

// The member definitions live in this source file, so another corner count needs its own
// instantiation here to link.
template class LinearFace<3, Tri2dCache>;
template class LinearFace<4, Quad2dCache>;
