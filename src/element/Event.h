#pragma once
// One input event: what happened (press, release, drag, move), the qualifier
// keys, the kind of view, the select mode, the constraint and the snap result
// the snapping attaches, and the questions picking and snapping ask of it
// (radii, grid, region tests, the view's geometry, the ray through the
// cursor, the cursor's position on the view plane, the swept region). The
// scene derives the living event and fills it from host input; element
// operations take it as const Event<double>&. It owns its constraint and
// snap result; the snap result and the constraint go before the select mode.
#include <cstdint>

#include "base/BRay3.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/CellEnums.h"
#include "element/Constr.h"
#include "element/EventSnaps.h"
#include "geom/Box2.h"
#include "geom/Vpt.h"

template <class T>
class Box3;
template <class T>
class Bubble3;
template <class T>
class Event;

template <>
class Event<double> {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  virtual ~Event() = default;

  // World radii: the snapping options' "SnapPix" and "SelPix" pixels.
  virtual double SnapRadius() const = 0;
  virtual double SelectRadius() const = 0;
  // The grid spacing on the plane frame (model units); 0 when the view
  // cannot tell.
  virtual double GridStep(const CSys<double>& plane) const = 0;
  // value to the nearest grid multiple when grid snapping is on.
  virtual void SnapToGrid(double& value, const CSys<double>& plane) const = 0;
  virtual bool HasViewport() const = 0;
  // The event happened in a live viewport of the same view as vpt.
  virtual bool IsSameView(const Vpt<double>& vpt) const = 0;
  // Exactly Shift, exactly Control.
  virtual bool IsShift() const = 0;
  virtual bool IsCtrl() const = 0;
  // Whether an item with this bounding sphere and box is under the cursor
  // (tolerance in view-plane units) or, in a region select mode, in the
  // swept region's rectangle.
  virtual bool TestBubble(const Bubble3<double>& sphere, const Box3<double>& box,
                          double tol) const = 0;
  // The ray origin's two view-plane components in the box widened by tol,
  // or, in a region select mode, the box overlapping the region's box.
  virtual bool TestBox(const Box3<double>& box, double tol) const = 0;
  // The ray origin's two view-plane components in the rectangle widened by
  // tol, whatever the select mode.
  virtual bool TestBox2(const Box2<double>& rect, double tol) const = 0;
  // The snap result's guides in mode 0, then its winner in mode 1.
  virtual void Draw(Vpt<double>& vpt);
  // Answers 0; no reader.
  virtual std::int32_t Reserved() const = 0;
  // The event's viewport, not owned; null when it is gone.
  virtual Vpt<double>* GetViewport() const = 0;
  // The eye point of the event's view; with the view direction, the camera
  // ray.
  virtual Vec3<double> GetEyePos() const = 0;
  virtual BRay3<double> GetCameraRay() const = 0;
  // The view plane of the event's viewport.
  virtual CSys<double> GetViewFrame() const = 0;
  // World length of one pixel, and a hundredth of it.
  virtual double GetPixelSize() const = 0;
  virtual double GetPixelTolerance() const = 0;
  // The cursor in whole pixels.
  virtual Vec2<std::int32_t> GetScreenPos() const = 0;
  // The cursor on the view plane, in view-plane units.
  virtual Vec2<double> GetPlanePos() const = 0;
  // The bounds of the plane positions the region swept; invalid without
  // one.
  virtual Box2<double> GetRegionRect() const = 0;
  // The lasso's plane positions in order.
  virtual const DynamicArray<Vec2<double>>& GetLassoPoints() const = 0;
  // Origin and direction (unit or zero) of the ray through the cursor.
  virtual BRay3<double> GetPickRay() const = 0;
  // The bounds of the ray origins the region swept; invalid without one.
  virtual Box3<double> GetRegionBox() const = 0;
  // The plane position and the ray at the last press.
  virtual Vec2<double> GetPressPos() const = 0;
  virtual BRay3<double> GetPressRay() const = 0;

  // 0 press, 1 release, 2 drag, 3 move; -1 until the scene fills it.
  std::int32_t type = -1;
  // 1 exactly Shift, 2 exactly Control, else 0.
  std::int32_t qualifiers = 0;
  // 0 to 5 the axis views, 6 perspective, 7 any other view; -1 a view the
  // viewport does not classify.
  std::int32_t viewType = -1;
  // 0 point, 1 rectangle, 2 lasso.
  e_MouseSelect selectMode{0};
  // Owned; empty when the event has none.
  SObject<Constr<double>> constraint;
  // Owned; empty until the snapping attaches one.
  SObject<EventSnaps<double>> snaps;
};
