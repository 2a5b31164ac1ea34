/*
 * Cuts copies of B's elements against A's elements and turns the recorded cuts into pieces for the
 * derived operations. CutSurfaces must run first: it clones B, renumbers the clones' point
 * references to follow A's points, finds candidate pairs by their boxes and fills cut records for
 * both sides, along with lists of the elements left uncut. Splitting and rebuilding then read
 * those records, append pieces to a caller's list and mark the elements of A that the pieces
 * replace. RemapResult comes after the pieces are in the result, because until then their
 * references use the merged numbering of both operands.
 */
#include "ops/BoolNurbs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "cell/GridPntTopo.h"
#include "element/PolygonIsland.h"
#include "element/Surface.h"
#include "geom/Approx.h"
#include "geom/PRef.h"
#include "geom/Remap.h"
#include "surface/SurfaceIntersect.h"

namespace {

// Called while merged is being initialised, so that B's point topology exists by the time merged
// is built on its points. It changes the operand itself.
Nurbs& WithTopology(Nurbs& b) {
  if (b.points.topo.GetCount() == 0) b.BuildPointTopology();
  return b;
}

// An invalid box meets nothing. The tolerance widens the test on each axis and the bound is
// included: with a.max.x at 1, b.min.x at 1.5 and tol 0.5 the boxes still meet in x.
bool BoxesMeet(const Box3<double>& a, const Box3<double>& b, double tol) {
  return a.IsValid() && b.IsValid() && a.min.x <= b.max.x + tol && a.max.x >= b.min.x - tol &&
         a.min.y <= b.max.y + tol && a.max.y >= b.min.y - tol && a.min.z <= b.max.z + tol &&
         a.max.z >= b.min.z - tol;
}

// Callers cast to BaseCurve on the strength of this answer. Null counts as no curve.
bool IsCurve(const Element* e) {
  return e != nullptr && e->GetTypeId() < 2;
}

// One record's per-segment cut edges, sized to the curve on first use.
SegCutEdg<double>* EdgeOf(CutCurve& rec, std::int32_t k) {
  // The list is index-aligned with the curve's segments. A slot stays null until a pair search
  // reaches its segment, so readers must expect nulls. A null answer means the list could not
  // grow.
  const std::int32_t n = rec.curve->GetSegmentCount();
  if (rec.edges.GetCount() < n) {
    while (rec.edges.GetCount() < n)
      if (!rec.edges.Add(nullptr, n)) return nullptr;
  }
  if (rec.edges[k] == nullptr) rec.edges[k] = new SegCutEdg<double>(rec.curve->EditSegments()[k]);
  return rec.edges[k];
}

// A curve's segment boxes, then the boxes of runs of kRun consecutive
// ones, level over level up to one box. Two curves cross in few places, so
// a pair search descends only where runs meet instead of asking every
// segment of one curve about its neighbourhood on the other.
constexpr std::size_t kRun = 8;

struct RunBoxes {
  // A plain box; lo above hi when empty.
  struct Run {
    double lo[3], hi[3];
    // Looking at x alone is enough to spot an empty run, because kEmpty inverts all three axes
    // together.
    bool Meets(const Run& o, double tol) const {
      return lo[0] <= hi[0] && o.lo[0] <= o.hi[0] && lo[0] <= o.hi[0] + tol && hi[0] >= o.lo[0] - tol && lo[1] <= o.hi[1] + tol &&
             hi[1] >= o.lo[1] - tol && lo[2] <= o.hi[2] + tol && hi[2] >= o.lo[2] - tol;
    }
  };

  explicit RunBoxes(const Container<Seg3<double>>& segs) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr Run kEmpty{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
    std::vector<Run> own(static_cast<std::size_t>(segs.GetCount()), kEmpty);
    for (std::int32_t j = 0; j < segs.GetCount(); ++j) {
      const Seg3<double>* s = segs[j];
      // A missing segment or an invalid box keeps its empty slot, so that a position on level 0 is
      // still the segment's index.
      if (s == nullptr || !s->box.IsValid()) continue;
      own[static_cast<std::size_t>(j)] = {{s->box.min.x, s->box.min.y, s->box.min.z},
                                          {s->box.max.x, s->box.max.y, s->box.max.z}};
    }
    levels.push_back(std::move(own));
    // Each level has one run per eight below, rounded up: 100 segments give levels of 100, 13, 2
    // and 1. The last level is the single box where the search starts.
    while (levels.back().size() > 1) {
      const std::vector<Run>& below = levels.back();
      std::vector<Run> up((below.size() + kRun - 1) / kRun, kEmpty);
      for (std::size_t k = 0; k < below.size(); ++k) {
        const Run& c = below[k];
        Run& u = up[k / kRun];
        if (c.lo[0] > c.hi[0]) continue;
        if (u.lo[0] > u.hi[0]) {
          u = c;
          continue;
        }
        for (int d = 0; d < 3; ++d) {
          u.lo[d] = u.lo[d] < c.lo[d] ? u.lo[d] : c.lo[d];
          u.hi[d] = u.hi[d] > c.hi[d] ? u.hi[d] : c.hi[d];
        }
      }
      // Growing levels may move its vectors and leave below dangling, so this must stay the last
      // step of the pass.
      levels.push_back(std::move(up));
    }
  }
  std::vector<std::vector<Run>> levels;
};

// Every pair (b's segment, a's segment) under the two runs given whose
// boxes meet within tol, into out.
void MeetingPairs(const RunBoxes& b, std::size_t lb, std::size_t ib, const RunBoxes& a,
                  std::size_t la, std::size_t ia, double tol,
                  std::vector<std::pair<std::int32_t, std::int32_t>>& out) {
  if (!b.levels[lb][ib].Meets(a.levels[la][ia], tol)) return;
  if (lb == 0 && la == 0) {
    out.emplace_back(static_cast<std::int32_t>(ib), static_cast<std::int32_t>(ia));
    return;
  }
  // The side on the higher level is opened first, B on a tie, so both curves come down to single
  // segments together. The end is clipped because the last run may be short: over 13 runs, run 1
  // covers 8 to 12, not 8 to 15.
  if (lb >= la) {
    const std::size_t end = std::min(b.levels[lb - 1].size(), (ib + 1) * kRun);
    for (std::size_t c = ib * kRun; c < end; ++c) MeetingPairs(b, lb - 1, c, a, la, ia, tol, out);
  } else {
    const std::size_t end = std::min(a.levels[la - 1].size(), (ia + 1) * kRun);
    for (std::size_t c = ia * kRun; c < end; ++c) MeetingPairs(b, lb, ib, a, la - 1, c, tol, out);
  }
}

// Every segment pair of the two curves whose boxes meet within tol, B's
// segment first, then A's, ascending.
void CutCurves(CutCurve& b, CutCurve& a, NewPntCnt& counter, double tol) {
  IntSegApprox<double> strategy(tol);
  const Container<Seg3<double>>& sb = b.curve->GetSegments();
  const Container<Seg3<double>>& sa = a.curve->GetSegments();
  // An empty curve has no run 0 on its top level, which the search below would read.
  if (sb.GetCount() == 0 || sa.GetCount() == 0) return;
  const RunBoxes runsB(sb), runsA(sa);
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  MeetingPairs(runsB, runsB.levels.size() - 1, 0, runsA, runsA.levels.size() - 1, 0, tol, pairs);
  // The descent finds pairs grouped by run. Sorting makes the order in which the counter passes
  // through the intersections independent of that grouping.
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [i, j] : pairs) {
    SegCutEdg<double>* eb = EdgeOf(b, i);
    SegCutEdg<double>* ea = EdgeOf(a, j);
    if (eb == nullptr || ea == nullptr) return;
    SegCutEdg<double>::IntersectPair(strategy, counter, nullptr, *eb, *ea);
  }
}

// Whether the cut lies inside a stretch where its segment runs along the
// other side: the curve 1000 tol before and after it (and halfway) lies
// within tol of the other side's curves, inside the segment. So long a
// reach tells a shared stretch from a crossing at an angle down to 1e-3.
bool InsideSharedStretch(const Seg3<double>& s, double t, const NearSegments& other, double tol,
                         DynamicArray<std::int32_t>& picked) {
  Vec3<double> d{0, 0, 0};
  s.TangentAt(d, t);
  const double speed = std::sqrt(Dot(d, d));
  // Written as a negation so that a NaN speed is turned away along with zero; the step below
  // divides by it.
  if (!(speed > 0)) return false;
  const double step = 1000 * tol / speed;
  // With tol 0.001 and speed 50 the step is 0.02, so a cut at 0.5 is probed at 0.48, 0.49, 0.51
  // and 0.52. A cut closer than one step to either end of its segment is not judged inside and
  // stays.
  if (!(t - step > s.StartParam() && t + step < s.EndParam())) return false;
  for (double at : {t - step, t + step, t - step / 2, t + step / 2}) {
    Vec3<double> p{0, 0, 0};
    s.PointAt(p, at);
    if (!other.Near(p, tol, picked)) return false;
  }
  return true;
}

// Where A's and B's curved segments run together the pair search may have
// cut them anywhere along the stretch; those cuts join nothing. A numbered cut that
// one record of each side holds once, and that lies inside such a stretch
// on either side, goes from both, so that the shared stretch is cut only
// at its ends.
void DropCutsInsideSharedStretches(Container<CutCurve>& recsA, Container<CutCurve>& recsB,
                                   std::int32_t numbers, double tol) {
  if (numbers <= 0) return;
  Container<CutCurve>* sides[2] = {&recsA, &recsB};
  // Building the search structures is worth it only if some curved segment carries a cut, so this
  // is checked first.
  bool curvedCut = false;
  for (int k = 0; k < 2 && !curvedCut; ++k)
    for (const CutCurve* rec : *sides[k])
      if (rec != nullptr)
        for (const SegCutEdg<double>* e : rec->edges)
          curvedCut = curvedCut || (e != nullptr && e->seg != nullptr && e->cuts.GetCount() > 0 &&
                                    e->seg->GetPointCount() > 2 && !e->seg->IsLine());
  if (!curvedCut) return;
  // Counts how often each cut number occurs on each side. If the counters cannot be allocated, the
  // function returns with the cuts as they were.
  DynamicArray<std::int32_t> uses[2];
  for (DynamicArray<std::int32_t>& u : uses) {
    if (!u.SetCount(numbers)) return;
    for (std::int32_t& x : u) x = 0;
  }
  for (int k = 0; k < 2; ++k)
    for (const CutCurve* rec : *sides[k]) {
      if (rec == nullptr) continue;
      for (const SegCutEdg<double>* e : rec->edges)
        if (e != nullptr)
          for (const auto& c : e->cuts)
            if (c.vertex.kind == 3 && c.vertex.index >= 0 && c.vertex.index < numbers)
              ++uses[k][c.vertex.index];
    }
  NearSegments segsA, segsB;
  for (int k = 0; k < 2; ++k)
    for (const CutCurve* rec : *sides[k])
      if (rec != nullptr && rec->curve != nullptr) (k == 0 ? segsA : segsB).AddCurve(*rec->curve);
  segsA.Build(tol);
  segsB.Build(tol);
  // Indexed by the side being examined, each entry gives the opposite side's curves.
  const NearSegments* others[2] = {&segsB, &segsA};
  DynamicArray<std::uint8_t> drop;
  if (!drop.SetCount(numbers)) return;
  for (std::uint8_t& x : drop) x = 0;
  DynamicArray<std::int32_t> picked;
  bool any = false;
  for (int k = 0; k < 2; ++k)
    for (const CutCurve* rec : *sides[k]) {
      if (rec == nullptr) continue;
      for (const SegCutEdg<double>* e : rec->edges) {
        // Straight pairs meet in closed form: no stray cut along a run.
        if (e == nullptr || e->seg == nullptr || e->seg->GetPointCount() <= 2 || e->seg->IsLine())
          continue;
        for (const auto& c : e->cuts) {
          const std::int32_t n = c.vertex.index;
          // A cut is judged only if each side holds its number exactly once. A number that occurs
          // twice on a side, or is absent from one, is left alone.
          if (c.vertex.kind != 3 || n < 0 || n >= numbers || drop[n] != 0 || uses[0][n] != 1 ||
              uses[1][n] != 1)
            continue;
          if (InsideSharedStretch(*e->seg, c.param, *others[k], tol, picked)) drop[n] = 1, any = true;
        }
      }
    }
  if (!any) return;
  // Removal waits until all cuts have been judged, so the counts and the lists being walked do not
  // change underneath. Survivors keep their order and their numbers, which may therefore have gaps
  // afterwards.
  for (Container<CutCurve>* side : sides)
    for (CutCurve* rec : *side) {
      if (rec == nullptr) continue;
      for (SegCutEdg<double>* e : rec->edges) {
        if (e == nullptr) continue;
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < e->cuts.GetCount(); ++i) {
          const auto& c = e->cuts[i];
          if (c.vertex.kind == 3 && c.vertex.index >= 0 && c.vertex.index < numbers &&
              drop[c.vertex.index] != 0)
            continue;
          e->cuts[kept++] = e->cuts[i];
        }
        e->cuts.SetCount(kept);
      }
    }
}

bool IsListed(const DynamicArray<std::int32_t>& sorted, std::int32_t j) {
  for (std::int32_t x : sorted)
    if (x == j) return true;
  return false;
}

// A face counts as cut if it has interior cuts or a cut on one of its loop edges. An edge record
// alone proves nothing, since it may hold no cuts.
bool FaceHasCut(const CutSurface& rec) {
  if (rec.interior.GetCount() > 0) return true;
  for (const Container<SegCutEdg<double>>* loop : rec.edgeCuts) {
    if (loop == nullptr) continue;
    for (const SegCutEdg<double>* e : *loop)
      if (e != nullptr && e->cuts.GetCount() > 0) return true;
  }
  return false;
}

// Drops the null entries in one pass, keeping the order of the others.
template <class R>
void Compact(Container<R>& list) {
  const std::int32_t n = list.GetCount();
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    R* item = list[i];
    if (item == nullptr) continue;
    // The slot is emptied before the item is stored. While no null has been met, kept equals i,
    // and the reverse order would wipe the entry just written.
    list[i] = nullptr;
    list[kept++] = item;
  }
  // Only nulls are left behind: taken off the end, nothing moves.
  for (std::int32_t i = n - 1; i >= kept; --i) list.Remove(i);
}

}  // namespace

// The size is a power of two, so that mask can replace a modulo, and at least twice the expected
// count: 100 addresses give 256 slots. The free slots are what end a probe, so no more than the
// expected number should be inserted. Earlier contents are dropped.
void SegAddressSet::Reset(std::size_t expected) {
  std::size_t size = 16;
  while (size < 2 * expected) size *= 2;
  slots.assign(size, nullptr);
  mask = size - 1;
}

std::size_t SegAddressSet::Slot(const Seg3<double>* s) const {
  // Fibonacci hashing of the address: heap blocks share their low bits.
  const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s)) *
                          0x9E3779B97F4A7C15ull;
  // The product's upper half is taken because its low bits depend on the address's low bits alone,
  // the ones heap blocks share.
  return static_cast<std::size_t>(h >> 32) & mask;
}

// Null marks a free slot and so cannot be a member. Nothing is removed one by one, which lets a
// probe stop at the first free slot. Addresses are compared, not followed.
void SegAddressSet::Insert(const Seg3<double>* s) {
  if (s == nullptr || slots.empty()) return;
  for (std::size_t i = Slot(s);; i = (i + 1) & mask) {
    if (slots[i] == s) return;
    if (slots[i] == nullptr) {
      slots[i] = s;
      return;
    }
  }
}

bool SegAddressSet::Holds(const Seg3<double>* s) const {
  if (s == nullptr || slots.empty()) return false;
  for (std::size_t i = Slot(s);; i = (i + 1) & mask) {
    if (slots[i] == s) return true;
    if (slots[i] == nullptr) return false;
  }
}

// Add all curves before Build: the bands cover the segments present at that moment, and Near sees
// no others. The segments are held by address, so the curves must outlive this object.
void NearSegments::AddCurve(const BaseCurve& c) {
  for (const Seg3<double>* s : c.GetSegments())
    if (s != nullptr) segs.Add(s);
}

// With no segments, or when the bands cannot be built, banded is false and Near answers false for
// any point.
void NearSegments::Build(double tol) {
  banded = segs.GetCount() > 0 &&
           bands.Build(segs.GetCount(), [this](std::int32_t j) { return &segs[j]->box; }, tol);
}

bool NearSegments::Near(const Vec3<double>& p, double tol,
                        DynamicArray<std::int32_t>& picked) const {
  if (!banded) return false;
  Box3<double> at;
  at.SetPoint(p);
  bands.Collect(at, tol, picked);
  for (std::int32_t j : picked) {
    CurFootPnt<double, Vec3<double>> foot = CurFootPnt<double, Vec3<double>>::Fresh();
    // The distance test decides, whatever foot comes back: one 1.5 tol away gives 2.25 tol squared
    // and is rejected.
    if (segs[j]->FootPoint(foot, p, 2 * tol, tol * 1e-3) && Length2(foot.point - p) <= tol * tol)
      return true;
  }
  return false;
}

// Moves an element's indexed references into another numbering. With A holding 50 points, B's
// index 3 becomes 53, its place in the merged points. Negative indices are left alone, and clearUv
// also detaches the reference from its uv range.
void SetIndexedRefKinds(Element& e, std::int32_t kind, std::int32_t shift, bool clearUv) {
  GridPntTopo at;
  at.elemI = 0;
  auto set = [&](PRef<double>* r) {
    if (r == nullptr || r->index < 0) return;
    r->index += shift;
    r->kind = kind;
    if (clearUv) {
      r->uvFirst = -1;
      r->uvCount = 0;
    }
  };
  if (IsCurve(&e)) {
    // A curve's references are its segments' own, walked straight (the
    // element's point cursor meets the same ones, a call per step).
    for (Seg3<double>* s : static_cast<BaseCurve&>(e).EditSegments())
      if (s != nullptr)
        for (std::int32_t p = 0; p < s->GetPointCount(); ++p) set(s->GetPointRef(p));
    return;
  }
  if (e.GetTypeId() == kTypePolygonIsland) {
    // An island's references have no twin: set as its corners are walked.
    static_cast<PolygonIsland&>(e).ForEachCornerRef(
        [&](std::int32_t, std::int32_t, PRef<double>& r) { set(&r); });
    return;
  }
  do {
    PRefPair<PRef<double>> pair = e.GetPointRefsMut(at);
    set(pair.ref);
    // Both halves of the pair may be the same reference. Setting it twice would shift it twice,
    // taking index 3 to 103 instead of 53 at a shift of 50.
    if (pair.twin != pair.ref) set(pair.twin);
  } while (e.NextPoint(at));
}

// B is held by address and read again on each run, so it must outlive this object. The excluded
// list is copied instead, and the caller's may go afterwards.
BoolNurbs::BoolNurbs(Nurbs& a, Nurbs& b, const DynamicArray<std::int32_t>* excludedList,
                     std::int32_t opMode)
    : EditNurbs(a),
      operand(&b),
      merged(a.points, WithTopology(b).points, a.elements.GetCount()),
      mode(opMode) {
  if (excludedList != nullptr) {
    for (std::int32_t i : *excludedList)
      if (i >= 0 && i < a.elements.GetCount()) excluded.Add(i);
    // IsExcluded searches by halves and needs ascending order. With ten elements in A, the list 7,
    // 2, 7, -1 loses the stray index, is sorted to 2, 7, 7 and ends as 2, 7.
    SortRange(excluded.begin(), 0, excluded.GetCount() - 1);
    std::int32_t n = 0;
    for (std::int32_t k = 0; k < excluded.GetCount(); ++k)
      if (n == 0 || excluded[n - 1] != excluded[k]) excluded[n++] = excluded[k];
    excluded.SetCount(n);
  }
}

// The operand records point at the copies, so the records are cleared first, whatever order the
// members are declared in.
BoolNurbs::~BoolNurbs() {
  sourceFaces.Clear();
  operandFaces.Clear();
  sourceCurves.Clear();
  operandCurves.Clear();
  operandCopies.Clear();
}

void BoolNurbs::DrawAnnotations(Vpt<double>&) {}

bool BoolNurbs::IsExcluded(std::int32_t i) const {
  std::int32_t lo = 0, hi = excluded.GetCount() - 1;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (excluded[mid] == i) return true;
    if (excluded[mid] < i)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return false;
}

bool BoolNurbs::HasCut(const CutCurve& rec) {
  for (const SegCutEdg<double>* e : rec.edges)
    if (e != nullptr && e->cuts.GetCount() > 0) return true;
  return false;
}

// Keeps each index once, since several steps may report the same element of A.
void BoolNurbs::Replace(std::int32_t i) {
  for (std::int32_t k : sourceElements)
    if (k == i) return;
  sourceElements.Add(i);
}

// Returns false without a source or when the working lists cannot be allocated. The tolerance is
// read once here, so it must be set before the call.
bool BoolNurbs::CutSurfaces(NewPntCnt& counter) {
  Nurbs* a = HasSource() ? GetSource() : nullptr;
  if (a == nullptr) return false;
  const double tol = tolerance;
  BBtree<double>* tree = a->BuildElemTree();
  const std::int32_t na = a->elements.GetCount();
  const std::int32_t nb = operand->elements.GetCount();
  const std::int32_t pa = a->points.GetCount();
  // A second run starts over.
  elements.Clear();
  points.points.Clear();
  points.uvs.Clear();
  points.topo.Clear();
  sourceElements.Clear();
  operandUntouched.Clear();
  sourceUntouched.Clear();
  sourceFaces.Clear();
  operandFaces.Clear();
  sourceCurves.Clear();
  operandCurves.Clear();
  operandCopies.Clear();
  // One slot per element of A lets the pair loop find a record by element index.
  for (std::int32_t i = 0; i < na; ++i)
    if (!sourceCurves.Add(nullptr, na) || !sourceFaces.Add(nullptr, na)) return false;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> flagScratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> flagHold = flagScratch->Take();
  DynamicArray<std::uint8_t>& notCut = flagHold->buffer;
  if (!notCut.SetCount(na)) return false;
  // Each element of A starts as uncut, and a crossing found below clears its flag. Excluded and
  // null elements keep theirs and so end up in sourceUntouched.
  for (std::uint8_t& f : notCut) f = 1;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> candScratch;

  if (tree != nullptr && nb > 0) {
    for (std::int32_t j = 0; j < nb; ++j) {
      const Element* src = operand->elements[j];
      Element* copy = src != nullptr ? src->Clone(this) : nullptr;
      // Added even when null, so that a copy's position stays equal to its index in the operand.
      operandCopies.Add(copy, nb);
      if (copy == nullptr) {
        operandUntouched.Add(j);
        continue;
      }
      SetIndexedRefKinds(*copy, 0, pa, true);
      if (!BoxesMeet(copy->box, tree->box, tol)) {
        operandUntouched.Add(j);
        continue;
      }
      SSlave<SMBuff<DynamicArray<std::int32_t>>> candHold = candScratch->Take();
      DynamicArray<std::int32_t>& cand = candHold->buffer;
      BBtree<double>::CollectOverlapBox(*tree, cand, copy->box, tol);
      // Candidates are taken in element order, so the order of the intersections does not depend
      // on how the tree is laid out.
      SortRange(cand.begin(), 0, cand.GetCount() - 1);
      bool touched = false;
      if (IsCurve(copy)) {
        auto* rec = new CutCurve;
        rec->curve = static_cast<BaseCurve*>(copy);
        operandCurves.Append(rec);
        for (std::int32_t c : cand) {
          if (c < 0 || c >= na || !IsCurve(a->elements[c]) || IsExcluded(c)) continue;
          // The record is shared by all of B's curves that reach this element, so their cuts
          // gather in one place and the curve is split once for all of them.
          if (sourceCurves[c] == nullptr) {
            sourceCurves[c] = new CutCurve;
            sourceCurves[c]->curve = static_cast<BaseCurve*>(a->elements[c]);
          }
          CutCurves(*rec, *sourceCurves[c], counter, tol);
          // Boxes that meet are no cut: only a crossing counts.
          if (HasCut(*sourceCurves[c])) notCut[c] = 0;
        }
        touched = HasCut(*rec);
      } else {
        // The copy's 2D cache is the operand's, which stays for later runs.
        if (copy->GetTypeId() == kTypePolygonIsland && src->GetTypeId() == kTypePolygonIsland)
          static_cast<const PolygonIsland*>(copy)->CopyCacheOf(
              *static_cast<const PolygonIsland*>(src));
        auto* rec = new CutSurface(static_cast<Surface*>(copy), &merged);
        operandFaces.Append(rec);
        for (std::int32_t c : cand) {
          if (c < 0 || c >= na || a->elements[c] == nullptr || IsCurve(a->elements[c]) ||
              IsExcluded(c))
            continue;
          if (sourceFaces[c] == nullptr)
            sourceFaces[c] = new CutSurface(static_cast<Surface*>(a->elements[c]), &merged);
          IntersectSurfacesApprox(counter, *sourceFaces[c], *rec, nullptr, tol);
          if (FaceHasCut(*sourceFaces[c])) notCut[c] = 0;
        }
        touched = FaceHasCut(*rec);
      }
      if (!touched) operandUntouched.Add(j);
    }
  } else {
    // With no tree to search, or no elements in B, nothing can be cut. The copies are still made,
    // because CopyOfOperand reads from them.
    for (std::int32_t j = 0; j < nb; ++j) {
      const Element* src = operand->elements[j];
      Element* copy = src != nullptr ? src->Clone(this) : nullptr;
      if (copy != nullptr) SetIndexedRefKinds(*copy, 0, pa, true);
      operandCopies.Add(copy, nb);
      operandUntouched.Add(j);
    }
  }
  // Has to wait for the last pair, since it counts how often each cut number is used across all
  // records.
  DropCutsInsideSharedStretches(sourceCurves, operandCurves, counter.count, tol);
  // A curve left without a cut is untouched after all.
  for (std::int32_t i = 0; i < na; ++i)
    if (sourceCurves[i] != nullptr && !HasCut(*sourceCurves[i])) notCut[i] = 1;
  // Records were appended in copy order, so one walk matches them. For a curve, a face and a
  // curve, record 0 meets copy 0, copy 1 is passed over and record 1 meets copy 2.
  for (std::int32_t j = 0, r = 0; j < nb && r < operandCurves.GetCount(); ++j) {
    if (operandCurves[r]->curve != operandCopies[j]) continue;
    const bool wasCut = !IsListed(operandUntouched, j);
    if (wasCut && !HasCut(*operandCurves[r])) InsertSorted(operandUntouched, j);
    ++r;
  }
  for (std::int32_t i = 0; i < na; ++i)
    if (notCut[i] != 0) sourceUntouched.Add(i);
  // From here on a record's position no longer tells its element, so the later steps find the
  // element by comparing pointers.
  Compact(sourceCurves);
  Compact(sourceFaces);
  return true;
}

void BoolNurbs::SplitCutCurves(Container<CutCurve>& records, Container<BaseCurve>& out,
                               bool sideA, bool lend) {
  // B's curves are this operation's own copies: their uncut segments move.
  const std::int32_t every =
      kSplitAtEveryCut | (sideA ? (lend ? kSplitLendUncut : 0) : kSplitTakeUncut);
  // Lent segments sit in the pieces while still belonging to A. Their addresses are noted before
  // any split so that SettleLent can tell them apart; the first pass only counts, to size the
  // table.
  if (lend) {
    std::size_t count = 0;
    for (const CutCurve* rec : records)
      if (rec != nullptr && rec->curve != nullptr && HasCut(*rec))
        count += static_cast<std::size_t>(rec->curve->GetSegmentCount());
    lendable.Reset(count);
    for (const CutCurve* rec : records)
      if (rec != nullptr && rec->curve != nullptr && HasCut(*rec))
        for (const Seg3<double>* s : rec->curve->GetSegments()) lendable.Insert(s);
  }
  for (CutCurve* rec : records) {
    if (rec == nullptr || !HasCut(*rec)) continue;
    const std::int32_t before = out.GetCount();
    // An element of A is marked as replaced only if the split succeeded and added pieces.
    // Otherwise it would vanish with nothing in its place.
    if (CutCurve::SplitAtCuts(*rec, this, out, &every, tolerance) && sideA &&
        out.GetCount() > before) {
      const Nurbs* a = GetSource();
      for (std::int32_t i = 0; i < a->elements.GetCount(); ++i)
        if (a->elements[i] == rec->curve) Replace(i);
    }
  }
}

// Ends the loan of A's segments in a piece. With own set, each lent segment is turned into the
// piece's own; without it, lent segments are taken out, so that discarding the piece does not
// touch A's.
bool BoolNurbs::SettleLent(BaseCurve& piece, bool own) {
  Container<Seg3<double>>& segs = piece.EditSegments();
  bool ok = true;
  for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
    if (segs[i] == nullptr || !lendable.Holds(segs[i])) continue;
    if (own && ok && CutCurve::OwnLent(piece, i, this, GetSource())) continue;
    // After one failure with own set, the remaining lent segments are taken out too. False
    // therefore means the piece has lost segments and is not complete.
    ok = ok && !own;
    segs.Take(i);
  }
  return ok;
}

void BoolNurbs::RebuildCutFaces(Container<CutSurface>& records, Container<Element>& out,
                                bool sideA) {
  const Nurbs* a = GetSource();
  for (CutSurface* rec : records) {
    if (rec == nullptr) continue;
    const Container<Element>& owners = sideA ? a->elements : operandCopies;
    std::int32_t index = -1;
    for (std::int32_t i = 0; i < owners.GetCount(); ++i)
      if (owners[i] == rec->surface) index = i;
    const std::int32_t before = out.GetCount();
    // A rebuild that adds nothing counts as failed, even if it reports success.
    const bool made = rec->Rebuild(this, out, tolerance) && out.GetCount() > before;
    // Pieces of A's faces carry the index of the face they came from, pieces of B's carry -1.
    for (std::int32_t k = before; k < out.GetCount(); ++k)
      if (out[k] != nullptr) out[k]->srcI = sideA ? index : -1;
    if (made) {
      if (sideA) Replace(index);
    } else if (index >= 0) {
      // A face that could not be rebuilt joins the untouched list, so it can still be treated as a
      // whole face.
      InsertSorted(sideA ? sourceUntouched : operandUntouched, index);
    }
  }
}

// Needs the copies made by CutSurfaces and returns a fresh clone, leaving the stored one for
// further calls. An index out of range or an empty slot gives null.
Element* BoolNurbs::CopyOfOperand(std::int32_t j) {
  if (j < 0 || j >= operandCopies.GetCount() || operandCopies[j] == nullptr) return nullptr;
  Element* copy = operandCopies[j]->Clone(this);
  // The shift is 0 because the stored copy was already moved past A's points; adding their count
  // again would point beyond the merged range.
  if (copy != nullptr) SetIndexedRefKinds(*copy, 0, 0, true);
  return copy;
}

// Call it once elements is complete, because Apply works on the list as it stands.
void BoolNurbs::RemapResult() {
  const Nurbs* a = GetSource();
  Remap remap(&points, &merged, 0, nullptr);
  remap.Apply(elements, 0, a != nullptr ? &a->elements : nullptr, 0, 5);
}
