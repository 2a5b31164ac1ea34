#pragma once
// The minimize tool's executor: one MinimizeNurbs per selected object over
// the object's snapshot, removing control points and knots by the store's
// "ReduceEdg" block: the whole model, the selected elements (with the
// coinciding edges of other surfaces), the selected edges of a curve
// object or the elements owning them otherwise, or the edges with a
// selected end point.
//
// Class tree: HCell <- EditWraps <- MinimizeWraps ("MinimizeWraps"); made
// by id as an empty executor.
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/EdgTopo.h"
#include "tools/EditWraps.h"

class MinimizeWraps : public EditWraps {
  CELL_CLASS_NAMED(MinimizeWraps, "MinimizeWraps", EditWraps::kClassId)
  static Cell* New() { return new MinimizeWraps; }

  // Every edge of the elements of the mask; in object mode nothing for a
  // model of neither elements nor points. No selection left.
  EditBuild BuildWhole(EditSource& source) override;
  // The element operation; the result elements all of whose edges are
  // listed are selected.
  EditBuild BuildElements(EditSource& source) override;
  // A curve object: the selected edges, no selection left. Otherwise the
  // element operation on the elements owning the selected edges.
  EditBuild BuildEdges(EditSource& source) override;
  // The edges whose first or last point is selected, no selection left;
  // the whole model when there are none.
  EditBuild BuildPoints(EditSource& source) override;

  // out becomes the edges of model whose first or last point is listed, in
  // element, loop and edge order, each once; with a mask only elements whose
  // kind bit shares a bit with *kindMask. Listed indices naming no point are
  // passed over. One flag byte per model point, in a per-thread buffer.
  static void CollectEndPointEdges(const Nurbs& model, const DynamicArray<std::int32_t>& points,
                                   const std::int32_t* kindMask, DynamicArray<EdgTopo>& out);
};
