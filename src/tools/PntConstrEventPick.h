#pragma once
// The pick of a chain constraint: the point where the angle-snapped lines
// from a dragged point's two neighbours cross. It keeps weak links on both
// neighbour handles, and draws nothing once either is gone.
#include "element/EventPick.h"
#include "tools/HndLeg.h"

// The kind word of a chain constraint pick.
inline constexpr std::int32_t kChainPickKind = 0x200000;

class PntConstrEventPick : public EventPick {
 public:
  using EventPick::EventPick;

  PntConstrEventPick* Clone() const override;
  // Modes 0 and 1 (colour 10, 11): the screen marker (size 3) at the pick
  // and a dashed screen line from each neighbour to it.
  void Draw(Vpt<double>& vpt, int mode) const override;

  HndLegLink previous;
  HndLegLink next;
};
