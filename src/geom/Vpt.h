#pragma once
// The viewport as the core sees it: where a world point lands on the screen,
// the screen's box, and drawing by colour index (0 to 13; any other index
// draws the default colour). The host binding implements it; the core only
// draws through it. Screen points are pixels, y growing downwards.
//
// View types: 0 right, 1 top, 2 back, 3 left, 4 bottom, 5 front (the axis
// views), 6 perspective, 7 any other projection, -1 none.
#include <locale>
#include <sstream>
#include <string>

#include "base/BRay3.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/Box2.h"
#include "geom/CSys.h"

template <class T>
class Vpt {
 public:
  // Labels are built in the classic locale: a value never gets a decimal
  // comma from the user's settings.
  Vpt() { text.imbue(std::locale::classic()); }
  Vpt(const Vpt&) = delete;
  Vpt& operator=(const Vpt&) = delete;
  virtual ~Vpt() = default;

  // Weak handles on the viewport go through this.
  virtual SMaster<Vpt>* GetMaster() { return &master; }
  virtual const SMaster<Vpt>* GetMaster() const { return &master; }

  virtual Vec2<T> WorldToScreen(const Vec3<T>& p) const = 0;
  virtual Box2<T> GetScreenBox() const = 0;
  virtual void DrawLine3D(const Vec3<T>& a, const Vec3<T>& b, int colour) = 0;
  virtual void DrawLine2D(const Vec2<T>& a, const Vec2<T>& b, int colour) = 0;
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
  // The text centred on p's screen point moved pixels up.
  virtual void DrawLabelAbove(const Vec3<T>& p, int pixels, const char* text) = 0;
  // Text at screen point p on the side that anchor names (the nine cells of
  // the label cage: 0 above right, 1 above left, 2 below left, 3 below
  // right, 4 above and centred, 5 left, 6 below and centred, 7 right, 8
  // centred); font size in points, 0 the default.
  virtual void DrawText2D(const Vec2<T>& p, int anchor, const char* text, int fontSize,
                          int colour) = 0;
  // The text centred on p's screen point, default font, colour 4.
  void DrawLabel3D(const Vec3<T>& p, const char* text) {
    DrawText2D(WorldToScreen(p), 8, text, 0, 4);
  }

  // The view plane: X and Y along the screen's right and up, Z towards the
  // viewer.
  virtual CSys<T> GetViewPlane() const = 0;
  virtual int GetViewType() const = 0;
  virtual Vec3<T> GetEyePoint() const = 0;
  // World length of one pixel at the view plane.
  virtual T GetPixelSize() const = 0;
  // World length of one pixel at p; false when the view cannot tell.
  virtual bool GetPixelSizeAt(T& out, const Vec3<T>& p) const = 0;
  // Pixels per world unit at p, across the screen; 0 when the view cannot
  // tell (the host's view answers it).
  virtual T GetPixelScaleAt(const Vec3<T>&) const { return 0; }
  // The ray (a point and a direction) as seen on the view plane, direction
  // normalised (zero when it has no length).
  virtual void ProjectRayToViewPlane(BRay3<T>& out, const BRay3<T>& in) const = 0;
  // Samples per parameter interval when drawing curves.
  virtual int GetCurveSteps() const = 0;
  // Decimals of value labels.
  virtual int GetValueDigits() const = 0;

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
