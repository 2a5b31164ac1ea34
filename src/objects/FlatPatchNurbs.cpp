/*
 * Turns the listed edges, or those a patch parameter names, into flat faces in a chain of steps:
 * the edges become a curve model of their own, a merge joins their points, loops are traced in the
 * axis frame, and each resulting region is cloned into one face. Rebuild empties the result and
 * sets up the element buffers before Build runs. New elements first refer to points of the model
 * they came from, and a Remap then ties them to the result's own points.
 */
#include "objects/FlatPatchNurbs.h"

#include "base/SMBuff.h"
#include "base/ThreadLocal.h"
#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/Remap.h"
#include "model/EdgeKeys.h"
#include "model/FSurLoops.h"
#include "model/MergeNurbs.h"
#include "options/FlatPatchOpt.h"
#include "options/OffsetOpt.h"

namespace {

// Element kind bits the merge and the remaining curves work on.
constexpr std::int32_t kCurveKinds = 3;
constexpr std::int32_t kCurveBit = 2;
constexpr std::int32_t kMergeFlags = MergeNurbs::kMergePoints | MergeNurbs::kDropEdges;
constexpr std::int32_t kPatchKind = 3;

// References to model points take the source point as it is.
void ResetRefKinds(Element& e) {
  ForEachPointRef(e, [](PRef<double>& r) {
    if (r.index >= 0) r.kind = 0;
  });
}

// Falls back to the number in the static member table when the option block lacks the member.
std::int32_t OptInt(const FlatPatchOpt& opt, std::int32_t pos) {
  const auto* v = opt.MemberValue<IntCell>(pos);
  return v != nullptr ? v->value
                      : static_cast<std::int32_t>(
                            FlatPatchOpt::Members()[static_cast<std::size_t>(pos)].number);
}

}  // namespace

FlatPatchNurbs::~FlatPatchNurbs() {
  // The merge was made over the curve model, so it goes first; Build clears them in the same
  // order.
  merge.Clear();
  curves.Clear();
  patch.Clear();
  options.Release();
}

SSlave<Cell> FlatPatchNurbs::ProcessObj(const Cell* input) {
  // Options are tried first, then the patch parameter; only what neither takes reaches the base.
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  if (input != nullptr && input->ClassId() == CacheParamKindId(kPatchKind)) {
    Cell* clone = CloneCell(input);
    patch.Set(static_cast<CacheParam*>(clone));
    return SSlave<Cell>();
  }
  return EtpNurbs::ProcessObj(input);
}

void FlatPatchNurbs::Rebuild() {
  ClearResult();
  const FlatPatchOpt* opt = options.Get();
  // Set before InitElemBuffers, which sets up the tables and element list that AddRemainingCurves
  // walks.
  elemMask = opt != nullptr && OptInt(*opt, FlatPatchOpt::kRemCur) != 0 ? kCurveBit : 0;
  InitElemBuffers(false);
  Build(tolerance);
}

void FlatPatchNurbs::DrawAnnotations(Vpt<double>&) {}

VaultObj* FlatPatchNurbs::NewVaultObj() const {
  return NewEdgeListVaultObj(options.Get());
}

void FlatPatchNurbs::Build(double t) {
  merge.Clear();
  curves.Clear();
  const FlatPatchOpt* opt = options.Get();
  if (!HasSource() || opt == nullptr) {
    SetStatus(EditStatus::kNoSource);
    return;
  }
  // This test comes before the patch is looked at, so a patch parameter with an empty edge list
  // gives no faces.
  if (edges.GetCount() == 0) return;
  const Nurbs& src = *GetSource();

  auto* made = new Nurbs;
  curves.Set(made);
  if (patch.Get() != nullptr) {
    static thread_local ThreadLocal<SMBuff<DynamicArray<EdgTopo>>> scratch;
    SSlave<SMBuff<DynamicArray<EdgTopo>>> hold = scratch->Take();
    DynamicArray<EdgTopo>& tagged = hold->buffer;
    // The keys come from stored data: only those naming a source edge.
    for (const IdEtp& key : patch.Get()->entries)
      if (ModelHoldsEdge(src, key.elemI, key.loopI, key.edgI))
        tagged.Add(EdgTopo{key.elemI, key.loopI, key.edgI});
    // The tagged edges replace the listed ones; the two sets are not intersected.
    ExtractEdgeCurves(*made, src, tagged, nullptr);
  } else {
    ExtractEdgeCurves(*made, src, edges, nullptr);
  }
  for (Pnt<double>& p : made->points.points) {
    p.state = 2;
    p.origin = -1;
  }
  for (Element* e : made->elements)
    if (e != nullptr) e->matI = -1;

  const std::int32_t kinds = kCurveKinds, flags = kMergeFlags;
  auto* merged = new MergeNurbs(*made, &kinds, &flags, t);
  merge.Set(merged);
  merged->BuildPointTopology();

  // The same frame serves for tracing and, through its z axis, for the direction of the faces.
  const CSys<double> frame = OffsetAxisFrame(OptInt(*opt, FlatPatchOpt::kAxis));
  FSurLoops<CSys<double>> set(merged, nullptr, &frame);
  set.BuildGraph();
  set.TraceLoops(kTraceDropSpikes);
  set.Classify();
  BuildRegions(set, OptInt(*opt, FlatPatchOpt::kHoles) != 0, t);
  bool skipped = false;
  for (std::int32_t r = 0; r < set.regions.GetCount(); ++r) {
    CurSurface* face = set.NewCurSurface(r, frame.zAxis);
    // The result takes a clone made for this model, and the face from the loop set is deleted
    // either way. A region that fails is passed over and the others are still built; the gap
    // status is set once at the end.
    Element* own = face != nullptr ? face->Clone(this) : nullptr;
    delete face;
    if (own == nullptr) {
      skipped = true;
      continue;
    }
    ResetRefKinds(*own);
    if (!elements.Add(own, set.regions.GetCount())) {
      delete own;
      skipped = true;
    }
  }
  // Runs while the result holds only faces, whose indices refer to the merge's points. The
  // remaining curves refer to the source's points, so they must be added after this and get a
  // Remap of their own.
  Remap fromMerge(&points, &merged->points, 0, nullptr);
  fromMerge.Apply(elements, 0, nullptr, 0, 0);
  AddRemainingCurves();
  bounds.Invalidate();
  DropElemTree();
  if (skipped) SetStatus(EditStatus::kGap);
}

void FlatPatchNurbs::AddRemainingCurves() {
  if (!HasSource()) return;
  const Nurbs& src = *GetSource();
  // Marks where the new curves begin: with 3 faces present it is 3, and the Remap at the end
  // leaves elements 0 to 2 alone.
  const std::int32_t first = elements.GetCount();
  for (std::int32_t e : sourceElements) {
    const Table* table = GetElemTable(e);
    if (table == nullptr) continue;
    const Element& from = *src.elements[e];
    std::int32_t flat = 0;
    for (std::int32_t l = 0; l < from.LoopCount(); ++l) {
      // The table is indexed across all loops, so flat is not reset per loop: with 4 edges in loop
      // 0, edge 1 of loop 1 is entry 5.
      for (std::int32_t j = 0; j < from.EdgeCount(l); ++j, ++flat) {
        // An entry with a list index is a listed edge and is left out; an edge beyond the table's
        // end counts as unlisted.
        if (flat < table->GetCount() && (*table)[flat].listI >= 0) continue;
        Element::Seg* seg = from.NewEdgeSeg(EdgTopo{e, l, j});
        if (seg == nullptr) continue;
        auto* curve = new NurbsCurve(this);
        if (curve->AppendSegment(seg, 1) < 0) {
          delete curve;
          continue;
        }
        ResetRefKinds(*curve);
        curve->box = seg->box;
        curve->matI = from.matI;
        if (!elements.Add(curve, 0)) delete curve;
      }
    }
  }
  if (elements.GetCount() == first) return;
  Remap fromSource(&points, &src.points, 0, nullptr);
  fromSource.Apply(elements, first, nullptr, 0, 0);
}
