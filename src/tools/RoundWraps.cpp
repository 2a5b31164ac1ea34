/*
 * Builds the rounded, chamfered or blended form of a curve or surface model from the values in the
 * store. The four selection builds cover the whole object, elements, edges and points, and split
 * the same way. Curve objects gather corners, which all pass AddCorner's angle test, and go to
 * BuildCorners. Surface objects gather edges without repeats and go to BuildEdgeFillet. Objects
 * that are neither get bounds only, and without round options nothing is built. Working lists come
 * from per-thread scratch buffers, which each user clears or overwrites before reading.
 */
#include "tools/RoundWraps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/DArPntICell.h"
#include "cell/DblCell.h"
#include "element/BaseCurve.h"
#include "element/Nurbs.h"
#include "model/EtpNurbs.h"
#include "model/EtpParamSel.h"
#include "options/Opt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "ops/Pt0ParamSel.h"
#include "ops/RoundCornNurbs.h"
#include "ops/RoundEdgNurbs.h"
#include "scene/ButKinds.h"
#include "tools/CreateNTool.h"
#include "tools/EditToolButtons.h"
#include "tools/MinimizeWraps.h"

namespace {

// A curve segment that a point starts, sorted by the point.
struct CornerRec {
  std::int32_t point;
  std::int32_t elemI;
  std::int32_t segI;
};

}  // namespace

// The unnamed namespace is closed around this because a specialisation has to be declared in a
// scope that encloses the primary template.
template <>
struct SortOrder<CornerRec> {
  // Only the point is compared, so records of the same point have no set order among themselves.
  static bool Less(const CornerRec& x, const CornerRec& y) { return x.point < y.point; }
};

namespace {

// Corner, count and list buffers are kept apart because AddEdgeCorners still holds the other two
// while AddPointCorners fills this one.
SMBuff<DynamicArray<CornerRec>>& CornerScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<CornerRec>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::int32_t>>& CountScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<std::int32_t>>& ListScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> scratch;
  return *scratch;
}

SMBuff<DynamicArray<EdgTopo>>& EdgeScratch() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<EdgTopo>>> scratch;
  return *scratch;
}

// The curve at element index i; null for an index naming none.
const BaseCurve* CurveAt(const Nurbs& model, std::int32_t i) {
  const Element* e = i >= 0 && i < model.elements.GetCount() ? model.elements[i] : nullptr;
  // The cast relies on every type id up to kTypeNurbsCurve belonging to a BaseCurve; a new element
  // type numbered in that range must be one as well.
  return e != nullptr && e->GetTypeId() <= kTypeNurbsCurve ? static_cast<const BaseCurve*>(e)
                                                            : nullptr;
}

bool IsEmptyModel(const Nurbs& model) {
  return model.elements.GetCount() == 0 && model.points.GetCount() == 0;
}

double RoundVal() {
  const RoundValOpt* v = StoreRoundValOpt();
  const DblCell* d = v != nullptr ? v->MemberValue<DblCell>(RoundValOpt::kVal) : nullptr;
  return d != nullptr ? d->value : 0.0;
}

// The fallback of 0 lets AddCorner accept every joint, even a smooth one whose angle is 0.
double AngleThresh() {
  const RoundOpt* opt = StoreRoundOpt();
  const DblCell* d = opt != nullptr ? opt->MemberValue<DblCell>(RoundOpt::kAngleThresh) : nullptr;
  return d != nullptr ? d->value : 0.0;
}

}  // namespace

RoundOpt* StoreRoundOpt() {
  return StoreBlock<RoundOpt>(Opt::kRound);
}

// The value block is a member of the round options, so it is null whenever they are.
RoundValOpt* StoreRoundValOpt() {
  RoundOpt* opt = StoreRoundOpt();
  return opt != nullptr ? opt->MemberValue<RoundValOpt>(RoundOpt::kRVal) : nullptr;
}

// Measures how far the direction turns from the end of segment a to the start of segment b: 0 for
// a smooth joint, pi for a full reversal or a missing segment. End tangents (2,0,0) and (0,3,0)
// give a length product of 6 and a dot product of 0, hence pi/2.
double CornerAngle(const BaseCurve& curve, std::int32_t a, std::int32_t b) {
  const Container<Seg3<double>>& segs = curve.GetSegments();
  const std::int32_t n = segs.GetCount();
  const Seg3<double>* sa = a >= 0 && a < n ? segs[a] : nullptr;
  const Seg3<double>* sb = b >= 0 && b < n ? segs[b] : nullptr;
  if (sa == nullptr || sb == nullptr) return std::numbers::pi;
  Vec3<double> t1{0, 0, 0}, t2{0, 0, 0};
  sa->TangentAt(t1, sa->EndParam());
  sb->TangentAt(t2, sb->StartParam());
  const double lengths = std::sqrt(t1.x * t1.x + t1.y * t1.y + t1.z * t1.z) *
                         std::sqrt(t2.x * t2.x + t2.y * t2.y + t2.z * t2.z);
  // A zero or unusable tangent turns all the way round.
  double c = -1;
  if (lengths > 0 && std::isfinite(lengths))
    c = (t1.x * t2.x + t1.y * t2.y + t1.z * t2.z) / lengths;
  // Written as a negation so that NaN also becomes -1. Both clamps keep rounding from pushing the
  // cosine outside the range acos accepts.
  if (!(c >= -1)) c = -1;
  if (c > 1) c = 1;
  return std::acos(c);
}

// Corner s is the joint where segment s starts. In a closed curve of 4 segments corner 0 compares
// segments 3 and 0, while an open curve has no corner there. An angle equal to the threshold t is
// still taken.
void RoundWraps::AddCorner(double t, double v, Pt0ParamSel& sel, const Nurbs& model,
                           std::int32_t i, std::int32_t s, std::int32_t growth) {
  const BaseCurve* curve = CurveAt(model, i);
  if (curve == nullptr) return;
  const std::int32_t n = curve->GetSegmentCount();
  if (s < 0 || s >= n) return;
  if (s == 0 && !curve->IsClosed()) return;
  const double a = s == 0 ? CornerAngle(*curve, n - 1, 0) : CornerAngle(*curve, s - 1, s);
  if (a < t) return;
  PtParam corner;
  corner.element = i;
  corner.loop = 0;
  corner.segment = s;
  corner.point = 0;
  corner.value = v;
  sel.corners.Add(corner, growth);
}

void RoundWraps::AddCurveCorners(double t, double v, Pt0ParamSel& sel, const Nurbs& model,
                                 std::int32_t i, std::int32_t growth) {
  const BaseCurve* curve = CurveAt(model, i);
  if (curve == nullptr) return;
  const Container<Seg3<double>>& segs = curve->GetSegments();
  // A single periodic segment, such as a full circle, closes smoothly and has no corner. A single
  // closed segment that is not periodic goes on, and its end is compared with its own start.
  if (curve->IsClosed() && segs.GetCount() == 1 && segs[0] != nullptr && segs[0]->IsPeriodic())
    return;
  for (std::int32_t s = 0; s < curve->GetSegmentCount(); ++s)
    AddCorner(t, v, sel, model, i, s, growth);
}

// Finds the curve segments that start at each listed point through the point topology, then offers
// them to AddCorner in ascending point order. A point listed twice is offered twice, so callers
// that can repeat points must remove repeats first.
void RoundWraps::AddPointCorners(double t, double v, Pt0ParamSel& sel, Nurbs& model,
                                 const DynamicArray<std::int32_t>& points) {
  // TopoRun and the topo array are read below, so the topology has to exist by then; it is built
  // only when empty.
  if (model.points.topo.GetCount() == 0) model.BuildPointTopology();
  SSlave<SMBuff<DynamicArray<CornerRec>>> hold = CornerScratch().Take();
  DynamicArray<CornerRec>& found = hold.Get()->buffer;
  found.Clear();
  const std::int32_t growth = points.GetCount() > 0 ? points.GetCount() : 1;
  for (const std::int32_t p : points) {
    if (p < 0 || p >= model.points.GetCount()) continue;
    const Interval run = model.points.TopoRun(p);
    for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
      const PntTopo& at = model.points.topo[k];
      // Only the entry where the point starts a segment counts. The segment ending there would
      // name the same joint a second time.
      if (at.pntI != 0 || CurveAt(model, at.elemI) == nullptr) continue;
      found.Add(CornerRec{p, at.elemI, at.edgI}, growth);
    }
  }
  SortRange(found.GetItems(), 0, found.GetCount() - 1);
  for (const CornerRec& r : found) AddCorner(t, v, sel, model, r.elemI, r.segI, growth);
}

// Picks the points where the listed edges meet and passes them to AddPointCorners. Edges 0-1 and
// 1-2 touch point 1 twice and points 0 and 2 once, so only point 1 is rounded.
void RoundWraps::AddEdgeCorners(double t, double v, Pt0ParamSel& sel, Nurbs& model,
                                const DynamicArray<EdgTopo>& edges) {
  if (model.points.topo.GetCount() == 0) model.BuildPointTopology();
  const std::int32_t pointCount = model.points.GetCount();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> countHold = CountScratch().Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> listHold = ListScratch().Take();
  DynamicArray<std::int32_t>& touched = countHold.Get()->buffer;
  DynamicArray<std::int32_t>& corners = listHold.Get()->buffer;
  corners.Clear();
  // If the counters cannot be sized, no corner is added at all. They are zeroed next because the
  // buffer is reused between calls.
  if (!touched.SetCount(pointCount)) return;
  for (std::int32_t& c : touched) c = 0;
  for (const EdgTopo& edge : edges) {
    const Element* e = edge.elemI >= 0 && edge.elemI < model.elements.GetCount()
                           ? model.elements[edge.elemI]
                           : nullptr;
    if (e == nullptr || edge.loopI < 0 || edge.loopI >= e->LoopCount() || edge.edgI < 0 ||
        edge.edgI >= e->EdgeCount(edge.loopI))
      continue;
    const Seg3<double>* seg = e->GetEdgeSeg(edge);
    const std::int32_t n = e->EdgePointCount(edge);
    if (seg == nullptr || seg->IsPeriodic() || n < 1) continue;
    for (const std::int32_t p :
         {e->GetPointIndex(EdgePointTopo(edge, 0)), e->GetPointIndex(EdgePointTopo(edge, n - 1))}) {
      if (p < 0 || p >= pointCount) continue;
      // The test runs before the increment, so a point is listed exactly at its second touch; a
      // third or fourth touch does not list it again.
      if (touched[p] == 1) corners.Add(p);
      ++touched[p];
    }
  }
  AddPointCorners(t, v, sel, model, corners);
}

// The members come first because AddButtons puts its buttons on the handle tool that BuildMembers
// creates.
RoundWraps::RoundWraps() {
  BuildMembers();
  AddButtons();
}

void RoundWraps::BuildMembers() {
  if (GetMemberCount() == 0) AddMember(toolTag, "Tool", new HndTool<double>);
}

void RoundWraps::ResetDefaults() {
  ResetMemberDefaults(toolTag);
}

void RoundWraps::AddButtons() {
  HndTool<double>* hnd = MemberHndTool(toolTag);
  RoundValOpt* values = StoreRoundValOpt();
  Tag* value = values != nullptr ? values->MemberTag(RoundValOpt::kVal) : nullptr;
  Tag* mode = values != nullptr ? values->MemberTag(RoundValOpt::kMode) : nullptr;
  // Everything is checked before the first button is added, so the group is made complete or not
  // at all.
  if (hnd == nullptr || value == nullptr || mode == nullptr) return;
  ButGroup<double>& group = AddEditButtonGroup(*hnd);
  AddEditValueButton(*hnd, group, *value, 2, 1, 3, 0.0, std::numeric_limits<double>::max());
  auto* clear = new ResetValueBut<double, double>("Clr", 5, 1, 0.0);
  clear->option = BTagLink(*value->GetMaster());
  group.AddButton(clear);
  const struct {
    const char* label;
    std::int32_t x;
  } modes[] = {{"Round", 0}, {"Chamfer", 2}, {"Blend", 4}};
  // The button index k is the mode number it chooses, in the order of the panel's mode labels.
  // Each button is 2 cells wide, which is why the x positions go 0, 2, 4.
  for (std::int32_t k = 0; k < 3; ++k) {
    auto* b = new ChoiceBut<double>(modes[k].label, modes[k].x, 0, k);
    b->SetCellSize(2, 1);
    b->option = BTagLink(*mode->GetMaster());
    group.AddButton(b);
  }
  // Registers this executor as a listener on both tags, since a change of value or mode alters
  // what it builds.
  for (Tag* t : {value, mode}) t->Listeners().AddLink(SSlave<Cell>(*GetMaster()));
}

// Reports a value even when the store has none; it is then 0.
bool RoundWraps::GetEditValue(double& value) const {
  value = RoundVal();
  return true;
}

// Runs the corner operation on the gathered corners and chooses what the result has selected: mode
// 0 nothing, 1 all elements, 2 the new edges, 3 the points of the new edges.
EditBuild RoundWraps::BuildCorners(Pt0ParamSel& corners, EditSource& source,
                                   std::int32_t selectionMode) {
  auto op = std::make_unique<RoundCornNurbs>();
  op->tolerance = kTolerance;
  op->ProcessObj(&corners);
  op->ProcessObj(source.model);
  op->ProcessObj(StoreRoundOpt());
  // The operation needs its corners, model and options before this call, and the selections below
  // are taken from its rebuilt result.
  op->Rebuild();
  Cell* selection = nullptr;
  if (selectionMode == 1) selection = NewAllElements(*op);
  if (selectionMode == 2) selection = NewEdgeSelection(op->newEdges);
  if (selectionMode == 3) {
    auto* points = new DArPntICell;
    EtpNurbs::CollectEdgePoints(*op, points->array, op->newEdges);
    selection = points;
  }
  // The unique_ptr covers the operation up to this point; release hands it on to the build record.
  return EditBuild::Record(op.release(), selection);
}

// Gives all the edges the same value, the store's, and records the result without a selection.
EditBuild RoundWraps::BuildEdgeFillet(EditSource& source, const DynamicArray<EdgTopo>& edges) {
  EtpParamSel sel;
  EtpParamSel::SetUniform(RoundVal(), sel, *source.model, edges);
  auto op = std::make_unique<RoundEdgNurbs>();
  op->tolerance = kTolerance;
  op->ProcessObj(&sel);
  op->ProcessObj(source.model);
  op->ProcessObj(StoreRoundOpt());
  op->Rebuild();
  return EditBuild::Record(op.release());
}

EditBuild RoundWraps::BuildWhole(EditSource& source) {
  // Checked first because the options are passed to the operation further down.
  if (StoreRoundOpt() == nullptr) return EditBuild::None();
  Nurbs& model = *source.model;
  if (IsEmptyModel(model)) return EditBuild::None();
  if (source.curveObject) {
    Pt0ParamSel corners;
    const double t = AngleThresh(), v = RoundVal();
    // Elements that are not curves need no filter here, as AddCurveCorners skips them.
    for (std::int32_t i = 0; i < model.elements.GetCount(); ++i)
      AddCurveCorners(t, v, corners, model, i, model.points.GetCount());
    return BuildCorners(corners, source, 0);
  }
  if (!source.surfaceObject) return EditBuild::BoundsOnly();
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  Nurbs::CollectUniqueEdges(model, edges, &source.kindMask);
  return BuildEdgeFillet(source, edges);
}

EditBuild RoundWraps::BuildElements(EditSource& source) {
  if (StoreRoundOpt() == nullptr) return EditBuild::None();
  Nurbs& model = *source.model;
  const DynamicArray<std::int32_t>& listed = source.selection.elements.array;
  if (source.curveObject) {
    SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = ListScratch().Take();
    DynamicArray<std::int32_t>& order = hold.Get()->buffer;
    // Sorting a copy leaves the user's selection in its own order while the corners are added by
    // ascending element index.
    order.Assign(listed);
    SortRange(order.GetItems(), 0, order.GetCount() - 1);
    Pt0ParamSel corners;
    const double t = AngleThresh(), v = RoundVal();
    for (const std::int32_t i : order)
      AddCurveCorners(t, v, corners, model, i, model.points.GetCount());
    return BuildCorners(corners, source, 1);
  }
  if (!source.surfaceObject) return EditBuild::BoundsOnly();
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  Nurbs::CollectUniqueElemEdges(model, edges, &source.kindMask, listed);
  return BuildEdgeFillet(source, edges);
}

EditBuild RoundWraps::BuildEdges(EditSource& source) {
  if (StoreRoundOpt() == nullptr) return EditBuild::None();
  Nurbs& model = *source.model;
  const DynamicArray<EdgTopo>& listed = source.selection.edges.array;
  if (source.curveObject) {
    Pt0ParamSel corners;
    // Only joints between listed edges qualify, so selecting one open segment rounds nothing.
    AddEdgeCorners(AngleThresh(), RoundVal(), corners, model, listed);
    return BuildCorners(corners, source, 2);
  }
  if (!source.surfaceObject) return EditBuild::BoundsOnly();
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  Nurbs::CollectUniqueSelEdges(model, edges, &source.kindMask, listed);
  return BuildEdgeFillet(source, edges);
}

EditBuild RoundWraps::BuildPoints(EditSource& source) {
  if (StoreRoundOpt() == nullptr) return EditBuild::None();
  Nurbs& model = *source.model;
  const DynamicArray<std::int32_t>& listed = source.selection.points.array;
  if (source.curveObject) {
    Pt0ParamSel corners;
    // Unlike the edge case, a single selected point is enough to round its corner.
    AddPointCorners(AngleThresh(), RoundVal(), corners, model, listed);
    return BuildCorners(corners, source, 3);
  }
  if (!source.surfaceObject) return EditBuild::BoundsOnly();
  SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = EdgeScratch().Take();
  DynamicArray<EdgTopo>& edges = hold.Get()->buffer;
  edges.Clear();
  // The kind mask is applied in this call, so the pass that removes repeats is given none.
  MinimizeWraps::CollectEndPointEdges(model, listed, &source.kindMask, edges);
  // One edge per end-point pair; the list is its own input.
  Nurbs::CollectUniqueSelEdges(model, edges, nullptr, edges);
  return BuildEdgeFillet(source, edges);
}
