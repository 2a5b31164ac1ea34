/*
 * Turns a floor plan into a slab. Rebuild merges the source curves and Build traces their loops,
 * makes one flat face per chosen loop or offset curve and extrudes the faces by the depth. The
 * edge list refers to the merged model, not to the raw source, so the merged model has to stay
 * alive while loops are traced and points are renumbered. The outlines are kept apart from the
 * faces, and NewPart later serves copies of them at the height that is asked for.
 */
#include "arch/FloorNurbs.h"

#include <algorithm>
#include <memory>

#include "arch/ArchFrames.h"
#include "arch/FootprintMerge.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "geom/NewPntCnt.h"
#include "geom/Remap.h"
#include "model/FSurLoops.h"
#include "ops/ExtrudeSur.h"
#include "ops/OffsetCurNurbs.h"
#include "ops/OffsetLoop.h"
#include "options/FloorDepthDistCell.h"
#include "options/ObjectEnums.h"

FloorNurbs::~FloorNurbs() {
  outlines.Clear();
  param.Clear();
  options.Release();
  merged.Clear();
}

SSlave<Cell> FloorNurbs::ProcessObj(const Cell* input) {
  if (TakeParamCopy(param, input) || BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void FloorNurbs::Rebuild() {
  const FloorNurbsOpt* opt = options.Get();
  // Without options the earlier result stays as it is, because clearing starts only after this
  // test. Without a source, the result ends up empty.
  if (opt == nullptr) return;
  // A second rebuild starts from nothing.
  ClearResult();
  outlines.Clear();
  merged.Clear();
  Nurbs* src = source.Get();
  if (src == nullptr) return;
  merged.Set(MergeFootprint(*src, param.Get(), tolerance));
  if (merged.Get() == nullptr) return;
  // Axis and level are taken over together, and only from a source that has an axis and a level
  // other than 0. NewPart measures both caps from this level.
  if (src->axis != -1 && src->level != 0) {
    axis = src->axis;
    level = src->level;
  }
  Build(*opt);
}

void FloorNurbs::Build(const FloorNurbsOpt& opt) {
  MergeNurbs* m = merged.Get();
  if (m == nullptr) return;
  edges.Clear();
  m->CollectEdgTopo(edges, nullptr);
  if (edges.GetCount() == 0) return;
  InitElemBuffers(true);
  LabelEdgeChains();

  const IntCell* axisCell = opt.MemberValue<IntCell>(FloorNurbsOpt::kAxis);
  SetPlaneFrame(frame, axisCell != nullptr ? axisCell->value : 1);
  FSurLoops<CSys<double>> set(m, &edges, &frame);
  // The three steps build on each other: tracing walks the graph, and classifying sorts the traced
  // loops into the lists that are read further down.
  set.BuildGraph();
  set.TraceLoops(kTraceDropSpikes);
  set.Classify();

  const auto* outIn = opt.MemberValue<ec_FloorLoops>(FloorNurbsOpt::kOutIn);
  const bool inline_ = outIn != nullptr && outIn->Get() == 1;
  const DistCell* offsetCell = opt.MemberValue<DistCell>(FloorNurbsOpt::kOffset);
  const double offset = offsetCell != nullptr ? offsetCell->value : 0.0;
  const auto* depthCell = opt.MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth);
  const double depth = depthCell != nullptr ? depthCell->value : 0.0;

  NewPntCnt counter;
  // A face whose only boundary is the curve (taken over), turned to face
  // the plane normal.
  const auto addFace = [&](NurbsCurve* boundary) {
    auto* face = new CurSurface(this, -1, boundary, 0);
    FSur::UpdateOrientation(*face);
    face->Update();
    FSur::FaceToward(*face, frame.zAxis, true);
    // When the container does not accept the face it has no owner, so it is deleted here.
    if (!elements.Add(face, std::max(edges.GetCount(), 1))) delete face;
  };

  if (offset != 0) {
    // The sign picks the side: an offset of 20 is applied as 20 for the outline and as -20 for the
    // inline.
    SetUniformOffset(inline_ ? -offset : offset);
    OffsetDistTable table;
    BranchDistanceTable(table, set, edges, valueRanges, values);
    Container<OffsetLoop> loops;
    OffsetLoop::BuildAll(loops, set, table, 0, false, frame, 0.0, tolerance);
    const std::int32_t sideMask = inline_ ? kTagWallIn : kTagWallOut;
    for (OffsetLoop* loop : loops) {
      // Corners are joined before the loop is cut and trimmed, and only the finished loop yields
      // curves for the outlines.
      loop->JoinCorners(counter, 2, tolerance);
      loop->CutAndTrim(counter, tolerance);
      loop->AppendCurves(this, outlines, false, false, loop->closed, &sideMask,
                         std::max(loops.GetCount(), 1));
    }
    // A face takes over its boundary curve, so it gets a clone and the outline list keeps its own.
    for (const Element* c : outlines)
      if (c != nullptr) addFace(static_cast<NurbsCurve*>(c->Clone(this)));
  } else {
    // Without an offset the traced loops serve directly: the counter-clockwise ones for the
    // inline, the others for the outline.
    const DynamicArray<std::int32_t>& list = inline_ ? set.counterClockwise : set.other;
    for (std::int32_t i : list) {
      if (i < 0 || i >= set.loops.GetCount() || set.loops[i] == nullptr) continue;
      // The loop's segments are the merged source's; the curve is this
      // model's.
      std::unique_ptr<NurbsCurve> walked(
          FSurLoops<CSys<double>>::LoopToCurve(m, *set.loops[i], false));
      auto* curve = walked != nullptr ? static_cast<NurbsCurve*>(walked->Clone(this)) : nullptr;
      if (curve == nullptr) continue;
      // Done before the clone below, so that the face's boundary and the kept outline carry the
      // same point references.
      ForEachPointRef(*curve, [](PRef<double>& r) {
        if (r.index >= 0) r.kind = 0;
      });
      // The outline copy has to be made before addFace, which takes the curve over and may delete
      // it along with a refused face.
      Element* copy = curve->Clone(this);
      if (copy != nullptr && !outlines.Add(copy, std::max(list.GetCount(), 1))) delete copy;
      addFace(curve);
    }
  }

  // The caps face away from each other: the moved copy is reversed below
  // the plane, the base above it.
  const std::int32_t faces = elements.GetCount();
  // The face count is taken before the loop, so surfaces added by the extrusion are not extruded
  // in turn. A depth of 0 skips the loop and leaves flat faces.
  for (std::int32_t i = faces - 1; i >= 0 && depth != 0; --i) {
    ConstExtrudeSur rule(depth);
    rule.surface = elements[i];
    rule.Extrude(this, counter, false);
    auto* made = new Container<Element>;
    for (std::int32_t k = 0; k < rule.out.GetCount(); ++k)
      if (!made->Add(rule.out.Take(k), rule.out.GetCount())) break;
    rule.out.Clear();
    AddSurfaces(made, nullptr, 1);
    // The base is turned only after Extrude has read it. With depth 30 it is the lower cap and
    // must face down; with -30 it is the upper cap and already faces along the normal.
    if (depth > 0) static_cast<Surface*>(elements[i])->Reverse();
  }
  // Comes last, when faces, walls and outlines all exist, since it renumbers the points they refer
  // to.
  RemapFromSource(4 | Remap::kRenumberTemporaries);
}

Nurbs* FloorNurbs::CopyOutlines(std::int32_t a, bool flat) const {
  auto* out = new Nurbs;
  for (const Element* c : outlines) {
    Element* copy = c != nullptr ? c->Clone(out) : nullptr;
    if (copy == nullptr) continue;
    // Each reference is unlinked from this model's points before its coordinate changes. An axis
    // index of 4 clears coordinate 4 % 3 = 1; an index of 6 or more clears none.
    ForEachPointRef(*copy, [&](PRef<double>& r) {
      r.Unlink();
      if (flat && a < 6) r.SetCoord(a % 3, 0.0);
    });
    copy->Update();
    if (!out->elements.Add(copy, outlines.GetCount())) delete copy;
  }
  // Runs once the copies are in the new model, because it goes through that model's elements to
  // give them points there.
  Remap remap(&out->points, nullptr, 0, nullptr);
  remap.Apply(out->elements, 0, nullptr, 0, 4);
  return out;
}

Nurbs* FloorNurbs::NewPart(std::uint32_t kind) const {
  const FloorNurbsOpt* opt = options.Get();
  const auto copyAll = [this] {
    auto* m = new Nurbs;
    m->CopyFrom(*this);
    return m;
  };
  if (outlines.GetCount() == 0) return copyAll();
  const IntCell* axisCell =
      opt != nullptr ? opt->MemberValue<IntCell>(FloorNurbsOpt::kAxis) : nullptr;
  const std::int32_t a = AxisIndex(axisCell != nullptr ? axisCell->value : 1);
  const auto* depthCell =
      opt != nullptr ? opt->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth) : nullptr;
  const double d = depthCell != nullptr ? depthCell->value : 0.0;
  // Level 100 with depth 30 gives top 130 and bottom 100; with depth -30 it gives top 100 and
  // bottom 70.
  const double top = level + std::max(d, 0.0);
  const double bottom = level + std::min(d, 0.0);
  switch (kind) {
    case 4:
    case 5:
      return CopyOutlines(a, true);
    case 6:
    case 7:
    case 8:
    case 9: {
      Nurbs* out = CopyOutlines(a, false);
      out->FlattenToAxis(a, kind <= 7 ? top : bottom);
      return out;
    }
    case 10:
    case 11: {
      // The source is only weakly held: when it is gone the part is this
      // model, as the other builders answer.
      const Nurbs* src = source.Get();
      // Both kinds ask the source for its part 10; the kind only chooses the height to flatten to.
      Nurbs* out = src != nullptr ? src->NewPart(10) : copyAll();
      if (out != nullptr) out->FlattenToAxis(a, kind == 10 ? top : bottom);
      return out;
    }
    default:
      return nullptr;
  }
}

void FloorNurbs::DrawAnnotations(Vpt<double>& vpt) {
  for (const Element* c : outlines)
    if (c != nullptr) c->Draw(vpt, 8, nullptr);
}
