#pragma once
// Perpendicular and tangent picks: a foot or a tangent point from a
// drawing's base point on an edge or a projection line. Both keep the base
// point; a foot on a projection line keeps a weak link on that line's pick.
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "element/EventPick.h"

class ProjEventPick;

// The kind of a foot on a projection line.
inline constexpr std::int32_t kPerpOnProjKind = 0x400200;

class PerpEventPick : public EventPick {
 public:
  using EventPick::EventPick;
  ~PerpEventPick() override { proj.Release(); }

  PerpEventPick* Clone() const override;
  // Marker and the line from the base point dashed (2 on, 6 off), colour 10
  // as a guide, 11 as the winner with "perp" and the linked line's dashes.
  void Draw(Vpt<double>& vpt, int mode) const override;
  const ProjEventPick* Proj() const;

  Vec3<double> base{0, 0, 0};
  SSlave<EventPick> proj;
};
