/*
 * Turns selected points through one rotation record, either moving them in a modify result or
 * adding turned copies to a clone set, with the out frame set to the reciprocal axes before
 * anything is turned.
 */
#include "tools/RotNurbs.h"

RotNurbs::RotNurbs(Nurbs& model, const Cell* cell, const CSys<double>& objectFrame,
                   const CSys<double>& pivotFrame, double angle)
    : ModifyNurbs(model, cell), rotation(objectFrame, objectFrame, pivotFrame, angle) {
  ReciprocalAxes(objectFrame, rotation.outFrame);
}

std::int32_t RotNurbs::MovePoint(std::int32_t s, double /*weight*/) {
  const std::int32_t i = AddPoint(s);
  if (i >= 0) SetMovedPosition(i, rotation.Apply(MovedPosition(i)));
  return i;
}

Nurbs* RotNurbs::BuildRotatedClones(const Nurbs& source, const Cell* selection,
                                    const CSys<double>& objectFrame, const CSys<double>& pivotFrame,
                                    double angle, std::int32_t count) {
  if (angle == 0) return nullptr;
  Nurbs* result = NewCloneSet(source, selection, count);
  if (result == nullptr || !CopiesSomething(source, selection)) return result;
  RotCSys<double> copy(objectFrame, objectFrame, pivotFrame, 0);
  ReciprocalAxes(objectFrame, copy.outFrame);
  for (std::int64_t v = 1; v <= count; ++v) {
    // Each copy is turned from the source, not from the copy before it, so rounding does not pile
    // up: 30 degrees with count 3 gives 30, 60 and 90.
    copy.angle = static_cast<double>(v) * angle;
    AddCloneCopy(*result, source, selection, copy.AsFrame());
  }
  return result;
}
