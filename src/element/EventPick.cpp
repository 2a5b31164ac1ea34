/*
 * Copies and draws the hits that picking and snapping produce. A hit carries flags, a position
 * and, for geometry, the wrap, the model and a detailed pick; drawing reads the flags to choose a
 * label and marker, and goes to the model only to find the edge that a tangent tick needs. The two
 * free drawing functions turn pixel sizes into world or screen lengths, so marks keep their size
 * when the view is zoomed.
 */
#include "element/EventPick.h"

#include <cmath>

#include "base/Vec2.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"

namespace {

// Colours of pick labels and markers.
constexpr int kPickColour = 10;
constexpr int kPickHighlightColour = 11;
// Labels sit this many pixels above the hit, on the cage's above-centre
// cell, in the default font.
constexpr int kLabelRaise = 6;
constexpr int kLabelAnchor = 4;
// Half-lengths of the pivot cross and the tangent tick, in pixels.
constexpr int kCrossPixels = 10;
constexpr int kTickPixels = 10;
// Marker size codes.
constexpr int kConstructionMarker = 4;
constexpr int kPointEdgeMarker = 3;
constexpr int kFaceMarker = 4;
// A projected tangent shorter than this (pixels) has no direction.
constexpr double kTickDirSlack = 1e-10;

struct FlagLabel {
  std::int32_t bits;
  const char* text;
};

// Order is priority: drawing stops at the first matching bit, so a hit flagged both perpendicular
// and tangent is labelled "perp".
constexpr FlagLabel kConstructionLabels[] = {
    {kPickIntersection, "int"},
    {kPickPerpendicular, "perp"},
    {kPickTangent, "tan"},
    {kPickRuled, "rul"},
};

}  // namespace

// Checks the indices from the outside in, element, then loop, then edge, because each bound can
// only be asked of a valid parent. Returns null as soon as one does not fit the model, so callers
// must test the result.
const Seg3<double>* PickedEdgeSeg(const Nurbs& model, const GeomPick& pick) {
  const std::int32_t elemI = pick.GetElementIndex();
  if (elemI < 0 || elemI >= model.elements.GetCount()) return nullptr;
  const Element* e = model.elements[elemI];
  if (e == nullptr) return nullptr;
  const EdgTopo edge{elemI, pick.GetLoopIndex(), pick.GetEdgeIndex()};
  if (edge.loopI < 0 || edge.loopI >= e->LoopCount()) return nullptr;
  if (edge.edgI < 0 || edge.edgI >= e->EdgeCount(edge.loopI)) return nullptr;
  return e->GetEdgeSeg(edge);
}

// The caller owns the new object. The item is not a constructor argument and has to be copied
// separately.
EventPick* EventPick::Clone() const {
  auto* copy = new EventPick(flags, pos, normal, scrDist, depth);
  copy->item = item;
  return copy;
}

void EventPick::Draw(Vpt<double>&, int) const {}

// The body runs before the members' own destructors, so the pick goes first, then the wrap, then
// the model, whatever order they are declared in.
GeomEventPick::~GeomEventPick() {
  geomPick.Clear();
  wrap.Release();
  nurbs.Release();
}

GeomEventPick* GeomEventPick::Clone() const {
  auto* copy = new GeomEventPick(flags, pos, normal, scrDist, depth);
  copy->item = item;
  copy->wrap = wrap;
  copy->nurbs = nurbs;
  // The pick is cloned, so the copy has one of its own; with no pick here, the copy's stays empty.
  if (const GeomPick* g = geomPick.Get()) copy->geomPick.Set(g->Clone());
  return copy;
}

// Without a wrap nothing is drawn. Construction and pivot marks need only the wrap, while the
// point, edge and face marks also need the pick and the model.
void GeomEventPick::Draw(Vpt<double>& vpt, int highlight) const {
  const Wrap<double>* w = wrap.Get();
  if (w == nullptr) return;
  const int style = highlight == 1 ? kPickHighlightColour : kPickColour;
  const Vec2<double> at = vpt.WorldToScreen(pos);
  // Screen y grows downwards, so subtracting raises the label: a hit at (200, 150) is labelled at
  // (200, 144).
  const Vec2<double> labelAt{at.x, at.y - kLabelRaise};
  auto label = [&](const char* text) { vpt.DrawText2D(labelAt, kLabelAnchor, text, 0, style); };

  bool construction = false;
  for (const FlagLabel& l : kConstructionLabels) {
    if ((flags & l.bits) == 0) continue;
    label(l.text);
    vpt.DrawPoint3D(pos, kConstructionMarker, style);
    construction = true;
    break;
  }
  // A construction mark takes the place of the pivot cross. The cross follows the wrap's own axes,
  // and only the highlighted hit gets the word.
  if (!construction && (flags & kPickPivot) != 0) {
    const CSys<double> frame = w->GetCSys();
    DrawAxisCross(vpt, pos, kCrossPixels, style, &frame);
    if (highlight == 1) label("pivot");
  }

  const GeomPick* g = geomPick.Get();
  const Nurbs* model = nurbs.Get();
  if (g == nullptr || model == nullptr) return;
  // Tested from the smallest feature to the largest, so a hit with both point and edge bits is
  // marked as a point only.
  if ((flags & kPickPointMask) != 0) {
    label("pnt");
    vpt.DrawPoint3D(pos, kPointEdgeMarker, style);
  } else if ((flags & kPickEdgeMask) != 0) {
    label("edg");
    // No tick without a parameter: there is nothing on the edge to touch.
    const Seg3<double>* seg = PickedEdgeSeg(*model, *g);
    if (seg != nullptr && g->GetParam() != DBL_MAX)
      DrawTangentTick(*seg, vpt, kTickPixels, style, nullptr, g->GetParam());
    vpt.DrawPoint3D(pos, kPointEdgeMarker, style);
  } else if ((flags & kPickPolygon) != 0) {
    label("pol");
    vpt.DrawPoint3D(pos, kFaceMarker, style);
  } else if ((flags & kPickSurface) != 0) {
    label("sur");
    vpt.DrawPoint3D(pos, kFaceMarker, style);
  }
}

void DrawAxisCross(Vpt<double>& vpt, const Vec3<double>& p, int pixels, int style,
                   const CSys<double>* frame) {
  double pixel = 0;
  // A view that cannot tell the pixel at p gives the one at the view plane.
  if (!vpt.GetPixelSizeAt(pixel, p)) pixel = vpt.GetPixelSize();
  // Half-length in world units: 10 pixels at 0.05 units per pixel give 0.5, so each line of the
  // cross is 1.0 long.
  const double f = pixels * pixel;
  const CSys<double> world;
  const CSys<double>& axes = frame != nullptr ? *frame : world;
  for (const Vec3<double>& a : {axes.xAxis, axes.yAxis, axes.zAxis})
    vpt.DrawLine3D(p - a * f, p + a * f, style);
}

void DrawTangentTick(const Seg3<double>& seg, Vpt<double>& vpt, int pixels, int style,
                     const CSys<double>* transform, double t) {
  PntVec<double> at{{0, 0, 0}, {0, 0, 0}};
  seg.PointTangentAt(at, t);
  // The point and the tangent need different transforms, because a direction must not pick up the
  // frame's origin.
  if (transform != nullptr) {
    at.p = transform->ToGlobal(at.p);
    at.v = transform->ToGlobalDir(at.v);
  }
  const Vec2<double> a = vpt.WorldToScreen(at.p);
  // WorldToScreen maps points, so the screen tangent is the difference between two mapped points.
  const Vec2<double> d = vpt.WorldToScreen(at.p + at.v) - a;
  const double len = Length(d);
  // For d = (3, 4) the length is 5 and dir is (0.6, 0.8), so 10 pixels reach (6, 8) to either side
  // of a. A tangent pointing along the view projects to almost nothing; the zero direction then
  // avoids the division and shrinks the tick to the point a.
  const Vec2<double> dir = len >= kTickDirSlack ? d / len : Vec2<double>{0, 0};
  vpt.DrawLine2D(a - dir * static_cast<double>(pixels), a + dir * static_cast<double>(pixels),
                 style);
}
