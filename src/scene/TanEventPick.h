#pragma once
// A tangent pick: a point of an edge whose tangent runs through a drawing's
// base point, which it keeps.
#include "base/Vec3.h"
#include "element/EventPick.h"

class TanEventPick : public EventPick {
 public:
  using EventPick::EventPick;

  TanEventPick* Clone() const override;
  // As a foot is drawn, with the label "tan".
  void Draw(Vpt<double>& vpt, int mode) const override;

  Vec3<double> base{0, 0, 0};
};
