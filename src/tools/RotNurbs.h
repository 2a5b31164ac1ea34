#pragma once
// The rotate result: every selected point turned by the rotation record
// (object frame in, its reciprocal axes out, the pivot frame, the angle),
// with the full angle whatever its weight.
#include "tools/ModifyNurbs.h"
#include "tools/RotCSys.h"

class RotNurbs : public ModifyNurbs {
  CELL_CLASS_NAMED(RotNurbs, "ROTNURBSD", ModifyNurbs::kClassId)
  static Cell* New() { return Cell::New(); }

  // The caller rebuilds it once.
  RotNurbs(Nurbs& source, const Cell* selection, const CSys<double>& objectFrame,
           const CSys<double>& pivotFrame, double angle);

  std::int32_t MovePoint(std::int32_t s, double weight) override;

  // The rotate tool's clone set (owned by the caller): source plus count
  // copies of the selected items, copy v turned by v x angle about the
  // pivot; null for an angle of exactly 0 or counts past the model's.
  static Nurbs* BuildRotatedClones(const Nurbs& source, const Cell* selection,
                                   const CSys<double>& objectFrame, const CSys<double>& pivotFrame,
                                   double angle, std::int32_t count);

  RotCSys<double> rotation;
};
