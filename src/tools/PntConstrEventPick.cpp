/*
 * Copies and draws a constrained point's pick; handle positions are read at draw time, so the
 * dashed lines follow the neighbours.
 */
#include "tools/PntConstrEventPick.h"

#include "geom/Vpt.h"

namespace {

constexpr int kMarkerSize = 3;
constexpr int kGuideColour = 10;
constexpr int kWinnerColour = 11;
constexpr int kDashGap = 10;
constexpr int kDash = 6;

}  // namespace

// The constructor carries only the base values, so both links are copied separately; without them
// Draw would show nothing for the clone.
PntConstrEventPick* PntConstrEventPick::Clone() const {
  auto* c = new PntConstrEventPick(flags, pos, normal, scrDist, depth);
  c->previous = previous;
  c->next = next;
  return c;
}

void PntConstrEventPick::Draw(Vpt<double>& vpt, int mode) const {
  const HndLeg* a = previous.Get();
  const HndLeg* b = next.Get();
  if (a == nullptr || b == nullptr || (mode != 0 && mode != 1)) return;
  const int colour = mode == 0 ? kGuideColour : kWinnerColour;
  const Vec2<double> at = vpt.WorldToScreen(pos);
  vpt.DrawPoint2D(at, kMarkerSize, colour);
  vpt.DrawDashedLine2D(kDashGap, kDash, colour, vpt.WorldToScreen(a->GetPos()), at);
  vpt.DrawDashedLine2D(kDashGap, kDash, colour, vpt.WorldToScreen(b->GetPos()), at);
}
