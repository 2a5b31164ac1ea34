/*
 * Copies and draws an angle ray pick: the dashed ray to the position and, for the winner, a
 * marker, labels and the linked projection line.
 */
#include "scene/RayConstrEventPick.h"

#include "element/PickFlags.h"
#include "geom/Vpt.h"
#include "scene/ProjEventPick.h"
#include "scene/SnapPickDraw.h"

namespace {

constexpr int kRayGap = 10;
constexpr int kRayDash = 6;

}  // namespace

RayConstrEventPick* RayConstrEventPick::Clone() const {
  auto* c = new RayConstrEventPick(flags, pos, normal, scrDist, depth);
  c->rayOrigin = rayOrigin;
  c->rayDir = rayDir;
  c->planeOrigin = planeOrigin;
  c->planeDir = planeDir;
  c->crossedKind = crossedKind;
  // The copy links to the same projection pick rather than to a clone of it.
  c->proj = proj;
  return c;
}

const ProjEventPick* RayConstrEventPick::Proj() const {
  // Only the projection crossing links a pick, and always a projection pick.
  return static_cast<const ProjEventPick*>(proj.Get());
}

void RayConstrEventPick::Draw(Vpt<double>& vpt, int mode) const {
  if (mode != 1) {
    DrawDashedWorld(vpt, rayOrigin, pos, kRayGap, kRayDash, kGuideColour);
    return;
  }
  vpt.DrawPoint3D(pos, kSnapMarker, kWinnerColour);
  DrawDashedWorld(vpt, rayOrigin, pos, kRayGap, kRayDash, kWinnerColour);
  if ((crossedKind & kPickEdgeMask) != 0) DrawSnapLabel(vpt, pos, "edg");
  // The link is weak, so it is tested at each draw; without a target the label and line are left
  // out.
  if (const ProjEventPick* p = Proj()) {
    DrawSnapLabel(vpt, pos, "proj");
    p->DrawLine(vpt, kProjWinnerColour);
  }
}
