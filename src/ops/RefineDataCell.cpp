/*
 * Sorts the edges of a model into groups that must receive equal knots and works out the
 * parameters to insert per group. Compute goes through the model edge by edge and has
 * CollectEdgeChain follow a face edge through coincident edges and across four-sided freeform
 * faces. ComputeKnots then derives parameters from turning angles, expressed in the direction of
 * the group's first record. Groups hold offsets into flat record, knot and removal arrays, so a
 * group and its run have to be appended in step. The chain walk relies on the model's point
 * topology, which Compute builds when it is empty.
 */
#include "ops/RefineDataCell.h"

#include <cmath>

#include "base/SMBuff.h"
#include "base/SObject.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "ops/EditLimits.h"
#include "ops/FindAngleSplitParams.h"
#include "surface/GSur.h"

namespace {

constexpr std::int32_t kCurveType = 1;
// Type ids are compared by order as well as by equality: ids from this one to 7 count as
// refinable, and ComputeKnots treats ids up to this one, curves included, as not freeform.
constexpr std::int32_t kCurSurfaceType = 5;

const Element* ElementOf(const Nurbs& m, std::int32_t e) {
  return e >= 0 && e < m.elements.GetCount() ? m.elements[e] : nullptr;
}

bool IsFreeform(const Element* e) {
  return e != nullptr && (e->GetTypeId() == 6 || e->GetTypeId() == 7);
}

bool IsFourSidedFreeform(const Element* e) {
  return IsFreeform(e) && e->LoopCount() == 1 && e->EdgeCount(0) == 4;
}

// The orientation flag plays no part, so an edge reached again with the other flag still counts as
// visited and a closed chain ends.
bool SameEdge(const SurfEtp& a, const SurfEtp& b) {
  return a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI;
}

bool Holds(const DynamicArray<SurfEtp>& list, const SurfEtp& r) {
  for (const SurfEtp& x : list)
    if (SameEdge(x, r)) return true;
  return false;
}

// Refinable: a curve with a segment that is not a two-point line, or a
// curve-bounded or freeform face.
bool IsRefinable(const Element& e) {
  const std::int32_t type = e.GetTypeId();
  if (type >= kCurSurfaceType && type <= 7) return true;
  if (type != kCurveType) return false;
  EdgTopo edge{0, 0, 0};
  if (e.LoopCount() < 1 || e.EdgeCount(0) < 1) return false;
  do {
    if (e.EdgePointCount(edge) != 2) return true;
  } while (e.NextEdge(edge));
  return false;
}

SMBuff<DynamicArray<SurfEtp>>& FoundScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<SurfEtp>>> scratch;
  return *scratch;
}

// A pool apart from FoundScratch, since Partner takes its buffer while CollectEdgeChain still
// holds this one. The buffer is filled without a Clear, so it has to arrive empty.
SMBuff<DynamicArray<SurfEtp>>& ChainScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<SurfEtp>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::int32_t>>& NumberScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::uint8_t>>& DoneScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<double>>& ParamScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<double>>& PassScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<double>>& MirrorScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::int32_t>>& IndexScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}

void SortAscending(DynamicArray<double>& v) {
  if (v.GetCount() > 1) SortRange(v.GetItems(), 0, v.GetCount() - 1);
}

// The opposite side of a four-sided freeform face, flag toggled.
bool Across(const Nurbs& m, const SurfEtp& e, SurfEtp& out) {
  if (!IsFourSidedFreeform(ElementOf(m, e.elemI)) || e.loopI != 0) return false;
  // Sides 0 and 2 pair up, as do 1 and 3: side 3 gives (3 + 2) % 4 = 1. Opposite sides run against
  // each other round the loop, so the toggled flag keeps both records in one parameter direction.
  out = SurfEtp{e.elemI, 0, (e.edgI + 2) % 4, e.orient == 0 ? 1 : 0};
  return true;
}

// The one coincident edge of another face, with the flag the search gives.
bool Partner(const Nurbs& m, const SurfEtp& e, SurfEtp& out) {
  const Element* el = ElementOf(m, e.elemI);
  if (el == nullptr || (el->GetKindBit() & kSurfaceKindBits) == 0) return false;
  SSlave<SMBuff<DynamicArray<SurfEtp>>> hold = FoundScratch().Take();
  DynamicArray<SurfEtp>& found = hold.Get()->buffer;
  if (!static_cast<const Surface*>(el)->FindCoincidentEdges(found, m.elements, e)) return false;
  // Two or more coincident edges leave no single way on, so the chain ends there just as at a free
  // edge.
  if (found.GetCount() != 1) return false;
  out = found[0];
  return true;
}

std::int32_t Winding(const Element& e) {
  return e.HasWinding() ? e.GetWinding() : -1;
}

// Turn test of freeform face f for record r: adds to indexes the inner
// control points along r's direction where the control polygon turns by more
// than maxAngle (mirrored when r's flag is not the face's winding).
bool CollectTurnIndices(const GSur& f, const SurfEtp& r, double maxAngle,
                        DynamicArray<std::int32_t>& indexes) {
  const bool alongU = r.edgI % 2 == 0;
  const std::int32_t n = alongU ? f.GetPointCountU() : f.GetPointCountV();
  const std::int32_t rows = alongU ? f.GetPointCountV() : f.GetPointCountU();
  const BKnot<double>& k = alongU ? f.knotU : f.knotV;
  // The last index tested. With n = 7 an open direction gives m = 5, leaving out both end points;
  // a periodic one of degree 3 gives m = 4, since its last three points repeat the first three and
  // point 4 stands for the seam.
  const std::int32_t m = k.IsPeriodic() ? n - k.degree : n - 2;
  const bool mirrored = r.orient != Winding(f);
  bool added = false;
  auto at = [&](std::int32_t row, std::int32_t l) {
    Vec3<double> p{0, 0, 0};
    f.GetPosition(p, alongU ? GridPos{l, row} : GridPos{row, l});
    return p;
  };
  auto same = [](const Vec3<double>& a, const Vec3<double>& b) {
    return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10 &&
           std::fabs(a.z - b.z) <= 1e-10;
  };
  auto unit = [](const Vec3<double>& d) {
    const double l = Length(d);
    return l > 0 ? d / l : Vec3<double>{0, 0, 0};
  };
  if (n < 3) return false;
  for (std::int32_t row = 0; row < rows; ++row) {
    Vec3<double> p0 = at(row, 0), p1 = at(row, 1);
    Vec3<double> d0 = unit(p1 - p0);
    for (std::int32_t l = 1; l <= m; ++l) {
      const Vec3<double> p2 = at(row, (l + 1) % n);
      const Vec3<double> d1 = unit(p2 - p1);
      // Coincident neighbours give no usable direction; a zero vector would have a dot product of
      // 0 and read as a turn of 90 degrees.
      if (!same(p0, p1) && !same(p1, p2)) {
        double c = Dot(d0, d1);
        // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos
        // gives NaN and a full reversal would go unnoticed in the comparison.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        if (std::acos(c) > maxAngle) {
          // Counted from the other end when the record runs against the face: with n = 6, l = 1
          // becomes 4. Rows and faces share the list, so an index is added once however many of
          // them turn there.
          const std::int32_t index = mirrored ? n - 1 - l : l;
          bool there = false;
          for (std::int32_t i : indexes) there = there || i == index;
          if (!there) {
            indexes.Add(index);
            added = true;
          }
        }
      }
      p0 = p1;
      p1 = p2;
      d0 = d1;
    }
  }
  return added;
}

}  // namespace

bool RefineRecordFits(const Nurbs& model, const SurfEtp& r) {
  const Element* e = ElementOf(model, r.elemI);
  return e != nullptr && r.loopI >= 0 && r.loopI < e->LoopCount() && r.edgI >= 0 &&
         r.edgI < e->EdgeCount(r.loopI);
}

void RefineDataCell::CopyFrom(const Cell& source) {
  const RefineDataCell* other = KindCast<RefineDataCell>(&source, kClassId);
  if (other == nullptr || other == this) return;
  groups.Assign(other->groups);
  edgeRecords.Assign(other->edgeRecords);
  knots.Assign(other->knots);
  removals.Assign(other->removals);
}

bool RefineDataCell::RunFits(std::int32_t first, std::int32_t count, std::int32_t n) {
  if (count < 0) return false;
  if (count == 0) return true;
  // The sum is taken in 64 bits: first = 2147483647 with count = 1 would not fit in 32 bits and
  // could slip past the comparison as a negative number.
  return first >= 0 && static_cast<std::int64_t>(first) + count <= n;
}

bool RefineDataCell::GroupFits(const RefineEdg& g) const {
  return RunFits(g.firstEdge, g.edgeCount, edgeRecords.GetCount()) &&
         RunFits(g.firstKnot, g.knotCount, knots.GetCount()) &&
         RunFits(g.firstRemoval, g.removalCount, removals.GetCount());
}

bool RefineDataCell::Read(MemReader& reader, double /*version*/) {
  groups.Clear();
  edgeRecords.Clear();
  knots.Clear();
  removals.Clear();
  if (!groups.Read(reader) || !edgeRecords.Read(reader) || !knots.Read(reader) ||
      !removals.Read(reader))
    return false;
  // Ranges can be checked here because all four arrays are in; whether the records name real edges
  // needs the model and is left to RefineRecordFits at the point of use.
  for (const RefineEdg& g : groups)
    if (!GroupFits(g)) return false;
  return true;
}

bool RefineDataCell::Write(MemWriter& writer) const {
  return groups.Write(writer) && edgeRecords.Write(writer) && knots.Write(writer) &&
         removals.Write(writer);
}

void RefineDataCell::AddEdges(const Nurbs& model, const DynamicArray<EdgTopo>& edgeList) {
  const std::int32_t step = edgeList.GetCount();
  for (const EdgTopo& edge : edgeList) {
    const SurfEtp r{edge.elemI, edge.loopI, edge.edgI, -1};
    if (!RefineRecordFits(model, r)) continue;
    const Element& e = *model.elements[edge.elemI];
    // Its own loop: an edge of a hole names another edge, or none, in loop 0.
    const SurfEtp rec{edge.elemI, edge.loopI, edge.edgI,
                      (e.GetKindBit() & kSurfaceKindBits) != 0 ? e.GetWinding() : -1};
    const RefineEdg g{edgeRecords.GetCount(), 1, -1, 0, -1, 0};
    if (!edgeRecords.Add(rec, step)) return;
    if (!groups.Add(g, step)) {
      edgeRecords.SetCount(edgeRecords.GetCount() - 1);
      return;
    }
  }
}

// Works in two passes: the first walks back from e0 to find the chain's far end s, the second
// walks forward from s and writes the records. Take faces A, B, C with side 2 of one joined to
// side 0 of the next, and e0 = side 0 of B: the first pass goes to A2, then A0, and stops; the
// second writes A0, A2, B0, B2, C0, C2. So the first record need not be e0.
void RefineDataCell::CollectEdgeChain(const Nurbs& model, const SurfEtp& e0,
                                      DynamicArray<SurfEtp>& out) {
  SSlave<SMBuff<DynamicArray<SurfEtp>>> hold = ChainScratch().Take();
  DynamicArray<SurfEtp>& seen = hold.Get()->buffer;
  // The start: walk back over partners and opposite sides until the chain
  // ends, returns to e0, or meets an edge already taken.
  SurfEtp c = e0, s = e0, q{}, o{};
  seen.Add(e0);
  for (;;) {
    if (!Partner(model, c, q) || SameEdge(q, e0) || Holds(seen, q)) {
      s = c;
      break;
    }
    seen.Add(q);
    if (!Across(model, q, o) || SameEdge(o, e0) || Holds(seen, o)) {
      s = q;
      break;
    }
    seen.Add(o);
    c = o;
  }
  const std::int32_t first = out.GetCount();
  out.Add(s);
  auto taken = [&](const SurfEtp& r) {
    for (std::int32_t i = first; i < out.GetCount(); ++i)
      if (SameEdge(out[i], r)) return true;
    return false;
  };
  for (;;) {
    const SurfEtp last = out[out.GetCount() - 1];
    SurfEtp a{}, p{};
    if (Across(model, last, a)) {
      if (taken(a)) break;
      out.Add(a);
    }
    if (!Partner(model, out[out.GetCount() - 1], p) || taken(p)) break;
    out.Add(p);
    if (!IsFourSidedFreeform(ElementOf(model, p.elemI))) break;
  }
}

// Appends without clearing, so a second call would group the same edges again. Edges of refinable
// elements get running numbers, with base holding an element's first: given loops of 4 and 3 edges
// and base 0, edge 1 of loop 1 is 0 + 1 + 4 = 5, and the next refinable element starts at 7. The
// done flags use these numbers to keep an edge from starting a second group.
void RefineDataCell::Compute(Nurbs& model) {
  if (model.points.topo.GetCount() == 0) model.BuildPointTopology();
  const std::int32_t n = model.elements.GetCount();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> baseHold = NumberScratch().Take();
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> doneHold = DoneScratch().Take();
  DynamicArray<std::int32_t>& base = baseHold.Get()->buffer;
  DynamicArray<std::uint8_t>& done = doneHold.Get()->buffer;
  if (!base.SetCount(n)) return;
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Element* e = model.elements[i];
    base[i] = -1;
    if (e == nullptr || !IsRefinable(*e)) continue;
    base[i] = static_cast<std::int32_t>(total);
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      if (e->EdgeCount(l) > 0) total += e->EdgeCount(l);
    if (total > INT32_MAX) return;
  }
  if (!done.SetCount(static_cast<std::int32_t>(total))) return;
  for (std::uint8_t& d : done) d = 0;
  // The running number of a refinable element's edge, or -1.
  auto number = [&](const SurfEtp& r) -> std::int32_t {
    const Element* e = ElementOf(model, r.elemI);
    if (e == nullptr || base[r.elemI] < 0 || !RefineRecordFits(model, r)) return -1;
    std::int32_t k = base[r.elemI] + r.edgI;
    for (std::int32_t l = 0; l < r.loopI; ++l) k += e->EdgeCount(l) > 0 ? e->EdgeCount(l) : 0;
    return k;
  };

  DynamicArray<SurfEtp> chain;
  for (std::int32_t i = 0; i < n; ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr || base[i] < 0) continue;
    const bool curve = e->GetTypeId() == kCurveType;
    EdgTopo edge{i, 0, 0};
    while (edge.loopI < e->LoopCount() && e->EdgeCount(edge.loopI) <= 0) ++edge.loopI;
    if (edge.loopI >= e->LoopCount()) continue;
    do {
      const SurfEtp r{i, edge.loopI, edge.edgI, curve ? -1 : 1};
      const std::int32_t k = number(r);
      // Here continue goes to the NextEdge test at the bottom, so skipped edges still advance the
      // walk.
      if (k < 0 || done[k] != 0) continue;
      if (curve) {
        done[k] = 1;
        groups.Add(RefineEdg{edgeRecords.GetCount(), 1, -1, 0, -1, 0});
        edgeRecords.Add(r);
        continue;
      }
      chain.Clear();
      CollectEdgeChain(model, r, chain);
      for (const SurfEtp& c : chain) {
        const std::int32_t kc = number(c);
        if (kc >= 0) done[kc] = 1;
      }
      groups.Add(RefineEdg{edgeRecords.GetCount(), chain.GetCount(), -1, 0, -1, 0});
      for (const SurfEtp& c : chain) edgeRecords.Add(c);
    } while (e->NextEdge(edge));
  }
}

// Two rules share the work. A group of one or two edges, none on a freeform face, gets its
// parameters straight from the first edge's segment; other groups of two or more edges are refined
// in passes. A group that is skipped keeps the unset runs written at the start.
void RefineDataCell::ComputeKnots(const Nurbs& model, double maxAngle) {
  knots.Clear();
  removals.Clear();
  for (RefineEdg& g : groups) {
    g.firstKnot = -1;
    g.knotCount = 0;
    g.firstRemoval = -1;
    g.removalCount = 0;
  }
  if (!std::isfinite(maxAngle) || !(maxAngle > 0)) return;
  SSlave<SMBuff<DynamicArray<double>>> paramHold = ParamScratch().Take();
  SSlave<SMBuff<DynamicArray<double>>> passHold = PassScratch().Take();
  SSlave<SMBuff<DynamicArray<double>>> mirrorHold = MirrorScratch().Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> indexHold = IndexScratch().Take();
  DynamicArray<double>& params = paramHold.Get()->buffer;
  DynamicArray<double>& kept = passHold.Get()->buffer;
  DynamicArray<double>& mirrored = mirrorHold.Get()->buffer;
  DynamicArray<std::int32_t>& indexes = indexHold.Get()->buffer;

  const std::int32_t groupCount = groups.GetCount();
  for (std::int32_t gi = 0; gi < groupCount; ++gi) {
    RefineEdg& g = groups[gi];
    if (g.edgeCount < 1 || !RunFits(g.firstEdge, g.edgeCount, edgeRecords.GetCount())) continue;
    bool fits = true;
    for (std::int32_t k = 0; k < g.edgeCount; ++k)
      fits = fits && RefineRecordFits(model, edgeRecords[g.firstEdge + k]);
    if (!fits) continue;
    const SurfEtp r0 = edgeRecords[g.firstEdge];
    const Element& e0 = *model.elements[r0.elemI];
    const EdgTopo edge0{r0.elemI, r0.loopI, r0.edgI};
    if (e0.EdgePointCount(edge0) == 2) continue;
    const bool flat0 = e0.GetTypeId() <= kCurSurfaceType;
    const bool flat1 =
        g.edgeCount == 2 &&
        model.elements[edgeRecords[g.firstEdge + 1].elemI]->GetTypeId() <= kCurSurfaceType;
    params.Clear();
    if (flat0 && (g.edgeCount == 1 || flat1)) {
      SObject<Seg3<double>> owned;
      const Seg3<double>* seg = e0.GetEdgeSeg(edge0);
      if (seg == nullptr) {
        owned.Set(e0.NewEdgeSeg(edge0));
        seg = owned.Get();
      }
      if (seg == nullptr) continue;
      FindAngleSplitParams(*seg, params, maxAngle);
      // FindAngleSplitParams works in the segment's own direction, but knots are stored in that of
      // the record's flag. On [0, 2] a parameter 0.5 becomes 2 - (0.5 - 0) = 1.5; the order
      // reverses too, hence the sort afterwards.
      if (r0.orient != -1 && e0.HasWinding() && r0.orient != e0.GetWinding()) {
        const double a = seg->StartParam(), b = seg->EndParam();
        for (double& p : params) p = b - (p - a);
      }
      SortAscending(params);
    } else if (g.edgeCount == 1) {
      continue;  // one freeform edge alone
    } else {
      // Iterative rule: knots along r0's edge until no freeform face of the
      // group turns by more than the angle, within the pass and knot bounds.
      EdgSide side;
      side.elemI = r0.elemI;
      side.loopI = r0.loopI;
      side.edgI = r0.edgI;
      side.side = r0.orient;
      SObject<Seg3<double>> s(e0.NewEdgeSegDir(side));
      if (s.Get() == nullptr) continue;
      SObject<Seg3<double>> refined;
      for (std::int32_t pass = 0; pass < kRefineMaxPasses; ++pass) {
        indexes.Clear();
        for (std::int32_t k = 0; k < g.edgeCount; ++k) {
          const SurfEtp& r = edgeRecords[g.firstEdge + k];
          // Opposite sides of a face follow one another in a chain and run the same way across it,
          // so one test serves both.
          if (k > 0 && edgeRecords[g.firstEdge + k - 1].elemI == r.elemI) continue;
          const Element* el = model.elements[r.elemI];
          if (!IsFreeform(el)) continue;
          const GSur& face = *static_cast<const GSur*>(el);
          SObject<GSur> copy;
          if (params.GetCount() > 0) {
            const bool alongU = r.edgI % 2 == 0;
            const BKnot<double>& kv = alongU ? face.knotU : face.knotV;
            mirrored.Assign(params);
            double a = 0, b = 0;
            // Sides 2 and 3 run against the surface parameter, and so does a flag that differs
            // from the winding; the two together cancel out. Side 2 with the toggled flag that
            // Across gives therefore needs no mirroring, just like side 0 with the winding's flag.
            if (((r.edgI == 2 || r.edgI == 3) != (r.orient != Winding(face))) &&
                GSur::ParamRange(kv, a, b)) {
              for (double& p : mirrored) p = b - (p - a);
              SortAscending(mirrored);
            }
            copy.Set(alongU ? face.NewWithKnots(&mirrored, nullptr)
                            : face.NewWithKnots(nullptr, &mirrored));
          }
          CollectTurnIndices(copy.Get() != nullptr ? *copy.Get() : face, r, maxAngle, indexes);
        }
        if (indexes.GetCount() == 0) break;
        kept.Assign(params);
        // The indexes count points after the previous pass's insertion, so they have to be looked
        // up in the segment that got the same knots, not in s.
        const Seg3<double>& on = refined.Get() != nullptr ? *refined.Get() : *s.Get();
        for (std::int32_t i : indexes)
          if (i >= 0 && i < on.GetPointCount()) params.Add(on.PeakParam(i));
        SortAscending(params);
        // Over the limit the whole pass is undone, leaving the parameters of the previous one.
        if (params.GetCount() > kRefineMaxGroupKnots) {
          params.Assign(kept);
          break;
        }
        // Starts from s again because params holds the full list, not just this pass's additions.
        refined.Set(s.Get()->CopyInserted(params));
        if (refined.Get() == nullptr) break;
      }
    }
    if (params.GetCount() == 0) continue;
    g.firstKnot = knots.GetCount();
    g.knotCount = params.GetCount();
    for (double p : params) knots.Add(p);
  }
}
