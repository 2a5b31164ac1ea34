#pragma once
// The viewport as the core sees it: where a world point lands on the screen,
// the screen's box, and drawing by colour index (0 to 13; any other index
// draws the default colour). The host binding implements it; the core only
// draws through it. Screen points are pixels, y growing downwards.
//
// View types: 0 right, 1 top, 2 back, 3 left, 4 bottom, 5 front (the axis
// views), 6 perspective, 7 any other projection, -1 none.
//
// The slots stand in the interface's order. The host binding implements the
// abstract drawing and view queries; the host-free base viewport (scene
// layer) the view state, the labels, the cross and the radii. A viewport is
// used from one thread at a time: the text stream and the distance text are
// its own scratch.
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include "base/BRay3.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/Box2.h"
#include "geom/CSys.h"

// Margin the line through two screen points is extended by past the screen
// box (pixels): the single-precision 1e-5 the host's own clipping was tuned
// with, so the extended ends lie just outside the border.
inline constexpr double kClipMargin = static_cast<double>(1e-5f);
// Below this a screen direction component counts as none (pixels).
inline constexpr double kClipFlat = 1e-10;

template <class T>
class Vpt {
 public:
  // Labels are built in the classic locale: a value never gets a decimal
  // comma from the user's settings.
  Vpt() { text.imbue(std::locale::classic()); }
  Vpt(const Vpt&) = delete;
  Vpt& operator=(const Vpt&) = delete;
  // The stream goes first, then the self link: weak holders then read an
  // empty viewport.
  virtual ~Vpt() = default;

  // Weak handles on the viewport go through this.
  virtual SMaster<Vpt>* GetMaster() { return &master; }
  virtual const SMaster<Vpt>* GetMaster() const { return &master; }

  virtual Vec2<T> WorldToScreen(const Vec3<T>& p) const = 0;
  // Two values of the bound host view; false without one. No core code
  // reads them.
  virtual bool GetHostViewValues(std::int64_t& a, std::int64_t& b) const = 0;

  // The text of a length in the document's units. The text lives in the
  // viewport and stays valid until the next call. The host binding gives
  // its own form; this one is the shortest of %g, in the classic locale.
  virtual const char* FormatDistance(T d) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << d;
    distanceText = s.str();
    return distanceText.c_str();
  }

  // The ray (a point and a direction) as seen on the view plane, direction
  // normalised (zero when it has no length).
  virtual void ProjectRayToViewPlane(BRay3<T>& out, const BRay3<T>& in) const = 0;
  // The screen point lies in the view.
  virtual bool IsVisible2D(const Vec2<T>& p) const = 0;
  // The pen colour of the plain drawing calls below.
  virtual void SetColour(int colour) = 0;
  virtual void DrawLine3D(const Vec3<T>& a, const Vec3<T>& b, int colour) = 0;
  // A 3D line drawn behind the model (hidden parts shown).
  virtual void DrawShadowLine3D(const Vec3<T>& a, const Vec3<T>& b, int colour) = 0;
  virtual void DrawLine2D(const Vec2<T>& a, const Vec2<T>& b, int colour) = 0;
  // In the colour of the last SetColour.
  virtual void DrawLine2DPlain(const Vec2<T>& a, const Vec2<T>& b) = 0;
  // A marker every spacing pixels; marker size code as for the points.
  virtual void DrawDottedLine2D(int spacing, int size, int colour, const Vec2<T>& a,
                                const Vec2<T>& b) = 0;
  // Dashes of dash pixels with gaps of gap pixels.
  virtual void DrawDashedLine2D(int gap, int dash, int colour, const Vec2<T>& a,
                                const Vec2<T>& b) = 0;
  // Marker size codes 2, 3 and 4 give growing markers, any other the
  // smallest.
  virtual void DrawPoint3D(const Vec3<T>& p, int size, int colour) = 0;
  virtual void DrawPoint2D(const Vec2<T>& p, int size, int colour) = 0;
  // In the colour of the last SetColour.
  virtual void DrawPoint2DPlain(const Vec2<T>& p, int size) = 0;
  // The text centred on p's screen point, default font, colour 4.
  virtual void DrawLabel3D(const Vec3<T>& p, const char* label) {
    DrawText2D(WorldToScreen(p), 8, label, 0, 4);
  }
  // Text at screen point p on the side that anchor names (the nine cells of
  // the label cage: 0 above right, 1 above left, 2 below left, 3 below
  // right, 4 above and centred, 5 left, 6 below and centred, 7 right, 8
  // centred); font size in points, 0 the default.
  virtual void DrawText2D(const Vec2<T>& p, int anchor, const char* text, int fontSize,
                          int colour) = 0;
  // As DrawLabel3D, on the anchor's side of p.
  virtual void DrawLabel3DAt(const Vec3<T>& p, const char* label, int anchor) = 0;
  // As DrawLabel3DAt at the view-plane point (u, v).
  virtual void DrawLabelOnPlane(const Vec2<T>& uv, const char* label, int anchor) = 0;
  // A tinted quad of the user coordinate system (tint 0 to 5); only the host
  // view draws it.
  virtual void DrawUcsQuad(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&,
                           int /*tint*/) {}
  // The text centred on p's screen point moved pixels up.
  virtual void DrawLabelAbove(const Vec3<T>& p, int pixels, const char* text) = 0;
  // The text centred on p's screen point moved pixels right.
  virtual void DrawLabelRight(const Vec3<T>& p, int pixels, const char* text) = 0;
  // The line through a and b across the whole screen; nothing when the two
  // land on one screen point.
  virtual void DrawLineThrough(const Vec3<T>& a, const Vec3<T>& b, int colour) {
    Vec2<T> s = WorldToScreen(a);
    Vec2<T> t = WorldToScreen(b);
    if (ClipSegment(s, t)) DrawLine2D(s, t, colour);
  }
  // Two lines through p along the frame's X and Y axes (normalised; a zero
  // axis gives a line of no length), pixels long to each side.
  virtual void DrawCross(const Vec3<T>& p, int pixels, const CSys<T>& frame, int colour) = 0;
  // World lengths: the equal-point tolerance, the grip and the snap radius.
  virtual T GetTolerance() const = 0;
  virtual T GetGripRadius() const = 0;
  virtual T GetSnapRadius() const = 0;
  virtual Vec3<T> GetEyePoint() const = 0;
  // World length of one pixel at the view plane.
  virtual T GetPixelSize() const = 0;
  // Pixels per world unit at p, across the screen; 0 when the view cannot
  // tell (the host's view answers it).
  virtual T GetPixelScaleAt(const Vec3<T>&) const { return 0; }
  virtual int GetViewType() const = 0;
  // The view plane: X and Y along the screen's right and up, Z towards the
  // viewer.
  virtual CSys<T> GetViewPlane() const = 0;
  virtual Box2<T> GetScreenBox() const = 0;
  // The visible part of the view plane, in plane coordinates.
  virtual Box2<T> GetPlaneBox() const = 0;
  // Samples per parameter interval when drawing curves.
  virtual int GetCurveSteps() const = 0;
  // Decimals of weight labels.
  virtual int GetWeightDigits() const = 0;
  // Decimals of value labels.
  virtual int GetValueDigits() const = 0;
  // World length of one pixel at p; false when the view cannot tell.
  virtual bool GetPixelSizeAt(T& out, const Vec3<T>& p) const = 0;
  // Two flags of the bound host view; no core code reads them.
  virtual bool IsHostFlagA() const = 0;
  virtual bool IsHostFlagB() const = 0;

  // Extends the line through screen points s and t (both replaced) so that
  // it spans the screen box widened by kClipMargin; the host's own 2D
  // clipping then cuts it to the view. False, both unchanged, when the two
  // points coincide within kClipFlat in x and y.
  bool ClipSegment(Vec2<T>& s, Vec2<T>& t) const {
    const Box2<T> box = GetScreenBox();
    const Vec2<T> d = s - t;
    bool any = false;
    T lo = 0, hi = 0;
    for (int axis = 0; axis < 2; ++axis) {
      if (!(d[axis] > kClipFlat || d[axis] < -kClipFlat)) continue;
      const T l1 = (box.min[axis] - kClipMargin - t[axis]) / d[axis];
      const T l2 = (box.max[axis] + kClipMargin - t[axis]) / d[axis];
      const T a = l1 < l2 ? l1 : l2;
      const T b = l1 < l2 ? l2 : l1;
      lo = any && lo < a ? lo : a;
      hi = any && hi > b ? hi : b;
      any = true;
    }
    if (!any || !(lo < hi)) return false;
    const Vec2<T> base = t;
    s = base + d * lo;
    t = base + d * hi;
    return true;
  }

  // Scratch stream for building labels; whoever uses it empties it first.
  std::ostringstream& GetTextStream() { return text; }
  // value in decimal, 8 pixels above p. The style is the callers' (3, 4 or
  // 6) and has no effect: every label is drawn in the one label style.
  void DrawIntLabel(const Vec3<T>& p, long long value, int /*style*/) {
    text.str(std::string());
    text.clear();
    text << value;
    const std::string label = text.str();
    DrawLabelAbove(p, 8, label.c_str());
  }

 private:
  SMaster<Vpt> master{SelfOwned, this};
  std::ostringstream text;
  std::string distanceText;
};
