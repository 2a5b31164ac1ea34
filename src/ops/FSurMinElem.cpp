/*
 * Replaces a group of adjoining flat faces by one face with a reduced outline. The constructor
 * floods outwards from the starting face and claims each face it takes in op.groupOwners. Process
 * reads those claims to tell inner edges from the outline, traces the outline into merged, marks
 * its listed segments and minimizes it loop by loop into result. Whenever a step of Process fails,
 * result stays null, and that is how a caller learns there is no replacement. TakeResult then
 * passes the face on.
 */
#include "ops/FSurMinElem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "model/FSurLoops.h"
#include "ops/MinimizeNurbs.h"

namespace {

using SurfEtpList = DynamicArray<SurfEtp>;

// One pool per thread, shared by Gather and Process; each holds its buffer only for the scope of
// its search.
SMBuff<SurfEtpList>& FoundScratch() {
  static thread_local ThreadLocal<SMBuff<SurfEtpList>> scratch;
  return *scratch;
}

// Folds a null model, an index out of range and an empty slot into one null, so callers need a
// single test.
const Element* SourceAt(const Nurbs* src, std::int32_t i) {
  return src != nullptr && i >= 0 && i < src->elements.GetCount() ? src->elements[i] : nullptr;
}

// The angle between the faces' normals; pi when either has none.
double NormalAngle(const Element& a, const Element& b) {
  Vec3<double> na{0, 0, 0}, nb{0, 0, 0};
  if (!static_cast<const Surface&>(a).GetNormal(na) ||
      !static_cast<const Surface&>(b).GetNormal(nb))
    return 3.141592653589793;
  const double la = Length(na), lb = Length(nb);
  if (la == 0 || lb == 0) return 3.141592653589793;
  // Rounding can push the cosine of parallel normals just past 1, where acos gives NaN. Normals
  // (0,0,1) and (0,1,1) give 1 / 1.414, a quarter of pi.
  return std::acos(std::clamp(Dot(na, nb) / (la * lb), -1.0, 1.0));
}

// The model points of an edge, in cursor order.
void EdgePoints(DynamicArray<std::int32_t>& out, const Element& e, std::int32_t elemI,
                std::int32_t l, std::int32_t j) {
  out.Clear();
  PntTopo at;
  at.elemI = elemI;
  at.loopI = l;
  at.edgI = j;
  // The body runs before the first step, so the point the cursor starts on is included.
  do {
    out.Add(e.GetPointIndex(at));
  } while (e.NextEdgePoint(at));
}

// A missing loop or segment counts as not straight, and so does a line with more than two control
// points. A face without loops passes.
bool AllStraight(const CurSurface& s) {
  for (const NurbsCurve* l : s.loops) {
    if (l == nullptr) return false;
    for (const Seg3<double>* g : l->segments)
      if (g == nullptr || !g->IsLine() || g->GetPointCount() != 2) return false;
  }
  return true;
}

}  // namespace

bool FSurMinElem::IsFlatFace(const Element* e) {
  return e != nullptr && IsFlatType(e->GetTypeId());
}

FSurMinElem::FSurMinElem(const Element& face, std::int32_t elemI, double angle,
                         MinimizeNurbs& owner)
    : MinElem(face, owner) {
  Gather(elemI, angle);
}

// Either pointer may be null; TakeResult clears result, so a face handed over is not freed here.
FSurMinElem::~FSurMinElem() {
  delete merged;
  delete result;
}

// A face without a table, or with an empty one, counts as not listed, so the group does not spread
// through it.
bool FSurMinElem::AllListed(std::int32_t f) const {
  const EtpNurbs::Table* table = op.GetElemTable(f);
  if (table == nullptr || table->GetCount() == 0) return false;
  for (const ShaEtpI& r : *table)
    if (r.listI < 0) return false;
  return true;
}

// A breadth-first flood. Claims are made at once, so a face that two groups could reach goes to
// the one gathered first. The start's own claim is written without looking at the old value, so
// start from an unclaimed face.
void FSurMinElem::Gather(std::int32_t start, double angle) {
  group.Clear();
  const Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  DynamicArray<std::int32_t>& owners = op.groupOwners;
  if (SourceAt(src, start) == nullptr || start >= owners.GetCount()) return;
  owners[start] = start;
  group.Add(start);
  // Written as a negation so that a NaN angle also leaves the face alone in its group.
  if (!(angle > 0)) return;
  SSlave<SMBuff<SurfEtpList>> hold = FoundScratch().Take();
  SurfEtpList& found = hold->buffer;
  // group is the queue as well as the result: faces added below raise the count and are visited in
  // turn.
  for (std::int32_t q = 0; q < group.GetCount(); ++q) {
    const std::int32_t f = group[q];
    // Only the start can fail here, since the others were tested before they joined. A start with
    // an unlisted edge therefore stays alone.
    if (!AllListed(f)) continue;
    const Element& face = *src->elements[f];
    for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
      for (std::int32_t j = 0; j < face.EdgeCount(l); ++j) {
        const SurfEtp edge{f, l, j, face.GetWinding()};
        // Growth needs exactly one partner: it stops at an open edge, which has none, and where
        // three faces meet, which gives two.
        if (!static_cast<const Surface&>(face).FindCoincidentEdges(found, src->elements, edge) ||
            found.GetCount() != 1)
          continue;
        const std::int32_t g = found[0].elemI;
        const Element* other = SourceAt(src, g);
        if (other == nullptr || g >= owners.GetCount() || owners[g] >= 0 ||
            op.GetElemTable(g) == nullptr || !IsFlatFace(other) || !AllListed(g))
          continue;
        // Measured from the starting face, not from the neighbour, so small bends cannot add up.
        // With a limit of 10 degrees and bends of 6 the same way, the second face joins and the
        // third, 12 away, does not.
        if (!(NormalAngle(*src->elements[start], *other) < angle)) continue;
        owners[g] = start;
        group.Add(g);
      }
    }
  }
}

// Only a face alone in its group can have unlisted edges here, because Gather joins faces only
// when all their edges are listed.
void FSurMinElem::Collect() {
  for (std::int32_t f : group) LockUnlistedEdges(f);
}

void FSurMinElem::Process(const MinimizeOpt& options) {
  // Clears an earlier run first, so that each early return below leaves no stale result behind.
  delete merged;
  delete result;
  merged = nullptr;
  result = nullptr;
  removed.Clear();
  Nurbs* src = op.HasSource() ? op.GetSource() : nullptr;
  if (group.GetCount() == 0 || SourceAt(src, group[0]) == nullptr) return;
  const Element& first = *src->elements[group[0]];
  CSys<double> plane;
  if (!Surface::GetPlane(static_cast<const Surface&>(first), plane)) return;
  const std::int32_t owner = group[0];

  // The group's boundary: every edge not shared with exactly one face of
  // the same group.
  DynamicArray<EdgTopo> boundary;
  {
    SSlave<SMBuff<SurfEtpList>> hold = FoundScratch().Take();
    SurfEtpList& found = hold->buffer;
    for (std::int32_t f : group) {
      const Element& face = *src->elements[f];
      for (std::int32_t l = 0; l < face.LoopCount(); ++l) {
        for (std::int32_t j = 0; j < face.EdgeCount(l); ++j) {
          const SurfEtp edge{f, l, j, face.GetWinding()};
          // Ownership alone decides, so an edge between two group faces drops out even if Gather
          // never crossed it. Two quads sharing one edge have 8 edges; both copies of the shared
          // one go and 6 remain.
          const bool shared =
              static_cast<const Surface&>(face).FindCoincidentEdges(found, src->elements, edge) &&
              found.GetCount() == 1 && found[0].elemI >= 0 &&
              found[0].elemI < op.groupOwners.GetCount() && op.groupOwners[found[0].elemI] == owner;
          if (!shared) boundary.Add(EdgTopo{f, l, j});
        }
      }
    }
  }

  Vec3<double> normal{0, 0, 0};
  if (!static_cast<const Surface&>(first).GetNormal(normal)) normal = plane.zAxis;
  {
    FSurLoops<CSys<double>> set(src, &boundary, &plane);
    set.BuildGraph();
    set.TraceLoops(kTraceDropSpikes);
    set.Classify();
    BuildRegions(set, false, op.tolerance);
    // The group must become a single face. An outline that falls into several regions, or into
    // none, ends the attempt.
    if (set.regions.GetCount() != 1) return;
    CurSurface* made = set.NewCurSurface(0, normal);
    if (made == nullptr) return;
    merged = static_cast<CurSurface*>(made->Clone(&op));
    delete made;
  }
  if (merged == nullptr) return;
  merged->id = first.id;
  // Has to come before the loops are minimized, since they are read from the segments it marks.
  MatchListedEdges();

  const double a = CornerAngle(options);
  const double t = KnotThreshold(options);
  auto* face = new CurSurface(&op);
  face->id = merged->id;
  face->matI = merged->matI;
  face->attr = merged->attr;
  face->srcI = merged->srcI;
  face->winding = merged->winding;
  for (std::int32_t l = 0; l < merged->loops.GetCount(); ++l) {
    const NurbsCurve* loop = merged->loops[l];
    // Minimize appends to one list for all loops, so the start of this loop's share is kept. If
    // the first loop removed 3 knots and the second 2, the second pass labels entries 3 and 4.
    const std::int32_t from = removed.GetCount();
    BaseCurve* reduced =
        loop != nullptr ? loop->Minimize(&op, pointFlags, &removed, a, t) : nullptr;
    // One loop that cannot be reduced or stored gives up the whole face; merged stays for drawing.
    if (reduced == nullptr || !face->loops.Add(static_cast<NurbsCurve*>(reduced), 1)) {
      delete reduced;
      delete face;
      return;
    }
    for (std::int32_t k = from; k < removed.GetCount(); ++k) {
      removed[k].element = owner;
      removed[k].loop = l;
    }
  }
  face->UpdateBox();
  result = face;
  RegisterSharedEdges(*face, first.GetWinding());
}

void FSurMinElem::MatchListedEdges() {
  const Nurbs* src = op.GetSource();
  // Every edge of the group once, filed by each of its points, so that a
  // boundary segment looks only at the edges through its first point.
  struct GroupEdge {
    std::int32_t first, count, listI;
  };
  std::vector<std::int32_t> points;
  std::vector<GroupEdge> groupEdges;
  std::vector<std::pair<std::int32_t, std::int32_t>> byPoint;  // (point, group edge)
  DynamicArray<std::int32_t> segPoints, edgePoints;
  for (std::int32_t f : group) {
    const Element& face = *src->elements[f];
    const EtpNurbs::Table* table = op.GetElemTable(f);
    // Counts on across the loops without a reset, because the table has one row per edge of the
    // whole face.
    std::int32_t flat = 0;
    for (std::int32_t el = 0; el < face.LoopCount(); ++el) {
      for (std::int32_t j = 0; j < face.EdgeCount(el); ++j, ++flat) {
        EdgePoints(edgePoints, face, f, el, j);
        const auto e = static_cast<std::int32_t>(groupEdges.size());
        const std::int32_t listI =
            table != nullptr && flat < table->GetCount() ? (*table)[flat].listI : -1;
        groupEdges.push_back(GroupEdge{static_cast<std::int32_t>(points.size()),
                                       edgePoints.GetCount(), listI});
        for (std::int32_t p : edgePoints) {
          points.push_back(p);
          byPoint.emplace_back(p, e);
        }
      }
    }
  }
  // An edge can pass the same point twice, as a closed one may. Without removing the repeats it
  // would be counted twice below and fail the test for exactly one match.
  std::sort(byPoint.begin(), byPoint.end());
  byPoint.erase(std::unique(byPoint.begin(), byPoint.end()), byPoint.end());

  for (std::int32_t l = 0; l < merged->loops.GetCount(); ++l) {
    NurbsCurve* loop = merged->loops[l];
    if (loop == nullptr) continue;
    for (Seg3<double>* s : loop->segments) {
      if (s == nullptr) continue;
      s->tag0 &= ~kMinSelectedEdge;
      segPoints.Clear();
      for (int k = 0; k < s->GetPointCount(); ++k)
        if (const PRef<double>* r = s->GetPoint(k)) segPoints.Add(r->index);
      if (segPoints.GetCount() == 0) continue;
      // The segment must lie on exactly one edge of the group.
      std::int32_t found = 0, listI = -1;
      // Edge numbers start at 0, so a pair with -1 sorts before every entry of this point and the
      // search lands on its first one.
      auto at = std::lower_bound(byPoint.begin(), byPoint.end(),
                                 std::make_pair(segPoints[0], std::int32_t{-1}));
      for (; at != byPoint.end() && at->first == segPoints[0]; ++at) {
        const GroupEdge& e = groupEdges[static_cast<std::size_t>(at->second)];
        const auto begin = points.begin() + e.first, end = begin + e.count;
        bool all = true;
        // Order does not matter: a segment through points 9 and 4 matches an edge through 4, 9 and
        // 12.
        for (std::int32_t p : segPoints) all = all && std::find(begin, end, p) != end;
        if (!all) continue;
        ++found;
        listI = e.listI;
      }
      // listI comes from the last match, so it means something only when there was exactly one.
      if (found != 1 || listI < 0) continue;
      s->tag0 |= kMinSelectedEdge;
      s->Id = listI;
    }
  }
}

// Ownership passes to the caller, and a second call returns null. If no linear form can be made,
// the curve-bounded face is returned instead.
Element* FSurMinElem::TakeResult() {
  CurSurface* face = result;
  result = nullptr;
  if (face == nullptr || !AllStraight(*face)) return face;
  Element* linear = FSur::ToLinearSurface(*face);
  if (linear == nullptr) return face;
  delete face;
  return linear;
}

Element* FSurMinElem::WorkResult() const {
  return result;
}
const Element* FSurMinElem::Result() const {
  return result;
}

void FSurMinElem::Draw(Vpt<double>& vpt) const {
  if (merged == nullptr) return;
  // Drawn on merged, not on result, because the removed knots exist only on the outline before its
  // reduction.
  for (const KnotTopo<double>& k : removed) merged->DrawEdgeStyled(vpt, k, nullptr, 0, 10, 7);
}
