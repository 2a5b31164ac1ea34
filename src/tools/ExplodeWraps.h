#pragma once
// The explode tool's executor: one ExplodeNurbs (elements, edges, or the
// whole model when the mode's selection is empty) or ExplodePntNurbs
// (points) per selected object, over the object's snapshot. In object
// mode it builds nothing: the tool changes nothing there.
//
// Class tree: HCell <- EditWraps <- ExplodeWraps ("ExplodeWraps"); made by
// id as an empty executor.
#include "tools/EditWraps.h"

class ExplodeWraps : public EditWraps {
  CELL_CLASS_NAMED(ExplodeWraps, "ExplodeWraps", EditWraps::kClassId)
  static Cell* New() { return new ExplodeWraps; }

  // Object mode: no record. The other modes (an empty selection): every
  // edge of the elements of the mask, no selection left.
  EditBuild BuildWhole(EditSource& source) override;
  // The selected elements' edges; every result element selected.
  EditBuild BuildElements(EditSource& source) override;
  // The selected edges of the mask; the result edges selected.
  EditBuild BuildEdges(EditSource& source) override;
  // Curves cut at the selected points (no mask); the result points from
  // selected points, then those the cuts made, selected.
  EditBuild BuildPoints(EditSource& source) override;
};
