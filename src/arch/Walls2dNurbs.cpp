/*
 * Builds the wall lines of a floor plan. Rebuild selects the plan edges, either those tagged with
 * a wall width or those the source collects, labels their chains, and has BuildOutline trace
 * loops, offset them and write the trimmed curves into elements. Segment ids in the output are
 * branch numbers; branchEdges leads from them back to the edge list. BuildGroupLists and
 * BuildSegmentPairs then index the finished curves, so they must run after BuildOutline. NewPart
 * hands out copies of the result or of the source.
 */
#include "arch/Walls2dNurbs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "arch/ArchFrames.h"
#include "arch/WallOffsetParams.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "element/BaseCurve.h"
#include "geom/NewPntCnt.h"
#include "geom/Remap.h"
#include "model/EdgeKeys.h"
#include "options/ParamVals.h"
#include "options/WallWindowEnums.h"

namespace {

// True when some branch is not flagged as a spike. BuildOutline uses it to drop loops that would
// yield nothing at width 0.
bool HasFreeEntry(const Loop& loop) {
  for (const LoopBranch& b : loop.branches)
    if ((b.flags & kLoopSpikeBit) == 0) return true;
  return false;
}

// Strips the spurs of every listed loop; an emptied loop leaves the list,
// the last entry taking its place.
void StripSpurs(PlanarLoops<CSys<double>>& set, DynamicArray<std::int32_t>& list) {
  for (std::int32_t i = 0; i < list.GetCount();) {
    Loop* l = list[i] >= 0 && list[i] < set.loops.GetCount() ? set.loops[list[i]] : nullptr;
    if (l != nullptr && l->CheckLoopPoints() > 0) {
      ++i;
      continue;
    }
    // The index is not advanced here, because the entry just moved in from the end has not been
    // looked at yet. Invalid indices and null loops are dropped the same way.
    list[i] = list[list.GetCount() - 1];
    list.SetCount(list.GetCount() - 1);
  }
}

}  // namespace

// The outer side is handled first, so when both widths are 0 the copies below are made from loops
// already stripped. An inner width other than 0 leaves the rooms' list as it was classified.
void PrepareWallLoops(PlanarLoops<CSys<double>>& set, double outer, double inner) {
  if (outer == 0) StripSpurs(set, set.other);
  if (inner != 0) return;
  set.counterClockwise.Clear();
  const std::int32_t others = set.other.GetCount();
  for (std::int32_t i = 0; i < others; ++i) {
    const std::int32_t at = set.other[i];
    const Loop* src = at >= 0 && at < set.loops.GetCount() ? set.loops[at] : nullptr;
    if (src == nullptr) continue;
    Loop* copy = set.NewLoop();
    copy->branches.Assign(src->branches);
    copy->polygon.Assign(src->polygon);
    copy->box = src->box;
    copy->open = src->open;
    copy->kind = src->kind;
    // The copy is reversed so that it can stand in the counter-clockwise list, whose loops are
    // offset with side 0. The source loop stays as it is for the outer side.
    PlanarLoops<CSys<double>>::ReverseLoop(*copy);
    if (!set.loops.Add(copy, std::max(others, 1))) {
      delete copy;
      continue;
    }
    // Add puts the copy last, so its index is the new count less one; a refused copy was deleted
    // and gets no entry.
    set.counterClockwise.Add(set.loops.GetCount() - 1);
  }
  StripSpurs(set, set.counterClockwise);
}

// The owned parameter, the offset loops and the group lists are not copied. The pair table is, so
// PairOf answers on the copy for the same segment ids.
Walls2dNurbs::Walls2dNurbs(const Walls2dNurbs& other) : EtpNurbs() {
  if (const WallsOpt* o = other.options.Get()) BindOptionLink(options, o);
  pairs.Assign(other.pairs);
  tolerance = other.tolerance;
  CopyFrom(static_cast<const Nurbs&>(other));
}

Walls2dNurbs::~Walls2dNurbs() {
  offsetLoops.Clear();
  groups.Clear();
  param.Clear();
  options.Release();
}

SSlave<Cell> Walls2dNurbs::ProcessObj(const Cell* input) {
  // The first taker ends the call, and an empty link is returned since the input was absorbed as a
  // parameter or an option and not as a source.
  if (TakeParamCopy(param, input) || BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void Walls2dNurbs::UsedWidths(const WallsOpt& opt, double& outer, double& inner) {
  const auto* type = opt.MemberValue<ec_WallsType>(WallsOpt::kType);
  // Without a type cell both widths count, as for type 2. With widths 20 and 10, type 0 gives 20
  // and 0, type 1 gives 0 and 10.
  const std::int32_t t = type != nullptr ? type->Get() : 2;
  const DistCell* out = opt.MemberValue<DistCell>(WallsOpt::kOutVal);
  const DistCell* in = opt.MemberValue<DistCell>(WallsOpt::kInVal);
  outer = (t == 0 || t == 2) && out != nullptr ? out->value : 0.0;
  inner = (t == 1 || t == 2) && in != nullptr ? in->value : 0.0;
}

void Walls2dNurbs::Rebuild() {
  const WallsOpt* opt = options.Get();
  Nurbs* src = source.Get();
  // With no options or source the previous result is kept, since nothing has been cleared yet.
  if (opt == nullptr || src == nullptr) return;
  // A second rebuild starts from nothing.
  ClearResult();
  groups.Clear();
  pairs.Clear();
  offsetLoops.Clear();
  // A source without an axis, or at level 0, leaves this model's own axis and level alone.
  if (src->axis != -1 && src->level != 0) {
    axis = src->axis;
    level = src->level;
  }
  double outer = 0, inner = 0;
  UsedWidths(*opt, outer, inner);
  edges.Clear();
  WallCacheParam* p = param.Get();
  if (p != nullptr && p->entries.GetCount() > 0) {
    p->RebuildIdMap(*src);
    // Stored keys may name edges this source lacks, or values it never
    // had: only held edges with a wall width enter.
    for (const IdEtp& k : p->entries) {
      if (!ModelHoldsEdge(*src, k.elemI, k.loopI, k.edgI)) continue;
      if (k.value < 0 || k.value >= p->values.GetCount() || p->values[k.value] == nullptr ||
          p->values[k.value]->GetKind() != kWallKind)
        continue;
      // An edge tagged with width 0 is left out altogether, so it takes no part in the loops or
      // the chains.
      if (static_cast<const WallParamVal*>(p->values[k.value])->width > 0)
        edges.Add(EdgTopo{k.elemI, k.loopI, k.edgI});
    }
  } else {
    // The old result is already cleared here, so two zero widths give an empty model.
    if (outer == 0 && inner == 0) return;
    static const std::int32_t kCurves = 3;
    src->CollectEdgTopo(edges, &kCurves);
  }
  if (edges.GetCount() == 0) return;
  InitElemBuffers(true);
  // BuildGroupLists reads the group of each listed edge from intList and the number of groups from
  // counter2, so the chains must be labelled before it runs.
  LabelEdgeChains();
  const IntCell* axisCell = opt->MemberValue<IntCell>(WallsOpt::kAxis);
  SetPlaneFrame(frame, axisCell != nullptr ? axisCell->value : 1);
  BuildOutline(outer, inner);
  BuildGroupLists();
  BuildSegmentPairs();
}

// The graph is built, traced and classified in that order, since the offsets below are made from
// the two lists of classified loops. With tagged edges the width comes from each edge, so the
// loops are not rearranged for a zero width on one side.
void Walls2dNurbs::BuildOutline(double outer, double inner) {
  Nurbs* src = source.Get();
  if (src == nullptr) return;
  WallCacheParam* p = param.Get();
  const bool tagged = p != nullptr && p->entries.GetCount() > 0;
  NewPntCnt counter;
  PlanarLoops<CSys<double>> set(src, &edges, &frame);
  set.BuildGraph();
  set.TraceLoops(kTraceMarkSpikes);
  set.Classify();
  if (!tagged) {
    PrepareWallLoops(set, outer, inner);
    set.MarkTangentCorners();
  }
  // Branch number -> position in the edge list: the segment ids name
  // branches, the groups belong to listed edges.
  branchEdges.Clear();
  if (branchEdges.SetCount(set.branches.GetCount())) {
    std::int32_t at = 0;
    for (std::int32_t b = 0; b < set.branches.GetCount(); ++b) {
      const EdgTopo& e = set.branches[b].edge;
      // One forward walk matches both lists, which relies on branches keeping the order of the
      // edges. For edges A, B, C and branches A, C it stores 0 and 2.
      while (at < edges.GetCount() && !(edges[at].elemI == e.elemI && edges[at].loopI == e.loopI &&
                                        edges[at].edgI == e.edgI))
        ++at;
      branchEdges[b] = at < edges.GetCount() ? at : -1;
      if (at < edges.GetCount()) ++at;
    }
  }

  auto* loops = new Container<OffsetLoop>;
  offsetLoops.Set(loops);
  const std::int32_t grow = std::max(set.loops.GetCount(), 1);
  const auto make = [&](OffsetLoopParam& prm, const DynamicArray<std::int32_t>& list,
                        double width) {
    for (std::int32_t index : list) {
      const Loop* l = index >= 0 && index < set.loops.GetCount() ? set.loops[index] : nullptr;
      // At width 0 a loop of spikes only is passed over; one with a free branch is still made,
      // because its line lies on the plan edges themselves.
      if (l == nullptr || (width == 0 && !HasFreeEntry(*l))) continue;
      auto* made = new OffsetLoop(prm, set, index, true, frame, 0.0, tolerance);
      if (!made->Valid() || !loops->Add(made, grow)) delete made;
    }
  };
  if (tagged) {
    // Side 0 goes with the counter-clockwise loops and side 1 with the others; Distance chooses
    // the width by the flags and this side, so the pairing must stay the same in both branches.
    ParamValOffsetLoopParam rooms(0, p->values, p->RebuildIdMap(*src));
    make(rooms, set.counterClockwise, inner);
    ParamValOffsetLoopParam others(1, p->values, p->RebuildIdMap(*src));
    make(others, set.other, outer);
  } else {
    DualOffsetLoopParam rooms(0, outer, inner);
    make(rooms, set.counterClockwise, inner);
    DualOffsetLoopParam others(1, outer, inner);
    make(others, set.other, outer);
  }
  // All loops draw their temporary points from the one counter, which keeps numbers from clashing
  // between loops. Curves are appended only after every loop has been joined and trimmed.
  for (OffsetLoop* loop : *loops) {
    loop->JoinCorners(counter, 2, tolerance);
    loop->CutAndTrim(counter, tolerance);
  }
  for (OffsetLoop* loop : *loops)
    loop->AppendCurves(this, elements, false, false, loop->closed, nullptr, grow);
  if (elements.GetCount() > 0) RemapFromSource(4 | Remap::kRenumberTemporaries);
}

namespace {

// The cast rests on type ids up to kTypeNurbsCurve being curves; other elements and null give
// null, which the callers skip.
const Container<Seg3<double>>* CurveSegments(const Element* e) {
  return e != nullptr && e->GetTypeId() <= kTypeNurbsCurve
             ? &static_cast<const BaseCurve*>(e)->GetSegments()
             : nullptr;
}

}  // namespace

void Walls2dNurbs::BuildGroupLists() {
  groups.Clear();
  // A group gets its list even when no curve falls into it, so that a group number can serve
  // directly as an index.
  for (std::int32_t g = 0; g < counter2; ++g) {
    auto* list = new DynamicArray<std::uint32_t>;
    if (!groups.Add(list, counter2)) delete list;
  }
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Container<Seg3<double>>* segs = CurveSegments(elements[i]);
    if (segs == nullptr) continue;
    for (const Seg3<double>* s : *segs) {
      if (s == nullptr || (s->tag0 & kTagBranch) == 0 || s->Id < 0 ||
          s->Id >= branchEdges.GetCount())
        continue;
      // Segment id to branch, branch to edge position, edge position to group: each step may fail
      // with -1, and then the next segment of the curve is tried.
      const std::int32_t at = branchEdges[s->Id];
      const std::int32_t g = at >= 0 && at < intList.GetCount() ? intList[at] : -1;
      if (g < 0 || g >= groups.GetCount() || groups[g] == nullptr) continue;
      DynamicArray<std::uint32_t>& list = *groups[g];
      list.Add(static_cast<std::uint32_t>(i));
      // An outer curve is swapped to the front: a list holding 4 becomes 7, 4 when outer curve 7
      // arrives. The break below enters a curve once, by its first segment that leads to a group.
      if ((s->tag0 & kTagWallOut) != 0) std::swap(list[0], list[list.GetCount() - 1]);
      break;
    }
  }
}

// Two passes: the first finds the largest id to size the table, the second enters the position of
// each segment under its id.
void Walls2dNurbs::BuildSegmentPairs() {
  pairs.Clear();
  std::int32_t largest = -1;
  for (const Element* e : elements)
    if (const Container<Seg3<double>>* segs = CurveSegments(e))
      for (const Seg3<double>* s : *segs)
        if (s != nullptr) largest = std::max(largest, s->Id);
  // Ids run from 0 to the largest: one record more than the largest id.
  if (largest < 0 || !pairs.SetCount(largest + 1)) return;
  for (SegPair& r : pairs) r = SegPair{0, {{-1, -1, -1}, {-1, -1, -1}}};
  for (std::int32_t k = 0; k < elements.GetCount(); ++k) {
    const Container<Seg3<double>>* segs = CurveSegments(elements[k]);
    if (segs == nullptr) continue;
    for (std::int32_t l = 0; l < segs->GetCount(); ++l) {
      const Seg3<double>* s = (*segs)[l];
      if (s == nullptr || s->Id < 0) continue;
      SegPair& r = pairs[s->Id];
      // Segment 2 of element 5 is entered as 5, 0, 2. A third segment with the same id is ignored,
      // so the first two in element order form the pair.
      if (r.count < 2) r.seg[r.count++] = EdgTopo{k, 0, l};
    }
  }
}

// The pointer leads into the pairs table and holds only until the next Rebuild or change of that
// table.
const SegPair* Walls2dNurbs::PairOf(std::int32_t id) const {
  return id >= 0 && id < pairs.GetCount() ? &pairs[id] : nullptr;
}

// The caller owns the returned model.
Nurbs* Walls2dNurbs::NewPart(std::uint32_t kind) const {
  const auto copyOf = [](const Nurbs& m) {
    auto* out = new Nurbs;
    out->CopyFrom(m);
    return out;
  };
  switch (kind) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
      auto* out = new Nurbs;
      // Odd kinds take the outer lines and even ones the inner: 5 gives the outer lines flattened,
      // 8 the inner ones left at their level.
      CopyTaggedElements(*out, true, kind % 2 == 1 ? kTagWallOut : kTagWallIn);
      if (kind <= 5) {
        const WallsOpt* opt = options.Get();
        const IntCell* a = opt != nullptr ? opt->MemberValue<IntCell>(WallsOpt::kAxis) : nullptr;
        out->FlattenToAxis(AxisIndex(a != nullptr ? a->value : 1), 0.0);
      }
      return out;
    }
    case 10:
    case 11: {
      // The source is held weakly: without it the part is this model.
      const Nurbs* src = source.Get();
      return copyOf(src != nullptr ? *src : static_cast<const Nurbs&>(*this));
    }
    case 12:
      return new Walls2dNurbs(*this);
    default:
      return copyOf(*this);
  }
}
