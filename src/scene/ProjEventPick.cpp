/*
 * Draws a projection pick as its dashed line and axis cross, adding a marker and label for the
 * winner.
 */
#include "scene/ProjEventPick.h"

#include "element/PickFlags.h"
#include "geom/Vpt.h"
#include "scene/SnapPickDraw.h"

namespace {

constexpr int kLineGap = 6;
constexpr int kLineDash = 2;
constexpr int kCrossPixels = 6;

}  // namespace

ProjEventPick* ProjEventPick::Clone() const {
  // The constructor fills just the base fields, so the line is copied by hand.
  auto* c = new ProjEventPick(flags, pos, normal, scrDist, depth);
  c->origin = origin;
  c->dir = dir;
  return c;
}

void ProjEventPick::Draw(Vpt<double>& vpt, int mode) const {
  if (mode != 1) {
    DrawLine(vpt, kProjGuideColour);
    return;
  }
  vpt.DrawPoint3D(pos, kSnapMarker, kProjWinnerColour);
  DrawSnapLabel(vpt, pos, (flags & kPickEdgeMask) != 0 ? "edg" : "proj");
  DrawLine(vpt, kProjWinnerColour);
}

void ProjEventPick::DrawLine(Vpt<double>& vpt, int colour) const {
  // With a zero direction both points would coincide and define no line, so the cross stands
  // alone.
  if (dir.x != 0 || dir.y != 0 || dir.z != 0)
    DrawDashedThrough(vpt, origin, origin + dir, kLineGap, kLineDash, colour);
  DrawAxisCross(vpt, origin, kCrossPixels, colour, nullptr);
}
