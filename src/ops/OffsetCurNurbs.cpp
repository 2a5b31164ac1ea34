/*
 * Offsets selected curve edges and hands the offset curves on as a model's elements. ProcessObj
 * first binds the option block or source, then Rebuild checks that both are there and calls
 * Offset. Offset traces planar loops, pairs each branch with its distances, and lets the
 * OffsetLoop objects join, trim and append their curves to elements. With kDelete the unselected
 * stretches of the source curves are added after them. The OffsetLoop objects stay in offsetLoops
 * after Rebuild, which is where DrawAnnotations finds the iso offsets.
 */
#include "ops/OffsetCurNurbs.h"

#include "element/NurbsCurve.h"
#include "geom/Remap.h"
#include "geom/Vpt.h"
#include "model/EtpParamSel.h"
#include "model/VaultObj.h"

OffsetCurNurbs::~OffsetCurNurbs() {
  offsetLoops.Clear();
  options.Release();
}

SSlave<Cell> OffsetCurNurbs::ProcessObj(const Cell* input) {
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

bool OffsetCurNurbs::DeletesSource() const {
  return OffsetDeletesSource(options.Get());
}

void OffsetCurNurbs::Rebuild() {
  const OffsetOpt* opt = options.Get();
  if (opt == nullptr || !HasSource()) return;
  if (opt->GetInt(OffsetOpt::kDelete) != 0) elemMask = 3;
  InitElemBuffers(false);
  Offset(*opt);
}

namespace {

bool SameEdge(const EdgTopo& a, const EdgTopo& b) {
  return a.elemI == b.elemI && a.loopI == b.loopI && a.edgI == b.edgI;
}

}  // namespace

template <class Plane>
void BranchDistanceTable(OffsetDistTable& out, const Loops<Plane>& set,
                         const DynamicArray<EdgTopo>& edgeList,
                         const DynamicArray<Interval>& valueRanges,
                         const DynamicArray<double>& valueList) {
  out.ranges.Clear();
  out.values.Assign(valueList);
  const std::int32_t n = set.branches.GetCount();
  // Each branch owns two slots, start and length of its run in out.values. When the array cannot
  // grow, the values are already copied but no branch has a range.
  if (!out.ranges.SetCount(2 * n)) return;
  std::int32_t at = 0;
  for (std::int32_t b = 0; b < n; ++b) {
    const EdgTopo& edge = set.branches[b].edge;
    while (at < edgeList.GetCount() && !SameEdge(edgeList[at], edge)) ++at;
    // Stays 0, 0 when the branch's edge is not found or valueRanges is shorter than the edge list,
    // so the branch has no distances of its own. An edge that is not found also moves the cursor
    // to the end, which leaves the later branches without distances too.
    std::int32_t first = 0, count = 0;
    if (at < valueRanges.GetCount()) {
      first = valueRanges[at].first;
      count = valueRanges[at].count;
    }
    out.ranges[2 * b] = first;
    out.ranges[2 * b + 1] = count;
    // Stepping past the match keeps the search a single forward pass. With edges A, B, C and
    // branches for A and C, branch 0 takes range 0, the cursor skips B, and branch 1 takes range
    // 2.
    if (at < edgeList.GetCount()) ++at;
  }
}

// The template body lives in this source file, so other files can link only against the plane
// types instantiated here; a new plane type needs its own line.
template void BranchDistanceTable(OffsetDistTable&, const Loops<CSys<double>>&,
                                  const DynamicArray<EdgTopo>&, const DynamicArray<Interval>&,
                                  const DynamicArray<double>&);
template void BranchDistanceTable(OffsetDistTable&, const Loops<AxisPlane>&,
                                  const DynamicArray<EdgTopo>&, const DynamicArray<Interval>&,
                                  const DynamicArray<double>&);

void OffsetCurNurbs::Offset(const OffsetOpt& opt) {
  Nurbs* src = GetSource();
  const CSys<double> frame = opt.AxisFrame();
  PlanarLoops<CSys<double>> set(src, &edges, &frame);
  set.BuildGraph();
  set.TraceLoops(kTraceFoldChains);
  set.Classify();

  OffsetDistTable table;
  // Uses the same edges array the loop set was built from, because the branches are matched to it
  // by position.
  BranchDistanceTable(table, set, edges, valueRanges, values);
  NewPntCnt counter;
  auto* loops = new Container<OffsetLoop>;
  offsetLoops.Set(loops);
  const bool selfIntersect = opt.GetInt(OffsetOpt::kSelfIntersect) != 0;
  OffsetLoop::BuildAll(*loops, set, table, opt.GetInt(OffsetOpt::kSide),
                       opt.GetInt(OffsetOpt::kFixTan) != 0, frame, opt.SplitAngle(), tolerance);
  for (OffsetLoop* loop : *loops) {
    loop->JoinCorners(counter, 1, tolerance);
    if (selfIntersect) loop->CutAndTrim(counter, tolerance);
  }
  const bool connect = opt.GetInt(OffsetOpt::kConnect) != 0;
  // A closed source whose trimmed offset does not close has failed; one
  // whose offset region vanished (inwards past its inradius) has no answer.
  bool broken = false, answered = false, vanished = false;
  for (OffsetLoop* loop : *loops) {
    // Elements from had onwards are the curves of this loop, so the closed test and the answered
    // flag never look at those of an earlier loop.
    const std::int32_t had = elements.GetCount();
    loop->AppendCurves(this, elements, connect, true, false, nullptr, loops->GetCount());
    for (std::int32_t i = had; selfIntersect && loop->closed && i < elements.GetCount(); ++i)
      broken = broken || !elements[i]->IsClosed();
    answered = answered || elements.GetCount() > had;
    vanished = vanished || loop->vanished;
  }
  // A broken loop outranks a vanished one. A vanished loop alone is no error as long as another
  // loop gave a curve: with two loops, one vanished and one offset, the result stands.
  if (broken || (!answered && vanished)) {
    ClearResult();
    SetStatus(broken ? EditStatus::kFailed : EditStatus::kNoAnswer);
    return;
  }
  RemapFromSource(4);
  // Runs before the remainders are appended below.
  CollectEdgTopo(resultEdges, nullptr);

  if (opt.GetInt(OffsetOpt::kDelete) == 0) return;
  Container<Element> rest;
  CollectRemainders(rest);
  if (rest.GetCount() == 0) return;
  Remap remap(&points, &src->points, 0, nullptr);
  remap.Apply(rest, 0, &src->elements, src->uvMapNames.GetCount(), 4);
  const std::int32_t had = elements.GetCount();
  for (std::int32_t i = 0; i < rest.GetCount(); ++i) {
    // Take passes ownership out of rest, so an element that cannot be added has to be deleted
    // here.
    Element* e = rest.Take(i);
    if (e != nullptr && !elements.Add(e, had + rest.GetCount())) delete e;
  }
  rest.Clear();
}

void OffsetCurNurbs::CollectRemainders(Container<Element>& out) {
  const Nurbs* src = GetSource();
  for (const auto& at : elemTables.Entries()) {
    const std::int32_t i = at.index;
    const Table* table = at.item;
    const Element* e = i < src->elements.GetCount() ? src->elements[i] : nullptr;
    // The cast below relies on this test letting through only curve types.
    if (table == nullptr || e == nullptr || e->GetTypeId() > kTypeNurbsCurve) continue;
    const Container<Seg3<double>>& segs = static_cast<const BaseCurve*>(e)->GetSegments();
    NurbsCurve* run = nullptr;
    // Does nothing without an open run, so several selected segments in a row create no empty
    // curves.
    auto close = [&] {
      if (run != nullptr && !out.Add(run, 4)) delete run;
      run = nullptr;
    };
    for (std::int32_t k = 0; k < segs.GetCount() && k < table->GetCount(); ++k) {
      // A segment with a list index is a selected one and ends the run. Of five segments with
      // number 2 selected, 0 and 1 form one curve and 3 and 4 another, even when the source curve
      // is closed.
      if ((*table)[k].listI >= 0) {
        close();
        continue;
      }
      const Seg3<double>* s = segs[k];
      Seg3<double>* copy = s != nullptr ? s->Clone() : nullptr;
      if (copy == nullptr) continue;
      for (int j = 0; j < copy->GetPointCount(); ++j) {
        PRef<double>* r = copy->GetPointRef(j);
        // Kind 0 marks the point as an existing one of the source model, which the Remap in Offset
        // then carries over to this model.
        if (r != nullptr && r->index >= 0) r->kind = 0;
      }
      if (run == nullptr) run = new NurbsCurve(this);
      run->AppendSegment(copy, segs.GetCount());
    }
    close();
  }
}

void OffsetCurNurbs::DrawAnnotations(Vpt<double>& vpt) {
  DrawAnnotations(vpt, nullptr);
}

void OffsetCurNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* objectFrame) {
  const OffsetOpt* opt = options.Get();
  const Container<OffsetLoop>* loops = offsetLoops.Get();
  if (opt == nullptr || loops == nullptr || opt->GetInt(OffsetOpt::kShowIso) == 0) return;
  DrawIsoOffsets(*loops, vpt, objectFrame);
}

VaultObj* OffsetCurNurbs::NewVaultObj() const {
  return NewSelectionVaultObj(options.Get());
}

void DrawIsoOffsets(const Container<OffsetLoop>& loops, Vpt<double>& vpt,
                    const CSys<double>* objectFrame) {
  for (const OffsetLoop* loop : loops) {
    if (loop == nullptr) continue;
    CSys<double> frame = loop->frame;
    if (objectFrame != nullptr) {
      // The axes are mapped as directions and only the origin as a point, so the object's position
      // enters the frame once.
      frame.xAxis = objectFrame->ToGlobalDir(loop->frame.xAxis);
      frame.yAxis = objectFrame->ToGlobalDir(loop->frame.yAxis);
      frame.zAxis = objectFrame->ToGlobalDir(loop->frame.zAxis);
      frame.origin = objectFrame->ToGlobal(loop->frame.origin);
    }
    OSeg::Link at = loop->head;
    while (const OSeg* seg = at.Get()) {
      if (seg->offset.Get() != nullptr) {
        for (const OIso<double>& v : seg->vertices) {
          const Vec3<double> p = frame.ToGlobal(v.point);
          const Vec3<double> q = frame.ToGlobal(v.point + v.dir * v.dist);
          vpt.DrawDashedLine2D(5, 5, 2, vpt.WorldToScreen(p), vpt.WorldToScreen(q));
          vpt.DrawPoint3D(q, 2, 3);
        }
      }
      at = seg->next;
      // A closed loop leads back to its head and stops here after one round; an open one ends at
      // the null link.
      if (at == loop->head) break;
    }
  }
}
