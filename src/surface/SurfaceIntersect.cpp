/*
 * Cuts the edges of each of two surfaces against the other, gathers the new points in three shared
 * lists, and links them into pieces stored on both surfaces. IntersectSurfacesApprox runs the
 * cutting in both directions first, since the linking reads the finished lists and edge cuts. For
 * two flat surfaces, CollectFootPoints turns point numbers into feet, which are joined along a
 * common line or along the other surface's edges; where a type id above 5 takes part, the third
 * list goes to the curve tracer. HasPiece keeps the linkers from storing a point pair twice, and
 * AddPiece owns the storage of the pieces.
 */
#include "surface/SurfaceIntersect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "base/IdT.h"
#include "base/SMBuff.h"
#include "base/Sort.h"

namespace {

using V3 = Vec3<double>;
using Feet = DynamicArray<SurFootPnt>;

// Type ids 2 to 5 take the plane-only paths: straight segment cuts and the two planar linkers.
bool IsFlat(const Surface& s) {
  const std::int32_t t = s.GetTypeId();
  return t >= 2 && t <= 5;
}

// The position of n in the ascending list, or -1.
std::int32_t Find(const DynamicArray<std::int32_t>& list, std::int32_t n) {
  const std::int32_t* first = list.begin();
  const std::int32_t* at = std::lower_bound(first, list.end(), n);
  return at != list.end() && *at == n ? static_cast<std::int32_t>(at - first) : -1;
}

// The positions of an ascending list of point numbers, looked up by
// number through a table over the numbers' range where that is not much
// longer than the list, else by Find.
class ListSlots {
 public:
  // Both arrays are held by reference and must outlive this object. The table is used up to a last
  // number of 4n + 1024, so 10 points may carry numbers up to 1064; beyond that, or when it cannot
  // be sized, it is left empty, which sends At to the binary search.
  ListSlots(const DynamicArray<std::int32_t>& sorted, DynamicArray<std::int32_t>& table)
      : list(sorted), slots(table) {
    const std::int32_t n = list.GetCount();
    if (n == 0 || list[0] < 0 || list[n - 1] > 4 * std::int64_t{n} + 1024 ||
        !slots.SetCount(list[n - 1] + 1)) {
      slots.SetCount(0);
      return;
    }
    for (std::int32_t& x : slots) x = -1;
    // From the back, so that a repeated number keeps its first position.
    for (std::int32_t i = n - 1; i >= 0; --i) slots[list[i]] = i;
  }
  std::int32_t At(std::int32_t number) const {
    if (slots.GetCount() == 0) return Find(list, number);
    return number >= 0 && number < slots.GetCount() ? slots[number] : -1;
  }

 private:
  const DynamicArray<std::int32_t>& list;
  DynamicArray<std::int32_t>& slots;
};

struct FootSlotsTag;
struct LinkSlotsTag;

// A foot that names no point yet.
SurFootPnt FreshFoot() {
  SurFootPnt f;
  f.Reset();
  f.pntI = -1;
  return f;
}

// Boxes count as apart only when some axis has a gap wider than tol: with a ending at 1, b
// starting at 1.05 and tol 0.1, the pair is still cut.
bool Apart(const Box3<double>& a, const Box3<double>& b, double tol) {
  for (int i = 0; i < 3; ++i)
    if (a.min[i] - tol > b.max[i] || b.min[i] - tol > a.max[i]) return true;
  return false;
}

// The three new point lists of one intersection, kept per thread.
struct PointLists {
  void Clear() {
    for (auto& l : lists) l.Clear();
  }
  NewPntLists lists;
};

struct ListsTag;
struct FeetATag;
struct FeetBTag;
struct OrderTag;

// Every edge of from's surface cut against onto's surface.
void CutEdges(IntSurApprox<double>& q, NewPntCnt& counter, NewPntLists& lists, CutSurface& from,
              CutSurface& onto) {
  const Surface& s = *from.surface;
  const Surface& other = *onto.surface;
  const bool flat = IsFlat(other);
  if (s.LoopCount() <= 0) return;
  if (!from.edgeSegs.built) from.edgeSegs.Build(s);
  EdgTopo edge{-1, 0, 0};
  do {
    // In this do-while, continue still evaluates NextEdge, so an empty loop or a skipped edge
    // moves the walk on instead of repeating.
    if (edge.edgI >= s.EdgeCount(edge.loopI)) continue;
    const Seg3<double>* seg = from.edgeSegs.At(s, edge);
    if (seg == nullptr || Apart(seg->box, other.box, q.tol)) continue;
    SegCutEdg<double>* cuts = SurCurveCut::EdgeCuts(from, edge);
    if (cuts == nullptr) continue;
    // Only a segment of two points, hence straight, may use the plane cut; any other combination
    // needs the general one.
    if (flat && seg->GetPointCount() == 2)
      SurCurveCut::IntersectSeg(q, counter, lists, onto, *cuts);
    else
      SurCurveCut::Intersect(q, counter, lists, onto, *cuts, nullptr);
  } while (s.NextEdge(edge));
}

// Whether mid has a foot inside s.
bool Inside(const Surface& s, const V3& mid, double tol) {
  // Kind 0 is required, so a midpoint whose foot falls on the boundary does not count as inside.
  SurFootPnt f = FreshFoot();
  return s.ClosestPoint(f, mid, tol) && f.kind == 0;
}

bool OnBoundary(const SurFootPnt& f) {
  return f.kind != 0;
}

}  // namespace

void CutSurSeg::Init(CutSurSeg& s, const SurFootPnt& start, const SurFootPnt& end) {
  s.flag = 0;
  s.start = start;
  s.end = end;
  s.uv.Clear();
}

void CutSurSeg::InitWithCurve(CutSurSeg& s, const SurFootPnt& start, const SurFootPnt& end,
                              const DynamicArray<Bezier2>& path) {
  Init(s, start, end);
  s.uv.Assign(path);
}

bool CutSurface::HasPiece(const CutSurface& cut, std::int32_t i, std::int32_t j) {
  // Every piece came through AddPiece: its point pair is filed.
  if (cut.pieceKeys.GetCount() == cut.pieces.GetCount()) {
    const std::int64_t key = PiecePairKey(i, j);
    std::int32_t lo = 0, hi = cut.pieceKeys.GetCount() - 1;
    while (lo <= hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (cut.pieceKeys[mid] == key) return true;
      if (cut.pieceKeys[mid] < key)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    return false;
  }
  // Without a complete key list the pieces are scanned, accepting the pair in either direction.
  for (std::int32_t k = 0; k < cut.pieces.GetCount(); ++k) {
    const CutSurSeg* p = cut.pieces[k];
    if (p == nullptr) continue;
    const std::int32_t a = p->start.pntI, b = p->end.pntI;
    if ((a == i && b == j) || (a == j && b == i)) return true;
  }
  return false;
}

bool CutSurface::AddPiece(CutSurface& cut, const CutSurSeg& piece, std::int32_t step) {
  const std::int32_t blocks = cut.pieceBlocks.GetCount();
  // With no block yet, room and the used count are both 0, so the first piece also allocates.
  const std::int32_t room = blocks == 0 ? 0 : PieceBlockSize(blocks - 1);
  if (cut.pieceBlockUsed == room) {
    auto* block = static_cast<CutSurSeg*>(
        ::operator new(sizeof(CutSurSeg) * static_cast<std::size_t>(PieceBlockSize(blocks))));
    if (!cut.pieceBlocks.Add(block)) {
      ::operator delete(block);
      return false;
    }
    cut.pieceBlockUsed = 0;
  }
  // Built in place inside a block that is never moved, so the pointers kept in pieces stay valid
  // as more are added. The slot is counted only once the copy exists.
  CutSurSeg* copy =
      new (cut.pieceBlocks[cut.pieceBlocks.GetCount() - 1] + cut.pieceBlockUsed) CutSurSeg(piece);
  ++cut.pieceBlockUsed;
  if (cut.pieces.Add(copy, std::max(step, 1))) {
    if (cut.pieceKeys.GetCount() == cut.pieces.GetCount() - 1) {
      // Filed in order; a pair already there is filed again.
      const std::int64_t key = PiecePairKey(piece.start.pntI, piece.end.pntI);
      // Walks back past larger keys: 7 filed into 3, 7, 9 lands at position 2, behind its equal.
      std::int32_t at = cut.pieceKeys.GetCount();
      while (at > 0 && cut.pieceKeys[at - 1] > key) --at;
      // A failed insertion drops all keys; the counts then differ and HasPiece falls back to its
      // scan.
      if (!cut.pieceKeys.InsertAt(key, at)) cut.pieceKeys.Clear();
    }
    return true;
  }
  // The pointer could not be filed, so the copy is destroyed by hand and its slot given back.
  copy->~CutSurSeg();
  --cut.pieceBlockUsed;
  return false;
}

// Fills out in the order of list, so out[k] is the foot of point list[k]; the list must be
// ascending for the lookup. One point without a foot fails the whole call, and out may then be
// partly filled.
bool CutSurface::CollectFootPoints(const CutSurface& cut, Feet& out,
                                   const DynamicArray<std::int32_t>& list, double tol) {
  (void)tol;
  const std::int32_t n = list.GetCount();
  out.Clear();
  if (!out.SetCount(n)) return false;
  for (SurFootPnt& f : out) f = FreshFoot();
  if (n == 0) return true;
  if (cut.surface == nullptr) return false;
  auto slotHold = TakeScratch<FootSlotsTag, DynamicArray<std::int32_t>>();
  const ListSlots slots(list, slotHold->buffer);
  // Interior feet go in first; a cut on an edge that names the same point overwrites them below.
  for (const SurFootPnt& p : cut.interior) {
    if (p.pntKind != 3) continue;
    const std::int32_t at = slots.At(p.pntI);
    if (at >= 0) out[at] = p;
  }
  const Surface& s = *cut.surface;
  for (std::int32_t i = 0; i < cut.edgeCuts.GetCount(); ++i) {
    const Container<SegCutEdg<double>>* edges = cut.edgeCuts[i];
    if (edges == nullptr) continue;
    for (std::int32_t j = 0; j < edges->GetCount(); ++j) {
      const SegCutEdg<double>* e = (*edges)[j];
      if (e == nullptr) continue;
      for (const auto& c : e->cuts) {
        if (c.vertex.kind != 3) continue;
        const std::int32_t at = slots.At(c.vertex.index);
        if (at < 0) continue;
        SurFootPnt f = FreshFoot();
        // A foot that comes back as kind 2 is kept as it is; any other is pinned to this edge at
        // the cut's parameter.
        if (s.EdgeParamPoint(f, EdgTopo{-1, i, j}, c.param) && f.kind != 2)
          f.SetOnEdge(-1, i, j, c.param);
        f.pntKind = c.vertex.kind;
        f.pntI = c.vertex.index;
        out[at] = f;
      }
    }
  }
  // DBL_MAX in uv.x marks a foot that nothing has filled.
  for (const SurFootPnt& f : out)
    if (f.uv.x == DBL_MAX) return false;
  return true;
}

// Expects fa and fb to be parallel: entry k of each is the same crossing, seen from a and from b.
void CutSurface::LinkPlanarCrossings(CutSurface& a, CutSurface& b, const Feet& fa, const Feet& fb,
                                     double tol) {
  const std::int32_t n = fa.GetCount();
  if (n < 1 || fb.GetCount() != n || a.surface == nullptr || b.surface == nullptr) return;
  // The crossings lie on one line: order them along the principal axis of
  // their points in a's plane.
  double cu = 0, cv = 0;
  for (const SurFootPnt& f : fa) {
    cu += f.uv.x;
    cv += f.uv.y;
  }
  cu /= n;
  cv /= n;
  double suu = 0, suv = 0, svv = 0;
  for (const SurFootPnt& f : fa) {
    const double du = f.uv.x - cu, dv = f.uv.y - cv;
    suu += du * du;
    suv += du * dv;
    svv += dv * dv;
  }
  // Half this angle is the direction of greatest spread. For (0,0), (1,1), (2,2) all three sums
  // are 2, atan2(4, 0) is 90 degrees, and the axis lies at 45.
  const double angle = 0.5 * std::atan2(2 * suv, suu - svv);
  const double ca = std::cos(angle), sa = std::sin(angle);
  auto hold = TakeScratch<OrderTag, DynamicArray<IdT<double>>>();
  DynamicArray<IdT<double>>& order = hold->buffer;
  if (!order.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i)
    order[i] = {i, (fa[i].uv.x - cu) * ca + (fa[i].uv.y - cv) * sa};
  SortRange(order.GetItems(), 0, n - 1);
  // Only neighbours along the line are joined; a single crossing gives no piece.
  for (std::int32_t k = 0; k + 1 < n; ++k) {
    const std::int32_t d = order[k].id, f = order[k + 1].id;
    const bool rimA = OnBoundary(fa[d]) && OnBoundary(fa[f]);
    const bool rimB = OnBoundary(fb[d]) && OnBoundary(fb[f]);
    // Between two boundary points the line may run outside the surface, across a notch or a hole,
    // so the midpoint decides. A stretch with an interior end is accepted without this test.
    if (rimA || rimB) {
      const V3 mid = (fa[d].pos + fa[f].pos) / 2.0;
      if (rimA && !Inside(*a.surface, mid, tol)) continue;
      if (rimB && !Inside(*b.surface, mid, tol)) continue;
    }
    CutSurSeg piece;
    // Each surface is checked and served separately, with its own feet, as one may already hold
    // the pair.
    if (!HasPiece(a, fa[d].pntI, fa[f].pntI)) {
      CutSurSeg::Init(piece, fa[d], fa[f]);
      AddPiece(a, piece, n);
    }
    if (!HasPiece(b, fb[d].pntI, fb[f].pntI)) {
      CutSurSeg::Init(piece, fb[d], fb[f]);
      AddPiece(b, piece, n);
    }
  }
}

// Stretches of other's edges that run inside s become pieces of s. Both surfaces must have their
// edge cuts before this runs.
void CutSurface::LinkCoplanarCuts(CutSurface& s, const DynamicArray<std::int32_t>& list,
                                  const CutSurface& other, double tol) {
  auto hold = TakeScratch<FeetATag, Feet>();
  Feet& feet = hold->buffer;
  if (s.surface == nullptr || !CollectFootPoints(s, feet, list, tol)) return;
  const std::int32_t n = list.GetCount();
  auto slotHold = TakeScratch<LinkSlotsTag, DynamicArray<std::int32_t>>();
  const ListSlots slots(list, slotHold->buffer);
  for (std::int32_t i = 0; i < other.edgeCuts.GetCount(); ++i) {
    const Container<SegCutEdg<double>>* edges = other.edgeCuts[i];
    if (edges == nullptr) continue;
    for (std::int32_t j = 0; j < edges->GetCount(); ++j) {
      const SegCutEdg<double>* e = (*edges)[j];
      if (e == nullptr) continue;
      // Takes neighbouring cuts in stored order: points 4, 7, 9 on an edge give 4-7 and 7-9, not
      // 4-9.
      for (std::int32_t k = 0; k + 1 < e->cuts.GetCount(); ++k) {
        const auto& c0 = e->cuts[k];
        const auto& c1 = e->cuts[k + 1];
        if (c0.vertex.kind != 3 || c1.vertex.kind != 3) continue;
        const std::int32_t d = c0.vertex.index, f = c1.vertex.index;
        if (HasPiece(s, d, f)) continue;
        const std::int32_t fd = slots.At(d), ff = slots.At(f);
        if (fd < 0 || ff < 0) continue;
        // Drops stretches that leave s or run along its boundary.
        if (!Inside(*s.surface, (feet[fd].pos + feet[ff].pos) / 2.0, tol)) continue;
        CutSurSeg piece;
        CutSurSeg::Init(piece, feet[fd], feet[ff]);
        AddPiece(s, piece, n);
      }
    }
  }
}

void IntersectSurfacesApprox(NewPntCnt& counter, CutSurface& a, CutSurface& b,
                             const IterDebugCtx* debug, double tol) {
  if (a.surface == nullptr || b.surface == nullptr) return;
  IntSurApprox<double> q({{0, 0, 0}, {0, 0, 0}}, tol);
  auto hold = TakeScratch<ListsTag, PointLists>();
  NewPntLists& lists = hold->buffer.lists;
  // Cleared before any cutting, so no end held from an earlier run enters this one.
  a.lastEnd.held = b.lastEnd.held = false;
  CutEdges(q, counter, lists, a, b);
  CutEdges(q, counter, lists, b, a);
  const bool flatA = IsFlat(*a.surface), flatB = IsFlat(*b.surface);
  // Crossings take precedence: once the first list has points, a flat pair returns here even if no
  // feet were found, and the second list is not read.
  if (lists[0].GetCount() > 0 && flatA && flatB) {
    auto holdA = TakeScratch<FeetATag, Feet>();
    auto holdB = TakeScratch<FeetBTag, Feet>();
    if (CutSurface::CollectFootPoints(a, holdA->buffer, lists[0], tol) &&
        CutSurface::CollectFootPoints(b, holdB->buffer, lists[0], tol))
      CutSurface::LinkPlanarCrossings(a, b, holdA->buffer, holdB->buffer, tol);
    return;
  }
  if (lists[1].GetCount() > 0 && flatA && flatB) {
    // One call per direction, as each surface receives pieces from the other's edges.
    CutSurface::LinkCoplanarCuts(a, lists[1], b, tol);
    CutSurface::LinkCoplanarCuts(b, lists[1], a, tol);
    return;
  }
  if (lists[2].GetCount() > 0 && (a.surface->GetTypeId() > 5 || b.surface->GetTypeId() > 5))
    CutSurface::TraceFreeformCurves(counter, lists[2], a, b, debug, tol);
}
