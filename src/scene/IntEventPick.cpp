#include "scene/IntEventPick.h"

#include "geom/Vpt.h"
#include "scene/ProjEventPick.h"
#include "scene/SnapPickDraw.h"

IntEventPick* IntEventPick::Clone() const {
  auto* c = new IntEventPick(flags, pos, normal, scrDist, depth);
  // A copy that cannot grow names fewer lines; it draws less, nothing worse.
  for (const ProjEventPick* p : crossed)
    if (!c->crossed.Add(p)) break;
  return c;
}

void IntEventPick::Draw(Vpt<double>& vpt, int mode) const {
  if (mode != 1) return;
  DrawSnapLabel(vpt, pos, "int");
  vpt.DrawPoint3D(pos, kSnapMarker, kWinnerColour);
  for (const ProjEventPick* p : crossed)
    if (p != nullptr) p->DrawLine(vpt, kProjWinnerColour);
}
