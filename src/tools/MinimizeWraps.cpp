/*
 * Builds the recorded MinimizeNurbs operation for each kind of edit source, narrowing the model to
 * what the selection covers. Each path reads the option block before it creates an operation and
 * builds nothing without one. Edges of a curve object go in as they are; on other objects they are
 * first reduced to the elements that own them. Selected points are turned into edges through
 * CollectEndPointEdges, and when that finds none the whole model is processed.
 */
#include "tools/MinimizeWraps.h"

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/PntTopo.h"
#include "ops/MinimizeNurbs.h"
#include "options/MinimizeOpt.h"
#include "options/Opt.h"
#include "tools/CreateNTool.h"

namespace {

const MinimizeOpt* Options() {
  return StoreBlock<MinimizeOpt>(Opt::kReduceEdg);
}

EditBuild ElementOperation(EditSource& source, const DynamicArray<std::int32_t>& elements) {
  const MinimizeOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new MinimizeNurbs(*source.model, source.kindMask, elements, *opt,
                                             EditWraps::kTolerance));
}

// Unlike the element and whole-model operations, this one is given no tolerance.
EditBuild EdgeOperation(EditSource& source, const DynamicArray<EdgTopo>& edges) {
  const MinimizeOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  return EditBuild::Record(new MinimizeNurbs(*source.model, source.kindMask, edges, *opt));
}

}  // namespace

EditBuild MinimizeWraps::BuildWhole(EditSource& source) {
  const MinimizeOpt* opt = Options();
  if (opt == nullptr) return EditBuild::None();
  const Nurbs& m = *source.model;
  // The test needs both counts at zero, so loose points without elements still get an operation in
  // object mode.
  if (source.mode == 0 && m.elements.GetCount() == 0 && m.points.GetCount() == 0)
    return EditBuild::None();
  return EditBuild::Record(new MinimizeNurbs(*source.model, source.kindMask, *opt, kTolerance));
}

EditBuild MinimizeWraps::BuildElements(EditSource& source) {
  return ElementOperation(source, source.selection.elements.array);
}

EditBuild MinimizeWraps::BuildEdges(EditSource& source) {
  const DynamicArray<EdgTopo>& edges = source.selection.edges.array;
  if (source.curveObject) return EdgeOperation(source, edges);
  DynamicArray<std::int32_t> owners;
  if (!owners.SetCount(edges.GetCount())) return EditBuild::None();
  for (std::int32_t i = 0; i < edges.GetCount(); ++i) owners[i] = edges[i].elemI;
  // Sorting puts equal owners side by side, which the pass below relies on to drop repeats. Edges
  // of elements 4, 1, 4 become 1, 4, 4 and then 1, 4 with kept at 2.
  SortRange<std::int32_t>(owners.GetItems(), 0, owners.GetCount() - 1);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < owners.GetCount(); ++i)
    if (kept == 0 || owners[kept - 1] != owners[i]) owners[kept++] = owners[i];
  owners.SetCount(kept);
  return ElementOperation(source, owners);
}

EditBuild MinimizeWraps::BuildPoints(EditSource& source) {
  DynamicArray<EdgTopo> edges;
  CollectEndPointEdges(*source.model, source.selection.points.array, nullptr, edges);
  // Selecting only points inside edges collects nothing, so it acts on the whole model.
  if (edges.GetCount() == 0) return BuildWhole(source);
  return EdgeOperation(source, edges);
}

void MinimizeWraps::CollectEndPointEdges(const Nurbs& model,
                                         const DynamicArray<std::int32_t>& points,
                                         const std::int32_t* kindMask, DynamicArray<EdgTopo>& out) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  out.Clear();
  // hold keeps the buffer taken until the function returns; flags refers into it.
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& flags = hold->buffer;
  const std::int32_t n = model.points.GetCount();
  if (!flags.SetCount(n)) return;
  // The buffer is reused between calls, so marks of an earlier selection must be wiped.
  for (std::uint8_t& f : flags) f = 0;
  for (const std::int32_t p : points)
    if (p >= 0 && p < n) flags[p] = 1;
  const auto flagged = [&](const Element& e, const EdgTopo& edge, std::int32_t at) {
    const std::int32_t p = e.GetPointIndex(EdgePointTopo(edge, at));
    return p >= 0 && p < n && flags[p] != 0;
  };
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr ||
        (kindMask != nullptr && (e->GetKindBit() & static_cast<std::uint32_t>(*kindMask)) == 0))
      continue;
    for (std::int32_t l = 0; l < e->LoopCount(); ++l) {
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
        const EdgTopo edge{i, l, k};
        const std::int32_t count = e->EdgePointCount(edge);
        if (count <= 0) continue;
        // One test for both ends adds an edge once even if both are listed. With point 7 listed,
        // an edge through 7, 8, 9 is taken and one through 5, 7, 9 is not.
        if (flagged(*e, edge, 0) || flagged(*e, edge, count - 1)) out.Add(edge, points.GetCount());
      }
    }
  }
}
