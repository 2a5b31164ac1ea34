/*
 * Copies and draws tangent picks; the constructor takes no base, so Clone assigns it afterwards.
 */
#include "scene/TanEventPick.h"

#include "scene/SnapPickDraw.h"

TanEventPick* TanEventPick::Clone() const {
  auto* c = new TanEventPick(flags, pos, normal, scrDist, depth);
  c->base = base;
  return c;
}

void TanEventPick::Draw(Vpt<double>& vpt, int mode) const {
  DrawFromBase(vpt, base, pos, mode, "tan");
}
