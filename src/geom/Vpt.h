#pragma once
// The viewport as the core sees it: where a world point lands on the screen,
// the screen's box, and drawing by colour index (0 to 13; any other index
// draws the default colour). The host binding implements it; the core only
// draws through it. Screen points are pixels, y growing downwards.
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/Box2.h"

template <class T>
class Vpt {
 public:
  Vpt() = default;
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

 private:
  SMaster<Vpt> master{SelfOwned, this};
};
