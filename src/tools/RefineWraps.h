#pragma once
// The refine tool's executor: one refine operation per selected object,
// built from the object's snapshot with the store's "Refine" options. In
// object mode the whole model is refined; in the element, edge and point
// modes the operation is handed the edges to refine (every edge of the
// selected elements, the selected edges, or the edges between selected
// points), and the whole model's refinement data when that list is empty.
// Every element kind takes part.
//
// Class tree: EditWraps <- RefineWraps ("RefineWraps").
#include "tools/EditWraps.h"

class RefineWraps : public EditWraps {
  CELL_CLASS_NAMED(RefineWraps, "RefineWraps", EditWraps::kClassId)
  static Cell* New() { return new RefineWraps; }

  EditBuild BuildWhole(EditSource& source) override;
  EditBuild BuildElements(EditSource& source) override;
  EditBuild BuildEdges(EditSource& source) override;
  EditBuild BuildPoints(EditSource& source) override;
};
