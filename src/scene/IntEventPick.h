#pragma once
// An intersection pick: two curves crossing, or two projection lines, whose
// picks it names (not owned: the snap result's projection lines keep them).
#include <cstdint>

#include "base/DynamicArray.h"
#include "element/EventPick.h"

class ProjEventPick;

// Kind words of curve crossings and projection line crossings.
inline constexpr std::int32_t kCurveIntKind = 0x1001000;
inline constexpr std::int32_t kProjIntKind = 0x1000200;

class IntEventPick : public EventPick {
 public:
  using EventPick::EventPick;

  IntEventPick* Clone() const override;
  // Nothing as a guide; as the winner "int", a marker in colour 11 and the
  // line of every crossed projection pick in colour 13.
  void Draw(Vpt<double>& vpt, int mode) const override;

  DynamicArray<const ProjEventPick*> crossed;
};
