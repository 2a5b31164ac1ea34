#pragma once
// A projection pick: a stored projection point (zero direction), the point
// of one of its lines nearest the view ray, or that line's crossing with a
// curve or the grid. It keeps the line it lies on.
#include "base/Vec3.h"
#include "element/EventPick.h"

// The kind word of a projection pick.
inline constexpr std::int32_t kProjPickKind = 0x200;

class ProjEventPick : public EventPick {
 public:
  using EventPick::EventPick;

  ProjEventPick* Clone() const override;
  // Guide: its line in colour 12. Winner: marker in colour 13, "edg" when
  // it crossed an edge, else "proj", and its line in colour 13.
  void Draw(Vpt<double>& vpt, int mode) const override;
  // The line dashed across the view when it has a direction, and always a
  // cross of the world axes through its origin, 6 pixels to each side.
  void DrawLine(Vpt<double>& vpt, int colour) const;

  Vec3<double> origin{0, 0, 0};
  Vec3<double> dir{0, 0, 0};
};
