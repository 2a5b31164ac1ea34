/*
 * Builds a refined copy of the source elements that the refinement data names, and draws the knots
 * involved. ProcessObj takes in data, options and source; Rebuild then fills in missing or
 * angle-driven knots and hands over to Refine. Refine checks the grid budget, copies the elements,
 * changes their knots, and joins and normalizes the shared edges, in that order. The passes meet
 * in elementMap, which gives a source element's index in the result, or -1. Freeform faces are
 * replaced in their slot, so these indexes hold while pointers to the faces do not.
 */
#include "ops/RefineNurbs.h"

#include <cmath>
#include <memory>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "model/VaultObj.h"
#include "ops/EditLimits.h"
#include "options/OptionEnums.h"
#include "surface/GOSur.h"
#include "surface/GSur.h"

namespace {

constexpr std::int32_t kCurveType = 1;
constexpr std::int32_t kCurSurfaceType = 5;

std::int32_t Winding(const Element& e) {
  return e.HasWinding() ? e.GetWinding() : -1;
}

// Two flags per result element, one for each grid direction, set once that direction has been
// refined.
SMBuff<DynamicArray<std::uint8_t>>& RefinedScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<double>>& KnotScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<double>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::int32_t>>& RemovalScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}

// Every model point the element names keeps its index as a source point.
void MarkSourceRefs(Element& e, std::int32_t elemI) {
  // The elemI given is the index the copy is about to get in the result, not its index in the
  // source.
  PntTopo at;
  at.elemI = elemI;
  do {
    PRefPair<PRef<double>> refs = e.GetPointRefsMut(at);
    if (refs.ref != nullptr && refs.ref->index >= 0) refs.ref->kind = 0;
    if (refs.twin != nullptr && refs.twin->index >= 0) refs.twin->kind = 0;
  } while (e.NextPoint(at));
}

// A flat face of straight edges as a face bounded by one closed curve per
// loop, made of copies of the loop's segments. Null for a face with a loop
// that gives fewer segments than it has edges, or none: the records name
// loops and edges by their numbers in the source, and such a loop is not a
// valid boundary anyway.
Element* ToCurveFace(Nurbs* owner, const Element& e, std::int32_t elemI) {
  auto face = std::make_unique<CurSurface>(owner, e.id, nullptr, Winding(e));
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    Container<Seg3<double>> segs;
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      Seg3<double>* s = e.NewEdgeSeg(EdgTopo{elemI, l, k});
      if (s != nullptr && !segs.Append(s)) delete s;
    }
    // A dropped segment would shift the ones after it, and a record's edgI would then reach the
    // wrong one.
    if (segs.GetCount() == 0 || segs.GetCount() != e.EdgeCount(l)) return nullptr;
    auto* loop = new NurbsCurve(owner, segs, true);
    if (!face->loops.Add(loop, e.LoopCount())) {
      delete loop;
      return nullptr;
    }
  }
  if (face->loops.GetCount() == 0) return nullptr;
  face->matI = e.matI;
  face->attr = e.attr;
  face->srcI = e.srcI;
  face->Update();
  return face.release();
}

// The knots of run (first, count), finite and strictly inside (a, b),
// mirrored within [a, b] when asked, ascending.
void TakeKnots(DynamicArray<double>& out, const DynamicArray<double>& knots, std::int32_t first,
               std::int32_t count, double a, double b, bool mirror) {
  out.Clear();
  for (std::int32_t i = 0; i < count; ++i) {
    double k = knots[first + i];
    // Mirrored before the range test and on the same interval: on [0, 10] a knot 3 becomes 10 - (3
    // - 0) = 7.
    if (mirror) k = b - (k - a);
    // Strict bounds keep end knots out, which would otherwise gain multiplicity; NaN and infinity
    // go as well.
    if (std::isfinite(k) && k > a && k < b) out.Add(k);
  }
  if (out.GetCount() > 1) SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

// The removal indexes of run (first, count), taken in the knot vector before
// insertion (mirrored when asked), as indexes of the first equal knot of
// after; indexes outside before, and knots after lacks, are dropped.
void MapRemovals(DynamicArray<std::int32_t>& out, const DynamicArray<std::int32_t>& removals,
                 std::int32_t first, std::int32_t count, const DynamicArray<double>& before,
                 const DynamicArray<double>& after, bool mirror) {
  out.Clear();
  const std::int32_t n = before.GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t k = removals[first + i];
    if (k < 0 || k >= n) continue;
    // The removal is counted from the other end: with 8 knots, index 2 becomes 5.
    if (mirror) k = n - 1 - k;
    // Insertion shifts indexes, so the knot is found again by value. With before = 0, 0, 1, 2, 2
    // and 0.5 inserted, after is 0, 0, 0.5, 1, 2, 2 and index 2 becomes 3. The exact comparison
    // relies on insertion carrying the old knots over unchanged.
    std::int32_t found = -1;
    for (std::int32_t j = 0; j < after.GetCount() && found < 0; ++j)
      if (after[j] == before[k]) found = j;
    if (found >= 0) out.Add(found);
  }
  if (out.GetCount() > 1) SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

// Inserts into (and removes from) the segment in slot; the slot gets the
// new segment when one is made.
void RefineSegment(Seg3<double>*& slot, const RefineDataCell& data, const RefineEdg& g,
                   bool mirror) {
  // Insertion comes first and removal second, on the result of the first. The old segment is
  // deleted just at the end, once a new one exists; when neither stage gives one, slot keeps what
  // it had.
  Seg3<double>* s = slot;
  if (s == nullptr || (g.knotCount == 0 && g.removalCount == 0)) return;
  SMBuff<DynamicArray<double>>& ks = KnotScratch();
  SSlave<SMBuff<DynamicArray<double>>> knotHold = ks.Take();
  DynamicArray<double>& knots = knotHold.Get()->buffer;
  TakeKnots(knots, data.knots, g.firstKnot, g.knotCount, s->StartParam(), s->EndParam(), mirror);
  std::unique_ptr<Seg3<double>> s1, s2;
  if (knots.GetCount() > 0) {
    std::unique_ptr<Seg3<double>> raised;
    const Seg3<double>* base = s;
    // Knots put into a straight line would just add points along it and leave corners when those
    // are moved; raised to degree 3 first, the line can bend smoothly. If raising gives nothing,
    // the knots go into the line itself.
    if (s->IsLine()) {
      raised.reset(s->CopyElevated(3));
      if (raised != nullptr) base = raised.get();
    }
    s1.reset(base->CopyInserted(knots));
  }
  if (g.removalCount > 0) {
    const Seg3<double>* on = s1 != nullptr ? s1.get() : s;
    // Removal indexes count in the knots of the untouched segment, before any raising or
    // insertion, which is why s is read here even when s1 exists.
    const BKnot<double>* before = s->GetKnots();
    const BKnot<double>* after = on->GetKnots();
    if (before != nullptr && after != nullptr) {
      SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = RemovalScratch().Take();
      DynamicArray<std::int32_t>& mapped = hold.Get()->buffer;
      MapRemovals(mapped, data.removals, g.firstRemoval, g.removalCount, *before, *after, mirror);
      if (mapped.GetCount() > 0) s2.reset(on->CopyRemoved(mapped));
    }
  }
  Seg3<double>* made = s2 != nullptr ? s2.release() : s1.release();
  if (made == nullptr) return;
  made->tag0 = s->tag0;
  made->Id = s->Id;
  made->tag1 = s->tag1;
  made->UpdateBounds();
  delete s;
  slot = made;
}

// Whether every freeform face's grid after the insertion stays within the
// budget.
template <class Usable>
bool GridsWithinBudget(const RefineDataCell& data, const Nurbs& src, const Usable& usable) {
  // Knots per direction of each freeform face, from the first record that
  // refines it (as the insertion takes them); -1 while none has.
  SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = RemovalScratch().Take();
  DynamicArray<std::int32_t>& added = hold.Get()->buffer;
  const std::int32_t n = src.elements.GetCount();
  if (!added.SetCount(2 * n)) return false;
  for (std::int32_t& a : added) a = -1;
  for (const RefineEdg& g : data.groups) {
    if (!usable(g)) continue;
    for (std::int32_t k = 0; k < g.edgeCount; ++k) {
      const SurfEtp& r = data.edgeRecords[g.firstEdge + k];
      const Element* e = src.elements[r.elemI];
      if (e == nullptr || !IsFreeformType(e->GetTypeId())) continue;
      // Two slots per element, U then V: element 3 with side 3 uses slot 2 * 3 + 1 = 7.
      std::int32_t& count = added[2 * r.elemI + r.edgI % 2];
      // Matches the insertion, which refines a direction once and ignores later records for it.
      // The zero set below claims the slot even when no knot turns out to count.
      if (count >= 0) continue;
      const auto& face = static_cast<const GSur&>(*e);
      double a = 0, b = 0;
      count = 0;
      if (!GSur::ParamRange(r.edgI % 2 == 0 ? face.knotU : face.knotV, a, b)) continue;
      for (std::int32_t j = 0; j < g.knotCount; ++j) {
        const double t = data.knots[g.firstKnot + j];
        // Mirroring maps the open interval onto itself, so knots can be counted without it.
        if (std::isfinite(t) && t > a && t < b) ++count;
      }
    }
  }
  for (std::int32_t i = 0; i < n; ++i) {
    if (added[2 * i] <= 0 && added[2 * i + 1] <= 0) continue;
    const auto& face = static_cast<const GSur&>(*src.elements[i]);
    // A degree-1 direction is raised to degree 3 first: about three points
    // for each of its own.
    auto points = [](std::int64_t own, std::int32_t degree, std::int32_t knots) {
      // Four points of degree 1 with five knots count as 3 * 4 + 5 = 17; without knots the
      // direction is not raised and keeps its four.
      if (knots <= 0) return own;
      return (degree == 1 ? 3 * own : own) + knots;
    };
    const std::int64_t rows = points(face.GetPointCountU(), face.knotU.degree, added[2 * i]);
    const std::int64_t cols = points(face.GetPointCountV(), face.knotV.degree, added[2 * i + 1]);
    if (rows * cols > kRefineMaxGridPoints) return false;
  }
  return true;
}

}  // namespace

RefineNurbs::~RefineNurbs() {
  elementMap.Clear();
  options.Release();
}

SSlave<Cell> RefineNurbs::ProcessObj(const Cell* input) {
  if (input == nullptr) return SSlave<Cell>();
  // The data is copied, so later changes to the input cell do not reach this object. An input that
  // neither this test nor the option link takes goes on to the base class.
  if (input->ClassId() == RefineDataCell::kClassId) {
    data.CopyFrom(*input);
    return SSlave<Cell>();
  }
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EditNurbs::ProcessObj(input);
}

std::int32_t RefineNurbs::Mode() const {
  const RefineOpt* o = options.Get();
  const auto* v = o != nullptr ? o->MemberValue<ec_RefMode>(RefineOpt::kMode) : nullptr;
  // Without options, or without this member, the knots follow the angle: mode 1 makes Rebuild
  // recompute them.
  return v != nullptr ? v->Get() : 1;
}

double RefineNurbs::Angle() const {
  const RefineOpt* o = options.Get();
  const DblCell* v = o != nullptr ? o->MemberValue<DblCell>(RefineOpt::kAngle) : nullptr;
  // This is 10 degrees in radians, the unit ComputeKnots expects.
  return v != nullptr ? v->value : 0.17453292519943295;
}

bool RefineNurbs::ShowKnots() const {
  const RefineOpt* o = options.Get();
  const IntCell* v = o != nullptr ? o->MemberValue<IntCell>(RefineOpt::kShowKnots) : nullptr;
  return v != nullptr ? v->value != 0 : true;
}

bool RefineNurbs::ShowKnotValues() const {
  const RefineOpt* o = options.Get();
  const IntCell* v = o != nullptr ? o->MemberValue<IntCell>(RefineOpt::kShowKnotsVal) : nullptr;
  return v != nullptr ? v->value != 0 : true;
}

void RefineNurbs::Rebuild() {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr || options.Get() == nullptr) return;
  // A second rebuild starts over.
  elements.Clear();
  points.points.Clear();
  points.uvs.Clear();
  points.topo.Clear();
  sourceElements.Clear();
  sourcePoints.Clear();
  elementMap.Clear();
  DropElemTree();
  // Set ahead of the work; Refine replaces it when the grids would grow too large.
  SetStatus(EditStatus::kBuilt);
  if (src->points.topo.GetCount() == 0) src->BuildPointTopology();
  // Groups computed here stay in data, so the next rebuild takes the other branch: mode 1 then
  // refreshes the knots for the current angle, while another mode uses knots and removals as they
  // stand. The groups themselves are not sought again as long as there are some.
  if (data.groups.GetCount() == 0) {
    data.Compute(*src);
    data.ComputeKnots(*src, Angle());
  } else if (Mode() == 1) {
    data.ComputeKnots(*src, Angle());
  }
  Refine(*src);
}

void RefineNurbs::Refine(Nurbs& src) {
  const std::int32_t n = src.elements.GetCount();
  if (!elementMap.SetCount(n)) return;
  for (std::int32_t& e : elementMap) e = -1;
  // The groups that are used: runs inside the arrays, records naming
  // elements, loops and edges of the source.
  auto usable = [&](const RefineEdg& g) {
    if (g.edgeCount < 1 || !data.GroupFits(g)) return false;
    for (std::int32_t k = 0; k < g.edgeCount; ++k)
      if (!RefineRecordFits(src, data.edgeRecords[g.firstEdge + k])) return false;
    return true;
  };

  // Every knot is a row or column of points: a refinement that would pass
  // the budget on any face makes nothing.
  if (!GridsWithinBudget(data, src, usable)) {
    SetStatus(EditStatus::kTooLarge);
    return;
  }

  // Copies, in record order.
  for (const RefineEdg& g : data.groups) {
    if (!usable(g)) continue;
    for (std::int32_t k = 0; k < g.edgeCount; ++k) {
      const std::int32_t i = data.edgeRecords[g.firstEdge + k].elemI;
      if (elementMap[i] >= 0) continue;
      const Element& e = *src.elements[i];
      const std::int32_t type = e.GetTypeId();
      // Types 2 to 4 are rebuilt with curve loops, because the insertion below works on segments
      // and has no branch for these types.
      Element* copy = type >= 2 && type <= 4 ? ToCurveFace(this, e, i) : e.Clone(this);
      if (copy == nullptr) continue;
      const std::int32_t at = elements.GetCount();
      MarkSourceRefs(*copy, at);
      AddResultElement(copy, i, n);
      if (elements.GetCount() == at + 1) elementMap[i] = at;
    }
  }

  // Insertion.
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> refinedHold = RefinedScratch().Take();
  DynamicArray<std::uint8_t>& refined = refinedHold.Get()->buffer;
  if (!refined.SetCount(2 * elements.GetCount())) return;
  for (std::uint8_t& f : refined) f = 0;
  for (const RefineEdg& g : data.groups) {
    if (!usable(g)) continue;
    for (std::int32_t k = 0; k < g.edgeCount; ++k) {
      const SurfEtp& r = data.edgeRecords[g.firstEdge + k];
      const std::int32_t ei = elementMap[r.elemI];
      if (ei < 0 || elements[ei] == nullptr) continue;
      Element& e = *elements[ei];
      const std::int32_t type = e.GetTypeId();
      if (type == kCurveType) {
        Container<Seg3<double>>& segs = static_cast<NurbsCurve&>(e).EditSegments();
        if (r.edgI < segs.GetCount()) RefineSegment(segs[r.edgI], data, g, false);
        e.Update();
      } else if (type == kCurSurfaceType) {
        auto& face = static_cast<CurSurface&>(e);
        NurbsCurve* loop = r.loopI < face.loops.GetCount() ? face.loops[r.loopI] : nullptr;
        if (loop == nullptr || r.edgI >= loop->EditSegments().GetCount()) continue;
        RefineSegment(loop->EditSegments()[r.edgI], data, g, r.orient != Winding(face));
        loop->Update();
        face.Update();
      } else if (IsFreeformType(type)) {
        const std::int32_t dir = r.edgI % 2;
        // Sides 0 and 2 both refine direction 0, and a chain that crosses the face holds both; a
        // second insertion would put the same knots in twice.
        if (refined[2 * ei + dir] != 0) continue;
        const auto& face = static_cast<const GSur&>(e);
        const BKnot<double>& kv = dir == 0 ? face.knotU : face.knotV;
        double a = 0, b = 0;
        if (!GSur::ParamRange(kv, a, b)) continue;
        // Side 2 with the winding's flag is mirrored; with the opposite flag, as Across gives it
        // for the far side of a strip, the two reversals cancel and it is not.
        const bool mirror = (r.edgI == 2 || r.edgI == 3) != (r.orient != Winding(face));
        SSlave<SMBuff<DynamicArray<double>>> knotHold = KnotScratch().Take();
        DynamicArray<double>& knots = knotHold.Get()->buffer;
        TakeKnots(knots, data.knots, g.firstKnot, g.knotCount, a, b, mirror);
        std::unique_ptr<GSur> f1, f2;
        if (knots.GetCount() > 0) {
          std::unique_ptr<GSur> raised;
          const GSur* base = &face;
          // As with lines, a direction of degree 1 is raised first. The knots in kv remain those
          // before raising, which is what the removal indexes count in.
          if (kv.degree == 1) {
            raised.reset(dir == 0 ? face.NewElevatedU(3) : face.NewElevatedV(3));
            if (raised != nullptr) base = raised.get();
          }
          f1.reset(dir == 0 ? base->NewWithKnots(&knots, nullptr)
                            : base->NewWithKnots(nullptr, &knots));
        }
        if (g.removalCount > 0) {
          const GSur& on = f1 != nullptr ? *f1 : face;
          SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = RemovalScratch().Take();
          DynamicArray<std::int32_t>& mapped = hold.Get()->buffer;
          MapRemovals(mapped, data.removals, g.firstRemoval, g.removalCount, kv,
                      dir == 0 ? on.knotU : on.knotV, mirror);
          if (mapped.GetCount() > 0) f2.reset(on.NewWithoutKnots(dir, mapped));
        }
        GSur* made = f2 != nullptr ? f2.release() : f1.release();
        // Marked even when nothing was made, so the first record alone decides the direction, as
        // GridsWithinBudget counts it.
        refined[2 * ei + dir] = 1;
        if (made == nullptr) continue;
        made->id = face.id;
        made->srcI = face.srcI;
        made->matI = face.matI;
        made->attr = face.attr;
        made->Update();
        // From here on face, kv and e refer to a deleted element; the next record looks its
        // element up again through elementMap.
        delete elements[ei];
        elements[ei] = made;
      }
    }
  }

  // Shared edges: the points of consecutive records join, and every
  // refined edge runs over [0, 1].
  NewPntCnt counter;
  for (const RefineEdg& g : data.groups) {
    if (!usable(g)) continue;
    const SurfEtp* prev = nullptr;
    const SurfEtp& firstR = data.edgeRecords[g.firstEdge];
    const SurfEtp& lastR = data.edgeRecords[g.firstEdge + g.edgeCount - 1];
    // When the first and last edge share their points the group closes on itself; starting with
    // the last record as prev joins that seam too.
    if (g.edgeCount > 1 && src.IsSamePointLoop(EdgTopo{firstR.elemI, firstR.loopI, firstR.edgI},
                                               EdgTopo{lastR.elemI, lastR.loopI, lastR.edgI}))
      prev = &lastR;
    for (std::int32_t k = 0; k < g.edgeCount; ++k) {
      const SurfEtp& r = data.edgeRecords[g.firstEdge + k];
      const std::int32_t ei = elementMap[r.elemI];
      if (ei < 0 || elements[ei] == nullptr) continue;
      if (prev != nullptr) {
        const std::int32_t pi = elementMap[prev->elemI];
        // Opposite sides of one face follow each other in the chain and must not be joined: in A0,
        // A2, B0, B2 the one link made is A2 to B0.
        if (pi >= 0 && pi != ei && elements[pi] != nullptr)
          LinkElementEdges(counter, *elements[pi], *elements[ei],
                           EdgSide{{pi, prev->loopI, prev->edgI}, prev->orient},
                           EdgSide{{ei, r.loopI, r.edgI}, r.orient});
      }
      elements[ei]->NormalizeEdgeParams(EdgTopo{ei, r.loopI, r.edgI});
      prev = &r;
    }
  }

  for (Element* e : elements)
    if (e != nullptr) e->BuildKnotIso(1);
  RemapFromSource(kCompactNames);
}

void RefineNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) {
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr || options.Get() == nullptr || !ShowKnots()) return;
  const bool values = ShowKnotValues();
  // The styled marks are drawn in the element's own coordinates: with a
  // frame they go on a copy mapped through it, one per element drawn.
  std::int32_t placedIndex = -1;
  std::unique_ptr<Element> placed;
  // Keeps one transformed copy and makes a new one when the index changes, so records of the same
  // element in a row share it. With a frame, the returned pointer is good until then.
  auto inFrame = [&](std::int32_t i) -> const Element* {
    const Element* e = src->elements[i];
    if (frame == nullptr || e == nullptr) return e;
    if (placedIndex != i) {
      placed.reset(e->NewTransformed(src, *frame, 0));
      placedIndex = i;
    }
    return placed.get();
  };
  for (const RefineEdg& g : data.groups) {
    if (g.edgeCount < 1 || !data.GroupFits(g)) continue;
    for (std::int32_t k = 0; k < g.edgeCount; ++k) {
      const SurfEtp& r = data.edgeRecords[g.firstEdge + k];
      if (!RefineRecordFits(*src, r)) continue;
      const EdgTopo edge{r.elemI, r.loopI, r.edgI};
      // Outside mode 0 the marks come from the data and sit on the source's edges; in mode 0 the
      // knots are read from the result's own edges.
      if (Mode() != 0) {
        const Element& e = *src->elements[r.elemI];
        double a = 0, b = 0;
        e.EdgeParamRange(edge, a, b);
        const bool surface = (e.GetKindBit() & kSurfaceKindBits) != 0;
        // Stored knots run in the direction of the record's flag, while the range is that of the
        // edge. Sides 2 and 3 need no extra reversal here, unlike in Refine, where the range is
        // the surface's.
        const bool mirror = surface && r.orient != Winding(e);
        const double size = IsFreeformType(e.GetTypeId()) ? 6 : 4;
        for (std::int32_t j = 0; j < g.knotCount; ++j) {
          double t = data.knots[g.firstKnot + j];
          if (mirror) t = b - (t - a);
          const KnotTopo<double> at{r.elemI, r.loopI, r.edgI, -1, -1, t};
          if (const Element* drawn = inFrame(r.elemI))
            drawn->DrawEdgeStyled(vpt, at, values ? "+" : nullptr, 0, size, 3);
        }
      } else {
        // Before the first rebuild the map is empty, and after one an element may still have no
        // copy.
        const std::int32_t ei = r.elemI < elementMap.GetCount() ? elementMap[r.elemI] : -1;
        if (ei < 0 || ei >= elements.GetCount() || elements[ei] == nullptr) continue;
        const EdgTopo own{ei, r.loopI, r.edgI};
        elements[ei]->DrawEdgeKnots(vpt, own, 3, 4, frame);
        if (values) elements[ei]->DrawEdgeKnotValues(vpt, own, 20, 3, frame);
      }
    }
  }
  if (Mode() == 0) return;
  // Goes through the records themselves, so a source edge is drawn even if its group has no knots.
  for (const SurfEtp& r : data.edgeRecords)
    if (RefineRecordFits(*src, r))
      src->elements[r.elemI]->DrawEdgeKnots(vpt, EdgTopo{r.elemI, r.loopI, r.edgI}, 8, 4, frame);
}

VaultObj* RefineNurbs::NewVaultObj() const {
  // The stored object gets its own copy of the data.
  return NewEditVaultObj(options.Get(), CloneCell(&data));
}
