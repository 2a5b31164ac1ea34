#pragma once
// The move result: every selected point translated by T (in the source
// model's own coordinates), a dragged curve point by T over its pull.
#include "tools/ModifyNurbs.h"

class MoveNurbs : public ModifyNurbs {
  CELL_CLASS_NAMED(MoveNurbs, "MOVENURBSD", ModifyNurbs::kClassId)
  static Cell* New() { return Cell::New(); }

  // The caller rebuilds it once.
  MoveNurbs(Nurbs& source, const Cell* selection, const Vec3<double>& move)
      : ModifyNurbs(source, selection), translation(move) {}

  // The copy of s at its position + weight x T.
  std::int32_t MovePoint(std::int32_t s, double weight) override;

  Vec3<double> translation{0, 0, 0};
};
