#pragma once
// An angle pick: a point of the angle ray from a drawing's base point, or
// the ray's crossing with a curve, the grid or a projection line. It keeps
// the ray in world and plane coordinates, the kind it crossed and, for a
// projection line crossing, a weak link on that projection pick.
#include <cstdint>

#include "base/SSlave.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "element/EventPick.h"

// The kind word of an angle ray pick.
inline constexpr std::int32_t kAngleRayKind = 0x100000;

class ProjEventPick;

class RayConstrEventPick : public EventPick {
 public:
  using EventPick::EventPick;
  ~RayConstrEventPick() override { proj.Release(); }

  RayConstrEventPick* Clone() const override;
  // Guide: the ray from its origin to the position, dashed (6 on, 10 off)
  // in colour 10. Winner: marker and the same line in colour 11, "edg" when
  // it crossed an edge, and with a projection link "proj" and that line.
  void Draw(Vpt<double>& vpt, int mode) const override;
  // The linked projection pick, or null.
  const ProjEventPick* Proj() const;

  Vec3<double> rayOrigin{0, 0, 0};
  Vec3<double> rayDir{0, 0, 0};
  Vec2<double> planeOrigin{0, 0};
  Vec2<double> planeDir{0, 0};
  std::int32_t crossedKind = 0;
  SSlave<EventPick> proj;
};
