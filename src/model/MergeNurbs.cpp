/*
 * Builds a reduced copy of the touched elements of a model. Points closer than a tolerance are
 * gathered into clusters, edges that repeat into edge groups and surfaces that repeat into surface
 * groups, and then curves and surfaces are copied without the dropped parts. The point pass comes
 * first because the edge and surface passes compare points through its clusters; the edge pass
 * leaves its verdict as states in the element tables, which the emitting reads. Clusters and
 * groups share one layout: a map from item to group, -1 for none, and each group a contiguous run
 * of a member list.
 */
#include "model/MergeNurbs.h"

#include <charconv>
#include <cmath>

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/GridPntTopo.h"
#include "element/NurbsCurve.h"
#include "element/Surface.h"
#include "geom/Seg3.h"
#include "model/BoxPartners.h"

namespace {

using IntBuff = SMBuff<DynamicArray<std::int32_t>>;
using ByteBuff = SMBuff<DynamicArray<std::uint8_t>>;

// Per-thread int lists, one per role so that a pass may hold several.
template <int Role>
IntBuff& IntScratch() {
  static thread_local ThreadLocal<IntBuff> scratch;
  return *scratch;
}

ByteBuff& ByteScratch() {
  static thread_local ThreadLocal<ByteBuff> scratch;
  return *scratch;
}

// The boxes overlap when each is grown by tol on every axis.
bool BoxesMeet(const Box3<double>& a, const Box3<double>& b, double tol) {
  // A gap of exactly tol still counts as meeting: with tol 0.5, a.max.x 1 and b.min.x 1.5, the
  // test 1.5 - 0.5 > 1 is false.
  return !(b.min.x - tol > a.max.x || a.min.x - tol > b.max.x || b.min.y - tol > a.max.y ||
           a.min.y - tol > b.max.y || b.min.z - tol > a.max.z || a.min.z - tol > b.max.z);
}

// The pairs of listed elements whose boxes meet within tol, for the passes'
// walks over each element's later partners; answers the test.
auto ElementBoxPartners(BoxPartners& out, const Nurbs& src, const DynamicArray<std::int32_t>& list,
                        double tol) {
  const auto boxOf = [&src, &list](std::int32_t i) -> const Box3<double>& {
    return src.elements[list[i]]->box;
  };
  // boxOf is copied into the test but refers to src and list, so both must outlive the returned
  // test. Its arguments are positions in list, not element numbers.
  const auto meets = [boxOf, tol](std::int32_t i, std::int32_t j) {
    return BoxesMeet(boxOf(i), boxOf(j), tol);
  };
  out.Build(list.GetCount(), boxOf, tol, meets);
  return meets;
}

// The edge at a flat position of the element's edges.
EdgTopo EdgeAtFlat(const Element& e, std::int32_t elemI, std::int32_t flat) {
  // With loops of 4 and 3 edges, flat 5 is past the first loop, leaves 5 - 4 = 1 and ends as loop
  // 1, edge 1. A position beyond the last edge ends with loopI equal to LoopCount.
  EdgTopo edge{elemI, 0, flat};
  while (edge.loopI < e.LoopCount()) {
    const std::int32_t n = e.EdgeCount(edge.loopI);
    if (edge.edgI < n) break;
    edge.edgI -= n > 0 ? n : 0;
    ++edge.loopI;
  }
  return edge;
}

// Calls visit(point index) along the edge's points, in edge order.
template <class Visit>
void ForEachEdgePoint(const Element& e, const EdgTopo& edge, Visit visit) {
  // The loop below visits before it asks for a next point, so an edge without points has to be
  // turned away first.
  if (e.EdgePointCount(edge) <= 0) return;
  PntTopo at = EdgePointTopo(edge);
  do {
    visit(e.GetPointIndex(at));
  } while (e.NextEdgePoint(at));
}

// Calls visit(point index) for every control point of the element.
template <class Visit>
void ForEachGridPoint(const Element& e, Visit visit) {
  GridPntTopo at;
  do {
    visit(e.GetPointIndex(at));
  } while (e.NextPoint(at));
}

// References of a copy taken as source points.
void AsSourcePoints(Element& e) {
  ForEachPointRef(e, [](PRef<double>& r) {
    if (r.index >= 0) r.kind = 0;
  });
}

// Groups built member by member and laid out once: each group's members
// end up contiguous, in the order they joined, however the joins
// interleave.
class GroupCollector {
 public:
  GroupCollector(DynamicArray<std::int32_t>& map, std::int32_t items)
      : map(map),
        nextHold(IntScratch<10>().Take()),
        headHold(IntScratch<11>().Take()),
        tailHold(IntScratch<12>().Take()),
        next(nextHold.Get()->buffer),
        heads(headHold.Get()->buffer),
        tails(tailHold.Get()->buffer) {
    if (next.SetCount(items))
      for (std::int32_t& n : next) n = -1;
  }

  // f joins e's group, which is made for e when it has none.
  void Join(std::int32_t e, std::int32_t f, std::int32_t step) {
    // f must not be in a group yet, or relinking it would tangle two chains; callers test the map
    // first. e may be any member: joining 5 to 2, 4 to 3 and then 7 to 5 chains 2, 5, 7 as group 0
    // and 3, 4 as group 1.
    std::int32_t g = map[e];
    if (g < 0) {
      g = heads.GetCount();
      if (!heads.Add(e, step) || !tails.Add(e, step)) return;
      map[e] = g;
    }
    next[tails[g]] = f;
    tails[g] = f;
    map[f] = g;
  }

  // The groups as runs of the member list, in the order they were made.
  void Flatten(DynamicArray<std::int32_t>& members, DynamicArray<Interval>& groups,
               std::int32_t step) {
    // Group numbers in map fit only when groups starts out empty, as the callers see to. The
    // chains 2, 5, 7 and 3, 4 become members 2 5 7 3 4 with runs {0, 3} and {3, 2}.
    for (std::int32_t g = 0; g < heads.GetCount(); ++g) {
      const std::int32_t first = members.GetCount();
      for (std::int32_t m = heads[g]; m >= 0; m = next[m]) members.Add(m, step);
      groups.Add(Interval{first, members.GetCount() - first}, step);
    }
  }

 private:
  DynamicArray<std::int32_t>& map;
  // The holds come before the references because members are initialised in this order and the
  // references are bound through the holds.
  SSlave<IntBuff> nextHold, headHold, tailHold;
  DynamicArray<std::int32_t>& next;
  DynamicArray<std::int32_t>& heads;
  DynamicArray<std::int32_t>& tails;
};

DynamicArray<EdgTopo> CollectedEdges(const Nurbs& source, const std::int32_t* kindMask) {
  DynamicArray<EdgTopo> list;
  source.CollectEdgTopo(list, kindMask);
  return list;
}

bool Reserve(DynamicArray<std::int32_t>& a, std::int32_t n) {
  const std::int32_t had = a.GetCount();
  return a.SetCount(had + n) && a.SetCount(had);
}

const std::int32_t kEveryElement = -1;

}  // namespace

// Merges at once, over the edges collected for kinds; with null flags no pass runs and the touched
// elements are just copied.
MergeNurbs::MergeNurbs(Nurbs& model, const std::int32_t* kinds, const std::int32_t* flags,
                       double tolerance)
    : EtpNurbs(model, kinds, CollectedEdges(model, kinds), &kEveryElement, false) {
  mergeFlags = flags != nullptr ? *flags : 0;
  Merge(tolerance);
}

// Merges nothing itself: the caller has to call Merge with a tolerance.
MergeNurbs::MergeNurbs(Nurbs& model, const std::int32_t* kinds,
                       const DynamicArray<EdgTopo>& edgeList, std::int32_t flags)
    : EtpNurbs(model, kinds, edgeList, &kEveryElement, false) {
  mergeFlags = flags;
}

// An excluded element starts no comparison in the three passes, yet Merge still emits it. The
// range covers four consecutive attr values.
bool MergeNurbs::Excluded(std::int32_t e) const {
  if ((mergeFlags & kSkipMarked) == 0) return false;
  const Element* el = GetSource()->elements[e];
  return el->attr >= kExcludedAttrFirst && el->attr <= kExcludedAttrFirst + 3;
}

void MergeNurbs::Merge(double tol) {
  // done is set before the work, so a second call does nothing, whatever its tolerance.
  if (done || !HasSource()) return;
  done = true;
  Nurbs& src = *GetSource();
  // The passes walk the touched elements: only those have tables.
  std::int32_t kept = 0;
  // kept never overtakes the reading position, so the list is compacted in place and keeps its
  // order. FindDuplicateEdges later follows the table pointers without a null test.
  for (std::int32_t e : sourceElements)
    if (GetElemTable(e) != nullptr) sourceElements[kept++] = e;
  sourceElements.SetCount(kept);
  if ((mergeFlags & kMergePoints) != 0) MergePoints(tol);
  if ((mergeFlags & kDropEdges) != 0) FindDuplicateEdges(tol);
  if ((mergeFlags & kDropSurfaces) != 0) FindDuplicateSurfaces(tol);
  for (std::int32_t e : sourceElements) {
    if (src.elements[e]->GetTypeId() <= kTypeNurbsCurve)
      EmitCurve(e);
    else
      EmitSurface(e);
  }
  const bool merged = merge.clusters.GetCount() > 0;
  // The copies still name source points here. References to clustered points change to kind 1
  // before Remap runs, which is given the clusters only when there are some.
  if (merged) {
    for (Element* r : elements) {
      if (r == nullptr) continue;
      ForEachPointRef(*r, [this](PRef<double>& ref) {
        if (ref.kind == 0 && merge.IsMerged(ref.index)) ref.kind = 1;
      });
    }
  }
  Remap remap(&points, &src.points, 0, merged ? &merge : nullptr);
  remap.Apply(elements, 0, &src.elements, src.uvMapNames.GetCount(), 0);
  CompactNames();
  for (Element* r : elements)
    if (r != nullptr) r->BuildKnotIso(1);
}

// --- pass 1

void MergeNurbs::MergePoints(double tol) {
  const Nurbs& src = *GetSource();
  const std::int32_t n = src.points.GetCount();
  DynamicArray<std::int32_t>& map = merge.pointMap;
  if (map.GetCount() != 0 || !map.SetCount(n)) return;
  for (std::int32_t& c : map) c = -1;
  SSlave<ByteBuff> markHold = ByteScratch().Take();
  SSlave<IntBuff> listHold = IntScratch<0>().Take();
  DynamicArray<std::uint8_t>& marks = markHold.Get()->buffer;
  DynamicArray<std::int32_t>& list = listHold.Get()->buffer;
  if (!marks.SetCount(n)) return;
  for (std::uint8_t& m : marks) m = 0;
  // The listed-edge points of element f not yet marked or clustered.
  auto gather = [&](std::int32_t f) {
    const Element& el = *src.elements[f];
    const Table* table = GetElemTable(f);
    if (table == nullptr) return;
    for (std::int32_t k = 0; k < table->GetCount(); ++k) {
      if ((*table)[k].state != 1) continue;
      ForEachEdgePoint(el, EdgeAtFlat(el, f, k), [&](std::int32_t p) {
        // marks keeps a point shared by several edges from entering list twice, and the map test
        // leaves out points that already have their cluster.
        if (p < 0 || p >= n || marks[p] != 0 || map[p] >= 0) return;
        marks[p] = 1;
        list.Add(p, n);
      });
    }
  };
  const std::int32_t count = sourceElements.GetCount();
  BoxPartners partners;
  const auto meets = ElementBoxPartners(partners, src, sourceElements, tol);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t e = sourceElements[i];
    if (Excluded(e)) continue;
    list.Clear();
    gather(e);
    // The element's own points fill the front of the list, its partners' points follow. With 3 own
    // points among 5, the pairs below are 4 + 3 + 2 = 9 of the 10; the pair of two partner points
    // is not tried here.
    const std::int32_t own = list.GetCount();
    partners.ForEach(i, meets, [&](std::int32_t j) { gather(sourceElements[j]); });
    for (std::int32_t p : list) marks[p] = 0;
    for (std::int32_t a = 0; a < own; ++a) {
      // A point already taken into a cluster starts no comparisons, so members are measured
      // against the cluster's first point only. With tolerance 1 and x at 0, 0.8 and 1.6 in that
      // order, 0.8 joins 0 while 1.6 stays out.
      if (map[list[a]] >= 0) continue;
      for (std::int32_t b = a + 1; b < list.GetCount(); ++b) TryMergePoints(list[a], list[b], tol);
    }
  }
}

void MergeNurbs::TryMergePoints(std::int32_t a, std::int32_t b, double tol) {
  DynamicArray<std::int32_t>& map = merge.pointMap;
  if (a == b || map[b] >= 0) return;
  const Pnt<double>& pa = GetSource()->points.points[a];
  const Pnt<double>& pb = GetSource()->points.points[b];
  // Each axis is tested by itself and strictly: offsets of 0.9 on all three axes pass a tolerance
  // of 1, a tolerance of 0 merges nothing, and a NaN coordinate never passes.
  if (!(std::fabs(pa.x - pb.x) < tol && std::fabs(pa.y - pb.y) < tol &&
        std::fabs(pa.z - pb.z) < tol))
    return;
  const std::int32_t step = map.GetCount();
  DynamicArray<Interval>& clusters = merge.clusters;
  DynamicArray<std::int32_t>& members = merge.members;
  std::int32_t c = map[a];
  if (c < 0) {
    c = clusters.GetCount();
    if (!clusters.Add(Interval{members.GetCount(), 2}, step)) return;
    members.Add(a, step);
    members.Add(b, step);
    map[a] = c;
    map[b] = c;
    return;
  }
  // Only the newest cluster, while its members end the list, can grow in
  // place: an older one would stop being one run.
  Interval& last = clusters[clusters.GetCount() - 1];
  if (c != clusters.GetCount() - 1 || last.first + last.count != members.GetCount()) return;
  if (!members.Add(b, step)) return;
  ++last.count;
  map[b] = c;
}

// --- pass 2

std::int32_t MergeNurbs::CompareEdgePoints(const DynamicArray<std::int32_t>& p,
                                           const DynamicArray<std::int32_t>& q,
                                           bool periodic) const {
  const std::int32_t n = p.GetCount();
  // An edge without points matches at once; a q shorter than p cannot match, and the length test
  // keeps the indices below in range.
  if (n == 0) return 1;
  if (q.GetCount() < n) return 2;
  // 1 the same point, 2 the same cluster, 0 neither.
  auto match = [this](std::int32_t a, std::int32_t b) {
    if (a == b && a >= 0) return 1;
    return merge.IsMerged(a) && merge.IsMerged(b) && merge.pointMap[a] == merge.pointMap[b] ? 2 : 0;
  };
  std::int32_t c = 0, back = 0;
  // A periodic edge may start anywhere, so the walks begin where p[0] meets q. With n = 4 and c =
  // 1, back is 2: forward reads q at 1, 2, 3, 0 and backward, with four points in q, at 1, 0, 3,
  // 2.
  if (periodic) {
    for (std::int32_t k = 0; k < n; ++k) {
      if (match(p[0], q[k]) == 0) continue;
      c = k;
      back = n - 1 - c;
      break;
    }
  }
  // Both directions: 1 when every pair is the same point, 0 when some pair
  // meets only through a cluster, 2 at the first pair that does not meet.
  auto walk = [&](auto other) {
    std::int32_t res = 1;
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int32_t m = match(p[j], q[other(j)]);
      if (m == 0) return 2;
      if (m == 2) res = 0;
    }
    return res;
  };
  const std::int32_t forward = walk([&](std::int32_t j) { return (j + c) % n; });
  if (forward != 2) return forward;
  const std::int32_t last = q.GetCount() - 1;
  return walk([&](std::int32_t l) { return last - (l + back) % n; });
}

void MergeNurbs::FindDuplicateEdges(double tol) {
  const Nurbs& src = *GetSource();
  const std::int32_t listSize = edges.GetCount();
  if (edgeMap.GetCount() != 0 || !edgeMap.SetCount(listSize)) return;
  for (std::int32_t& g : edgeMap) g = -1;
  Reserve(edgeMembers, listSize);
  edgeGroups.SetCount(listSize);
  edgeGroups.SetCount(0);
  GroupCollector groups(edgeMap, listSize);
  SSlave<IntBuff> partnerHold = IntScratch<1>().Take();
  SSlave<IntBuff> pHold = IntScratch<2>().Take();
  SSlave<IntBuff> qHold = IntScratch<3>().Take();
  DynamicArray<std::int32_t>& partners = partnerHold.Get()->buffer;
  DynamicArray<std::int32_t>& p = pHold.Get()->buffer;
  DynamicArray<std::int32_t>& q = qHold.Get()->buffer;
  auto pointsOf = [](DynamicArray<std::int32_t>& out, const Element& el, const EdgTopo& edge) {
    out.Clear();
    ForEachEdgePoint(el, edge, [&](std::int32_t pt) { out.Add(pt); });
  };
  const std::int32_t count = sourceElements.GetCount();
  BoxPartners near;
  const auto meets = ElementBoxPartners(near, src, sourceElements, tol);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t e = sourceElements[i];
    if (Excluded(e)) continue;
    const Element& el = *src.elements[e];
    const std::uint32_t kindE = el.GetKindBit();
    partners.Clear();
    near.ForEach(i, meets, [&](std::int32_t j) { partners.Add(sourceElements[j], count); });
    const Table& table = *GetElemTable(e);
    for (std::int32_t r = 0; r < table.GetCount(); ++r) {
      const std::int32_t pos = table[r].listI;
      if (pos < 0) continue;
      const EdgTopo edge = EdgeAtFlat(el, e, r);
      const std::int32_t n = el.EdgeUniquePointCount(edge);
      const bool periodic = el.IsEdgePeriodic(edge);
      pointsOf(p, el, edge);
      // The records of element f from position from on that repeat e.
      auto scan = [&](std::int32_t f, std::int32_t from) {
        const Element& other = *src.elements[f];
        const Table& ft = *GetElemTable(f);
        for (std::int32_t k = from; k < ft.GetCount(); ++k) {
          const std::int32_t fpos = ft[k].listI;
          if (fpos < 0 || edgeMap[fpos] >= 0) continue;
          const EdgTopo fe = EdgeAtFlat(other, f, k);
          if (other.EdgeUniquePointCount(fe) != n || other.IsEdgePeriodic(fe) != periodic) continue;
          pointsOf(q, other, fe);
          if (q.GetCount() != p.GetCount()) continue;
          const std::int32_t res = CompareEdgePoints(p, q, periodic);
          // Two surfaces through the same points share a border; only a
          // match through clusters makes their edges duplicates.
          if (res == 2 || (kindE > 3 && other.GetKindBit() > 3 && res == 1)) continue;
          groups.Join(pos, fpos, listSize);
        }
      };
      // Partners come later in sourceElements, so each pair of elements is met once. Only a curve
      // is also compared with itself, from the record after r on.
      if (el.GetTypeId() <= kTypeNurbsCurve) scan(e, r + 1);
      for (std::int32_t f : partners)
        if (!Excluded(f)) scan(f, 0);
    }
  }
  // IsEdgeDropped reads edgeGroups, so the groups have to be laid out before the states are set.
  groups.Flatten(edgeMembers, edgeGroups, listSize);
  for (std::int32_t i = 0; i < listSize; ++i) {
    if (!IsEdgeDropped(i)) continue;
    const EdgTopo& edge = edges[i];
    const std::int32_t f = FlatEdgeIndex(edge);
    Table* table = elemTables[edge.elemI];
    if (table != nullptr && f >= 0 && f < table->GetCount()) (*table)[f].state = kStateDropped;
  }
}

// Collapsed means that the edge's points are one point after merging: with 7 and 9 in one cluster,
// an edge through 7, 9, 7 collapses. An edge without points does not.
bool MergeNurbs::IsEdgeCollapsed(std::int32_t position) const {
  const EdgTopo& edge = edges[position];
  const Nurbs& src = *GetSource();
  if (FlatEdgeIndex(edge) < 0) return false;
  const Element& el = *src.elements[edge.elemI];
  std::int32_t first = -1, seen = 0;
  bool same = true;
  ForEachEdgePoint(el, edge, [&](std::int32_t p) {
    if (seen++ == 0) {
      first = p;
      return;
    }
    if (p == first) return;
    // Points outside the clusters have -1 in pointMap, so comparing the numbers alone would make
    // two of them look equal.
    if (!merge.IsMerged(first) || !merge.IsMerged(p) || merge.pointMap[p] != merge.pointMap[first])
      same = false;
  });
  return seen > 0 && same;
}

// A collapsed edge goes whatever its element; otherwise a surface keeps its edges. With curve
// edges 3, 8 and 12 in a group, 3 stays and 8 and 12 go; if 8 belongs to a surface instead, 8
// stays and both curve edges go.
bool MergeNurbs::IsEdgeDropped(std::int32_t position) const {
  const EdgTopo& edge = edges[position];
  if (FlatEdgeIndex(edge) < 0) return false;
  if (IsEdgeCollapsed(position)) return true;
  const Nurbs& src = *GetSource();
  if (src.elements[edge.elemI]->GetTypeId() > kTypeNurbsCurve) return false;
  const std::int32_t g = position < edgeMap.GetCount() ? edgeMap[position] : -1;
  if (g < 0 || g >= edgeGroups.GetCount() || edgeGroups[g].count == 0) return false;
  const Interval run = edgeGroups[g];
  for (std::int32_t k = run.first; k < run.first + run.count; ++k)
    if (src.elements[edges[edgeMembers[k]].elemI]->GetKindBit() > 3) return true;
  return edgeMembers[run.first] != position;
}

// --- pass 3

void MergeNurbs::FindDuplicateSurfaces(double tol) {
  const Nurbs& src = *GetSource();
  const std::int32_t elementCount = src.elements.GetCount();
  const std::int32_t n = src.points.GetCount();
  if (elemMap.GetCount() != 0 || !elemMap.SetCount(elementCount)) return;
  for (std::int32_t& m : elemMap) m = -1;
  const std::int32_t count = sourceElements.GetCount();
  Reserve(surfMembers, count);
  surfGroups.SetCount(count);
  surfGroups.SetCount(0);
  GroupCollector groups(elemMap, elementCount);
  SSlave<IntBuff> tagHold = IntScratch<4>().Take();
  DynamicArray<std::int32_t>& tags = tagHold.Get()->buffer;
  if (!tags.SetCount(n)) return;
  // A tag holds the number of the last surface that stamped the point, so moving on to another
  // surface needs no clearing.
  for (std::int32_t& t : tags) t = -1;
  auto isSurface = [&](std::int32_t e) { return src.elements[e]->GetKindBit() > 3; };
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t s = sourceElements[i];
    if (!isSurface(s) || Excluded(s)) continue;
    const Element& se = *src.elements[s];
    std::int32_t m = -1;
    for (std::int32_t j = i + 1; j < count; ++j) {
      const std::int32_t t = sourceElements[j];
      if (!isSurface(t) || Excluded(t) || !BoxesMeet(se.box, src.elements[t]->box, tol)) continue;
      // The points of s are tagged once, at the first candidate that passes the tests above; m
      // counts the visited points, those with an unusable index too.
      if (m < 0) {
        m = 0;
        ForEachGridPoint(se, [&](std::int32_t p) {
          ++m;
          if (p < 0 || p >= n) return;
          if (!merge.IsMerged(p)) {
            tags[p] = s;
            return;
          }
          // The whole cluster is tagged: with 4 and 9 in one, s through 4 also tags 9, and a
          // surface through 9 can match.
          const Interval c = merge.clusters[merge.pointMap[p]];
          for (std::int32_t k = c.first; k < c.first + c.count; ++k) tags[merge.members[k]] = s;
        });
      }
      std::int32_t walked = 0;
      bool all = true;
      ForEachGridPoint(*src.elements[t], [&](std::int32_t p) {
        ++walked;
        if (p < 0 || p >= n || tags[p] != s) all = false;
      });
      // Neither the order nor the place of the points is compared, just their number and tags. A
      // surface that has a group stays in it.
      if (all && walked == m && elemMap[t] < 0) groups.Join(s, t, count);
    }
  }
  groups.Flatten(surfMembers, surfGroups, count);
}

// --- emitting

void MergeNurbs::EmitCurve(std::int32_t e) {
  const Nurbs& src = *GetSource();
  const auto& curve = static_cast<const NurbsCurve&>(*src.elements[e]);
  const Table* table = GetElemTable(e);
  const std::int32_t s = table != nullptr ? table->GetCount() : 0;
  if (s == 0 || curve.GetSegmentCount() != s) return;
  const Table& r = *table;
  std::int32_t start = 0;
  // Starting a closed curve at a dropped segment keeps a run across the seam whole. With 6
  // segments and number 2 dropped, start is 2 and the run is 3, 4, 5, 0, 1, one open curve;
  // starting at 0 would cut it in two.
  if (curve.IsClosed() && s > 1) {
    for (std::int32_t k = 1; k < s; ++k) {
      if (r[k].state == kStateDropped) {
        start = k;
        break;
      }
    }
  }
  const std::int32_t step = sourceElements.GetCount();
  std::int32_t runFirst = -1, runCount = 0;
  auto emit = [&]() {
    if (runCount == 0) return;
    Container<Seg3<double>> segs;
    for (std::int32_t k = 0; k < runCount; ++k) {
      Seg3<double>* seg = curve.GetSegments()[(runFirst + k) % s]->Clone();
      if (seg == nullptr) continue;
      seg->tag0 = 0;
      seg->Id = -1;
      for (std::int32_t i = 0; i < seg->GetPointCount(); ++i) {
        PRef<double>* ref = seg->GetPointRef(i);
        if (ref != nullptr && ref->index >= 0) ref->kind = 0;
      }
      segs.Add(seg, runCount);
    }
    // The result is closed only when no segment was dropped.
    auto* made = new NurbsCurve(this, segs, runCount == s && curve.IsClosed());
    made->id = curve.id;
    made->srcI = e;
    const std::int32_t index = elements.GetCount();
    if (!elements.Add(made, step)) {
      delete made;
      runCount = 0;
      return;
    }
    // Segment k of the result comes from (runFirst + k) % s of the source: with 6 segments,
    // runFirst 3 and k 4 read record 1.
    for (std::int32_t k = 0; k < runCount; ++k)
      if (r[(runFirst + k) % s].state == 1) resultEdges.Add(EdgTopo{index, 0, k}, edges.GetCount());
    runCount = 0;
  };
  for (std::int32_t i = 0; i < s; ++i) {
    const std::int32_t pos = (start + i) % s;
    if (r[pos].state == kStateDropped) {
      emit();
      continue;
    }
    if (runCount == 0) runFirst = pos;
    ++runCount;
  }
  // The last run has no dropped segment after it to end it.
  emit();
}

// Gives a surface without a usable copy a group of one, at the end of the member list so that runs
// stay contiguous. DrawAnnotations labels surface groups from a count of 1 on.
void MergeNurbs::LoneSurfaceGroup(std::int32_t e) {
  const std::int32_t step = sourceElements.GetCount();
  if (!surfGroups.Add(Interval{surfMembers.GetCount(), 1}, step)) return;
  surfMembers.Add(e, step);
  if (e < elemMap.GetCount()) elemMap[e] = surfGroups.GetCount() - 1;
}

void MergeNurbs::EmitSurface(std::int32_t e) {
  const Nurbs& src = *GetSource();
  if ((mergeFlags & kDropSurfaces) != 0 && e < elemMap.GetCount() && elemMap[e] >= 0) {
    const Interval g = surfGroups[elemMap[e]];
    // The first member stands for its group; the others get no copy.
    if (surfMembers[g.first] != e) return;
  }
  const auto& surface = static_cast<const Surface&>(*src.elements[e]);
  const Table* table = GetElemTable(e);
  bool dropped = false;
  if (table != nullptr)
    for (const ShaEtpI& r : *table) dropped = dropped || r.state == kStateDropped;
  Element* made = nullptr;
  if (dropped) {
    SSlave<ByteBuff> hold = ByteScratch().Take();
    DynamicArray<std::uint8_t>& flags = hold.Get()->buffer;
    for (const ShaEtpI& r : *table) flags.Add(r.state == kStateDropped ? 1 : 0, table->GetCount());
    made = surface.DeletePoints(this, flags,
                                merge.clusters.GetCount() > 0 ? &merge.pointMap : nullptr);
  } else {
    made = surface.Clone(this);
  }
  // The type test has to come before the cast, since a result of curve type is not a Surface.
  if (made == nullptr || made->GetTypeId() <= kTypeNurbsCurve ||
      !Surface::CheckLoops(static_cast<const Surface&>(*made))) {
    delete made;
    LoneSurfaceGroup(e);
    return;
  }
  AsSourcePoints(*made);
  made->srcI = e;
  const std::int32_t index = elements.GetCount();
  if (!elements.Add(made, sourceElements.GetCount())) {
    delete made;
    return;
  }
  // GrowList reuses the source's loop and edge numbers, which need not fit once edges have been
  // taken out.
  if (!dropped) GrowList(index, e);
}

void MergeNurbs::GrowList(std::int32_t resultI, std::int32_t e) {
  const Table* table = GetElemTable(e);
  if (table == nullptr) return;
  for (const ShaEtpI& r : *table) {
    if (r.state != 1 || r.listI < 0 || r.listI >= edges.GetCount()) continue;
    const EdgTopo& listed = edges[r.listI];
    resultEdges.Add(EdgTopo{resultI, listed.loopI, listed.edgI}, edges.GetCount());
  }
}

// --- annotations

namespace {

struct CountText {
  explicit CountText(std::int32_t n) {
    // The longest 32-bit number, -2147483648, takes 11 characters. to_chars writes no terminator,
    // so one place is kept free for it.
    const auto end = std::to_chars(text, text + sizeof text - 1, n).ptr;
    *end = 0;
  }
  char text[16];
};

}  // namespace

void MergeNurbs::DrawAnnotations(Vpt<double>& vpt) {
  if (!HasSource()) return;
  const Nurbs& src = *GetSource();
  const std::int32_t n = src.points.GetCount();
  for (const Interval& c : merge.clusters) {
    if (c.count <= 0 || c.first < 0 || c.first >= merge.members.GetCount()) continue;
    const std::int32_t rep = merge.members[c.first];
    if (rep < 0 || rep >= n) continue;
    const Pnt<double>& p = src.points.points[rep];
    const Vec3<double> at{p.x, p.y, p.z};
    vpt.DrawPoint3D(at, 3, 3);
    if (c.count > 1) vpt.DrawLabelAbove(at, 10, CountText(c.count).text);
  }
  for (const Interval& g : edgeGroups) {
    // A single edge is no duplicate and gets no label, unlike a lone surface below.
    if (g.count <= 1) continue;
    const EdgTopo& edge = edges[edgeMembers[g.first]];
    if (FlatEdgeIndex(edge) < 0) continue;
    src.elements[edge.elemI]->DrawEdge(vpt, edge, 3, CountText(g.count).text, nullptr);
  }
  for (const Interval& g : surfGroups) {
    if (g.count <= 0) continue;
    const std::int32_t e = surfMembers[g.first];
    if (e < 0 || e >= src.elements.GetCount() || src.elements[e] == nullptr) continue;
    Vec3<double> center;
    src.elements[e]->GetCenter(center);
    vpt.DrawLabel3D(center, CountText(g.count).text);
  }
}

// The passes refuse to run on filled maps, so the maps are emptied along with the groups they
// number.
void MergeNurbs::Destroy() {
  surfGroups.Clear();
  surfMembers.Clear();
  elemMap.Clear();
  edgeGroups.Clear();
  edgeMembers.Clear();
  edgeMap.Clear();
  merge.members.Clear();
  merge.clusters.Clear();
  merge.pointMap.Clear();
  EtpNurbs::Destroy();
}
