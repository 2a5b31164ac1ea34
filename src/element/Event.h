#pragma once
// One input event as picking reads it: the kind of view it happened in, the
// constraint it carries, its viewport, the eye point, the pick ray through
// the cursor and the cursor's position on the view plane. The scene derives
// the living event and fills it from host input; element operations take it
// as const Event<double>&.
#include <cstdint>

#include "base/BRay3.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "element/Constr.h"
#include "geom/Vpt.h"

template <class T>
class Event;

template <>
class Event<double> {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  virtual ~Event() = default;

  // The event's viewport, not owned.
  virtual Vpt<double>* GetViewport() const = 0;
  // The eye point of the event's view.
  virtual Vec3<double> GetEyePos() const = 0;
  // Origin and direction (unit or zero) of the ray through the cursor.
  virtual BRay3<double> GetPickRay() const = 0;
  // The cursor on the view plane, in view-plane units.
  virtual Vec2<double> GetPlanePos() const = 0;
  // The event happened in a live viewport of the same view as vpt.
  virtual bool IsSameView(const Vpt<double>& vpt) const = 0;

  // 0 press, 1 release, 2 drag, 3 move; -1 until the scene fills it.
  std::int32_t type = -1;
  // 0 to 5 the axis views, 6 perspective, 7 any other view; -1 a view the
  // viewport does not classify.
  std::int32_t viewType = -1;
  // Owned; empty when the event has none.
  SObject<Constr<double>> constraint;
};
