#pragma once
// A handle at a world point: where the drag began, where it is now. Each
// drag event moves it to the event's snapped point under the event's
// constraint; it draws itself as a point marker. Tools reach it through
// weak links from its own master.
#include <cstdint>

#include "base/SMaster.h"
#include "base/Vec3.h"
#include "element/Event.h"
#include "geom/Vpt.h"
#include "scene/Hnd.h"

template <class T>
class PosHnd;

template <>
class PosHnd<double> : public Hnd<double> {
 public:
  PosHnd() = default;
  // Weak links read empty before the rest goes.
  ~PosHnd() override { master.Release(); }

  Vec3<double> GetPos() const override { return position; }
  virtual SMaster<PosHnd>& GetPickLink() { return master; }
  virtual const SMaster<PosHnd>& GetPickLink() const { return master; }
  // A point marker of size code 3 in the palette colour; false, nothing
  // drawn, while hidden.
  virtual bool Draw(Vpt<double>& vpt, int colour);
  // The best snap pick's point; with an active (UCS) constraint the depth of
  // the start is kept: along the axis in an axis view, along the plane
  // normal in view 7, by the constraint's ray projection in perspective.
  // Without a snap result or best pick the position stays.
  virtual void UpdateFromEvent(Event<double>& event);

  // Moved exactly when any coordinate differs from the start.
  bool HasMoved() const {
    return position.x != startPosition.x || position.y != startPosition.y ||
           position.z != startPosition.z;
  }

  Vec3<double> position{0, 0, 0};
  Vec3<double> startPosition{0, 0, 0};

 private:
  SMaster<PosHnd> master{SelfOwned, this};
};
