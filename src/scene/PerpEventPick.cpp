#include "scene/PerpEventPick.h"

#include "geom/Vpt.h"
#include "scene/ProjEventPick.h"
#include "scene/SnapPickDraw.h"

PerpEventPick* PerpEventPick::Clone() const {
  auto* c = new PerpEventPick(flags, pos, normal, scrDist, depth);
  c->base = base;
  c->proj = proj;
  return c;
}

const ProjEventPick* PerpEventPick::Proj() const {
  // Only a foot on a projection line links a pick, and always that line's.
  return static_cast<const ProjEventPick*>(proj.Get());
}

void PerpEventPick::Draw(Vpt<double>& vpt, int mode) const {
  DrawFromBase(vpt, base, pos, mode, "perp");
  if (mode != 1) return;
  if (const ProjEventPick* p = Proj()) p->DrawLine(vpt, kProjWinnerColour);
}
