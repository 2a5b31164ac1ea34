/*
 * Turns world points into screen labels and dashed lines for the construction picks. The dash
 * pattern is applied in screen space, so dashes keep their size at any zoom.
 */
#include "scene/SnapPickDraw.h"

#include "base/Vec2.h"
#include "geom/Vpt.h"

namespace {

constexpr int kLabelRaise = 6;
constexpr int kLabelAnchor = 4;
constexpr int kLabelColour = 4;

}  // namespace

void DrawSnapLabel(Vpt<double>& vpt, const Vec3<double>& p, const char* text) {
  const Vec2<double> s = vpt.WorldToScreen(p);
  vpt.DrawText2D({s.x, s.y - kLabelRaise}, kLabelAnchor, text, 0, kLabelColour);
}

void DrawDashedWorld(Vpt<double>& vpt, const Vec3<double>& a, const Vec3<double>& b, int gap,
                     int dash, int colour) {
  vpt.DrawDashedLine2D(gap, dash, colour, vpt.WorldToScreen(a), vpt.WorldToScreen(b));
}

void DrawDashedThrough(Vpt<double>& vpt, const Vec3<double>& a, const Vec3<double>& b, int gap,
                       int dash, int colour) {
  // These are just two points on the line; ClipSegment replaces them with the ends to draw, so it
  // must run before the drawing call.
  Vec2<double> s = vpt.WorldToScreen(a);
  Vec2<double> t = vpt.WorldToScreen(b);
  if (vpt.ClipSegment(s, t)) vpt.DrawDashedLine2D(gap, dash, colour, s, t);
}

void DrawFromBase(Vpt<double>& vpt, const Vec3<double>& base, const Vec3<double>& p, int mode,
                  const char* label) {
  constexpr int kGap = 6, kDash = 2;
  const int colour = mode == 1 ? kWinnerColour : kGuideColour;
  // The label belongs to the winner alone; the marker and line below serve both modes and differ
  // in colour.
  if (mode == 1) DrawSnapLabel(vpt, p, label);
  vpt.DrawPoint3D(p, kSnapMarker, colour);
  DrawDashedWorld(vpt, base, p, kGap, kDash, colour);
}
