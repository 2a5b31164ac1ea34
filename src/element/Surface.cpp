/*
 * Gives a surface kind neutral answers for the operations it does not override, and does the
 * boundary work common to the kinds. Lookups by edge turn loop and edge into a running index and
 * read the edge segment list, which GetEdgeSegs fills whenever it finds it empty. After an edit
 * the list must be dropped through Update or ClearCaches, or the lookups keep answering from the
 * old segments. ShareDividedEdge ties the division points of neighbouring surfaces together by
 * passing pairs of references to JoinPointRefs, which takes new point numbers from the caller's
 * counter.
 */
#include "element/Surface.h"

#include <cassert>
#include <cstdint>

#include "base/BRay3.h"
#include "element/PolygonIsland.h"
#include "geom/CSys.h"
#include "geom/GeomRandomState.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"

Surface::~Surface() = default;

// --- element defaults

Element* Surface::NewWithoutPoints(Nurbs*, const Flags&) const {
  return nullptr;
}
Container<Element>* Surface::SplitAtPoints(Nurbs*, DynamicArray<std::int32_t>&,
                                           const Flags&) const {
  return nullptr;
}
void Surface::Update() {
  UpdateBox();
  ClearCaches();
}
bool Surface::LinkEdgeEnd(const EdgSide&) {
  return false;
}
void Surface::Compact() {}

namespace {

// The direction across the boundary, into the surface.
Element::Vec InwardOf(const Element::Vec& tangent, const Element::Vec& normal, int winding) {
  // For tangent (1, 0, 0) and normal (0, 0, 1), winding 1 gives (0, -1, 0) and any other winding
  // value gives (0, 1, 0).
  return winding == 1 ? Unit(Cross(tangent, normal)) : Unit(Cross(normal, tangent));
}

}  // namespace

// One normal, the one at the surface's centre, serves whichever edge is asked for. Without it the
// answer is false before any output has been written.
bool Surface::EdgeInwardDir(Vec& point, Vec& dir, Vec* normal, const EdgTopo& edge) const {
  Vec center{0, 0, 0}, n{0, 0, 0};
  if (!GetCenterNormal(center, n)) return false;
  if (normal != nullptr) *normal = n;
  Vec tangent{0, 0, 0};
  EdgeFrameAt(point, tangent, edge, 3);
  dir = InwardOf(tangent, n, GetWinding());
  return true;
}

// Unlike EdgeInwardDir this takes the normal at the reference itself. The position handed out is
// the one from PointTangent; PointNormal's goes to a local and is dropped. On false, dir and
// normal are untouched.
bool Surface::PointInwardDir(Vec& point, Vec& dir, Vec* normal, const PntTopo& at) const {
  Vec p{0, 0, 0}, n{0, 0, 0}, tangent{0, 0, 0};
  if (!PointNormal(p, n, at) || !PointTangent(point, tangent, at)) return false;
  if (normal != nullptr) *normal = n;
  dir = InwardOf(tangent, n, GetWinding());
  return true;
}

bool Surface::CheckPointRefs() const {
  if (!Element::CheckPointRefs()) return false;
  // A surface without loops skips the walk and is turned down by CheckLoops below.
  if (LoopCount() > 0) {
    EdgTopo edge{-1, 0, 0};
    do {
      // The walk starts on loop 0's first edge, which an empty loop lacks.
      if (edge.edgI < EdgeCount(edge.loopI) && IsEdgeCollapsed(edge)) return false;
    } while (NextEdge(edge));
  }
  return CheckLoops(*this);
}

// With loops of 4 and 3 edges, edge 2 of loop 1 has index 4 + 2 = 6. The sum runs in 64 bits, so
// one beyond the 32-bit range ends as -1 instead of wrapping.
std::int32_t Surface::RunningIndex(const EdgTopo& edge) const {
  const std::int32_t loops = LoopCount();
  if (edge.loopI < 0 || edge.loopI >= loops || edge.edgI < 0 || edge.edgI >= EdgeCount(edge.loopI))
    return -1;
  std::int64_t at = edge.edgI;
  for (std::int32_t l = 0; l < edge.loopI; ++l) at += EdgeCount(l);
  return at <= INT32_MAX ? static_cast<std::int32_t>(at) : -1;
}

const Element::Seg* Surface::GetEdgeSegAt(const PntTopo& at) const {
  return GetEdgeSeg(EdgTopo{at.elemI, at.loopI, at.edgI});
}

const Element::Seg* Surface::GetEdgeSeg(const EdgTopo& edge) const {
  const Container<Seg>& segs = GetEdgeSegs(*this);
  const std::int32_t i = RunningIndex(edge);
  return i >= 0 && i < segs.GetCount() ? segs[i] : nullptr;
}

Element::Seg* Surface::GetEdgeSegMut(const EdgTopo& edge) {
  // Called for its effect: it fills edgSegs, which is then read directly because the returned
  // reference is const.
  GetEdgeSegs(*this);
  const std::int32_t i = RunningIndex(edge);
  return i >= 0 && i < edgSegs.GetCount() ? edgSegs[i] : nullptr;
}

// --- surface operations

void Surface::ClearCaches() {
  // Segment pointers handed out by GetEdgeSeg and GetEdgeSegMut die here, so none may be kept
  // across an Update.
  edgSegs.Clear();
}

Container<Element>* Surface::Divide(Nurbs*, NewPntCnt&, PieceLists&, const EdgeGroups&,
                                    const DivCounts&) const {
  return nullptr;
}

bool Surface::RotateStart(std::int32_t) {
  return false;
}
Element* Surface::DeletePoints(Nurbs*, const Flags&, const DynamicArray<std::int32_t>*) const {
  return nullptr;
}
std::int32_t Surface::GetEdgeEnd(SurFootPnt&, const EdgTopo&, std::int32_t) const {
  return 0;
}
bool Surface::EdgeParamPoint(SurFootPnt&, const EdgTopo&, double) const {
  return false;
}
bool Surface::ClosestPoint(SurFootPnt&, const Vec&, double) const {
  return false;
}
bool Surface::ClosestPointWatched(SurFootPnt& out, const Vec& p, double tol,
                                  const IterDebugCtx*) const {
  return ClosestPoint(out, p, tol);
}
bool Surface::IntersectRay(SurFootPnt&, double&, const BRay3<double>&, double) const {
  return false;
}
void Surface::RandomPoint(SurFootPnt&, const Vec&, bool) const {}
void Surface::StepGridEdge(EdgTopo&) const {}
void Surface::GridSize(const EdgTopo&, std::int32_t& rows, std::int32_t& columns) const {
  rows = 0;
  columns = 0;
}
GridPntTopo Surface::GridPntTopoAt(const EdgTopo& edge, std::int32_t, std::int32_t) const {
  GridPntTopo at;
  at.elemI = edge.elemI;
  return at;
}
// Tells only whether the list is built at the moment; asking does not build it.
bool Surface::HasEdgeSegs() const {
  return edgSegs.GetCount() > 0;
}

// --- shared routines

const Container<Element::Seg>& Surface::GetEdgeSegs(const Surface& s) {
  // The list is mutable, so even a const surface builds it here, and no lock is taken. Empty
  // counts as not built.
  Container<Seg>& segs = s.edgSegs;
  if (segs.GetCount() > 0) return segs;
  std::int64_t total = 0;
  for (std::int32_t l = 0; l < s.LoopCount(); ++l) total += s.EdgeCount(l);
  if (total <= 0 || total > INT32_MAX) return segs;
  const std::int32_t step = static_cast<std::int32_t>(total);
  // An island's lines come in one block.
  if (s.GetTypeId() == kTypePolygonIsland) {
    PolygonIsland::FillEdgeSegs(static_cast<const PolygonIsland&>(s), segs, step);
    return segs;
  }
  // Inside a do loop, continue jumps to the NextEdge test, so a loop without edges is passed over
  // and the walk still advances.
  EdgTopo edge{-1, 0, 0};
  do {
    // Loops without edges add nothing; the list stays in running order.
    if (edge.edgI >= s.EdgeCount(edge.loopI)) continue;
    Seg* seg = s.NewEdgeSeg(edge);
    // A segment the list refuses still belongs to this function.
    if (seg != nullptr && !segs.Add(seg, step)) delete seg;
  } while (s.NextEdge(edge));
  return segs;
}

bool Surface::GetPlane(const Surface& s, Frame& out) {
  Vec n{0, 0, 0}, p{0, 0, 0}, d{0, 0, 0};
  if (s.GetNormal(n) && s.GetStartRay(p, d)) {
    // Both ways of finding the plane set Y to X cross Z: X (1, 0, 0) with Z (0, 0, 1) gives Y (0,
    // -1, 0).
    out = Frame(d, Unit(Cross(d, n)), n, p);
    return true;
  }
  // Through the points: the first one a loop walk reaches (loops without
  // points are passed over), the farthest from it, the farthest from their
  // chord.
  PntTopo at;
  if (s.GetPointRef(at) == nullptr && (!s.NextLoopPoint(at) || s.GetPointRef(at) == nullptr))
    return false;
  const Vec p0 = s.GetPointRef(at)->Pos();
  PntTopo next = at;
  // The moved cursor is not used again; the step only proves that a second point exists.
  if (!s.NextLoopPoint(next)) return false;
  // Walks the loop points from the default cursor and keeps the one with the largest value. The
  // test is strict, so the first of equals wins, and false means that no point had a distance
  // above zero.
  auto farthest = [&s](auto&& dist2, Vec& best) {
    double bestD = 0;
    PntTopo c;
    do {
      const Ref* r = s.GetPointRef(c);
      if (r == nullptr) continue;
      const Vec q = r->Pos();
      const double d2 = dist2(q);
      if (d2 > bestD) bestD = d2, best = q;
    } while (s.NextLoopPoint(c));
    return bestD > 0;
  };
  Vec p1 = p0, p2 = p0;
  if (!farthest([&p0](const Vec& q) { return Length2(q - p0); }, p1)) return false;
  const Vec chord = p1 - p0;
  const double len2 = Length2(chord);
  // The distance is to the chord as a segment, since t is held to 0..1. With p0 (0, 0, 0), p1 (4,
  // 0, 0) and q (2, 3, 0), t is 8 / 16 = 0.5 and the squared distance is 9.
  auto fromChord = [&](const Vec& q) {
    double t = len2 > 0 ? Dot(q - p0, chord) / len2 : 0.0;
    t = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
    return Length2(q - (p0 + chord * t));
  };
  // Fails when the points all lie on the chord and so span no plane.
  if (!farthest(fromChord, p2)) return false;
  const Vec x = Unit(p1 - p0);
  // With p2 at the q of the example above, Z is (0, 0, -1) and Y is (0, 1, 0): this order of the
  // product turns Y to p2's side of the chord.
  const Vec z = Unit(Cross(Unit(p2 - p0), x));
  out = Frame(x, Unit(Cross(x, z)), z, p0);
  return true;
}

bool Surface::CheckLoops(const Surface& s) {
  const std::int32_t loops = s.LoopCount();
  if (loops <= 0) return false;
  for (std::int32_t l = 0; l < loops; ++l) {
    const std::int32_t edges = s.EdgeCount(l);
    if (edges <= 0) return false;
    if (edges == 1 && !s.IsEdgeClosed(EdgTopo{-1, l, 0})) return false;
    // Two edges of degree 1 run back over each other and enclose no area; one edge of another
    // degree is enough to pass.
    if (edges == 2 && s.EdgeDegree(EdgTopo{-1, l, 0}) == 1 && s.EdgeDegree(EdgTopo{-1, l, 1}) == 1)
      return false;
  }
  return true;
}

// Separate statements keep r1 the earlier draw; as two arguments of one call their order would be
// unspecified.
void Surface::RandomPair(double& r1, double& r2) {
  r1 = GeomRandomState::Draw();
  r2 = GeomRandomState::Draw();
}

// --- joining and sharing

namespace {

// Both references at their midpoint under one new number.
void JoinFree(NewPntCnt& counter, PRef<double>& a, PRef<double>& b) {
  const Vec3<double> mid = (a.Pos() + b.Pos()) * 0.5;
  a.SetPos(mid);
  b.SetPos(mid);
  a.index = counter.Take();
  b.index = a.index;
  // The kind becomes 3 only with a number of zero or more; a negative one leaves both references
  // free.
  if (a.index >= 0) a.kind = b.kind = 3;
}

}  // namespace

bool JoinPointRefs(NewPntCnt& counter, PRef<double>& a, PRef<double>& b) {
  const bool aFree = a.index < 0, bFree = b.index < 0;
  // Kind and index together name a point, so equal indices of different kinds are not the same
  // point.
  if (!aFree && a.kind == b.kind && a.index == b.index) return false;
  if (aFree && bFree) {
    JoinFree(counter, a, b);
    return true;
  }
  // The free reference takes over the other one, and no new number is drawn.
  if (aFree || bFree) {
    PRef<double>& loose = aFree ? a : b;
    const PRef<double>& fixed = aFree ? b : a;
    if (fixed.kind != 0 && fixed.kind != 3) return false;
    loose.CopyFrom(fixed);
    return true;
  }
  if (a.kind != 3 || b.kind != 3) return false;
  // Cleared first, so that a negative number from the counter leaves both references free instead
  // of keeping the old kind. Numbers 5 and 8 both become 12 when the counter gives 12.
  a.kind = b.kind = -1;
  a.index = b.index = -1;
  JoinFree(counter, a, b);
  return true;
}

std::int32_t DivisionCount(const Surface::DivCounts& counts, std::int32_t edge) {
  if (edge < 0 || edge >= counts.GetCount() || counts[edge] < 1) return 1;
  // Counts are unsigned; without the cap a very large one would turn negative in the cast.
  return counts[edge] > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(counts[edge]);
}

bool ShareDividedEdge(PRef<double>* const* points, NewPntCnt& counter, Surface::PieceLists& pieces,
                      const Surface::EdgeGroups& groups, const Surface::DivCounts& counts,
                      std::int32_t edge) {
  if (edge < 0 || edge >= groups.GetCount()) return false;
  const std::int32_t g = groups[edge].group;
  if (g < 0 || g >= pieces.GetCount() || pieces[g] == nullptr) return false;
  const bool reversed = groups[edge].reversed != 0;
  const std::int32_t n = DivisionCount(counts, edge);
  Container<Element::Seg>& list = *pieces[g];
  if (list.GetCount() == 0) {
    // The first surface of the group: the pieces in the group's direction.
    for (std::int32_t j = 0; j < n; ++j) {
      // With n = 3 and a reversed edge, piece 0 runs from points[3] to points[2] and piece 2 from
      // points[1] to points[0].
      auto* piece = new LSeg3<double>();
      if (reversed)
        piece->InitLine(*points[n - j], *points[n - j - 1]);
      else
        piece->InitLine(*points[j], *points[j + 1]);
      if (!list.Add(piece, n)) delete piece;
    }
  }
  const std::int32_t count = list.GetCount();
  // A list of another length belongs to an edge divided otherwise: a caller
  // error; never join past either end.
  assert(count == n);
  const std::int32_t pairs = count < n ? count : n;
  for (std::int32_t j = 0; j < pairs; ++j) {
    // A reversed edge meets the pieces from the back: for count 3, j = 0 takes list[2], whose last
    // point is the one that belongs to points[0]. Hence the swapped ends below.
    Element::Seg* piece = list[reversed ? count - 1 - j : j];
    if (piece == nullptr) continue;
    const int last = piece->GetPointCount() - 1;
    PRef<double>* atStart = piece->GetPointRef(reversed ? last : 0);
    PRef<double>* atEnd = piece->GetPointRef(reversed ? 0 : last);
    if (atStart == nullptr || atEnd == nullptr) continue;
    // An inner division point is joined twice, to the end of piece j and then to the start of
    // piece j + 1, so a new number taken at the first join passes on to a free reference at the
    // second.
    JoinPointRefs(counter, *points[j], *atStart);
    JoinPointRefs(counter, *points[j + 1], *atEnd);
  }
  return true;
}
