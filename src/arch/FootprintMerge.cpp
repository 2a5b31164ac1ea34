/*
 * Picks the edges a plan builder works on, either the keyed ones or those of all curves, and
 * merges them into a new model.
 */
#include "arch/FootprintMerge.h"

#include <cstdint>

#include "element/TopoScratch.h"
#include "model/EdgeKeys.h"

MergeNurbs* MergeFootprint(Nurbs& source, const CacheParam* param, double tol) {
  static const std::int32_t kAllKinds = -1;
  static const std::int32_t kCurveKinds = 3;
  static const std::int32_t kMergeFlags = MergeNurbs::kMergePoints | MergeNurbs::kDropEdges;
  MergeNurbs* m = nullptr;
  // A parameter without entries counts as no parameter and takes the curve route.
  if (param != nullptr && param->entries.GetCount() > 0) {
    // The edge list is per thread and reused between builds.
    ScratchHold<EdgTopo> hold = TakeScratch<EdgTopo>();
    DynamicArray<EdgTopo>& list = hold->buffer;
    for (const IdEtp& k : param->entries)
      if (ModelHoldsEdge(source, k.elemI, k.loopI, k.edgI))
        list.Add(EdgTopo{k.elemI, k.loopI, k.edgI});
    // Tested before the merged model is created, so there is nothing to free.
    if (list.GetCount() == 0) return nullptr;
    m = new MergeNurbs(source, &kAllKinds, list, kMergeFlags);
    m->tolerance = tol;
    // This route merges by an explicit call, after the tolerance is set.
    m->Merge(tol);
  } else {
    m = new MergeNurbs(source, &kCurveKinds, &kMergeFlags, tol);
    m->tolerance = tol;
  }
  m->BuildPointTopology();
  return m;
}
