#pragma once
// The join tool's executor: one JoinNurbs per selected object, over the
// object's snapshot, within that object's own model. Before anything else
// it writes the store's "JoinCur" and "JoinSur" for every collected wrap
// (curve objects join curves, every other object merges surfaces), so the
// last collected wrap leaves its values in the store.
//
// Class tree: HCell <- EditWraps <- JoinWraps ("JoinWraps"); made by id as
// an empty executor.
#include "tools/EditWraps.h"

class JoinOpt;

class JoinWraps : public EditWraps {
  CELL_CLASS_NAMED(JoinWraps, "JoinWraps", EditWraps::kClassId)
  static Cell* New() { return new JoinWraps; }

  // "JoinCur" 1 and "JoinSur" 0 for a curve object, the other way round
  // otherwise, through the members' edit access.
  void PrepareWrap(EditSource& source) override;
  // Every edge of the elements of the mask.
  EditBuild BuildWhole(EditSource& source) override;
  // The selected elements' edges; every result element selected.
  EditBuild BuildElements(EditSource& source) override;
  // The selected edges of the mask, in selection order; the last stage's
  // result edges selected.
  EditBuild BuildEdges(EditSource& source) override;
  // Every edge through a selected point; the result points that descend
  // from selected points selected.
  EditBuild BuildPoints(EditSource& source) override;

 private:
  // The store's "Join" block; null without a store.
  static JoinOpt* Options();
};
