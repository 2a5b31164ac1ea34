#pragma once
// What the user coordinate system asks of its scene when it updates itself:
// the event's viewport, the view-plane frame, the active choice and object,
// the face or edge under the cursor, and the views to align. The scene
// answers; tests answer with fixed values. Calling thread only.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"

class EventPick;

class UcsScene {
 public:
  virtual ~UcsScene() = default;

  // The snapping options' "Mode": 0 off, 1 automatic, 2 fixed.
  virtual std::int32_t UcsMode() const = 0;
  // The snapping options' "AutoCorner", 0 to 3.
  virtual std::int32_t AutoCorner() const = 0;
  // The viewport of the scene's event; null without one.
  virtual Vpt<double>* EventViewport() = 0;
  // The scene's view-plane frame.
  virtual CSys<double> GetViewPlaneFrame() = 0;
  // The plane that view `view` takes from frame `source` of view
  // `sourceView`; the source unchanged for a view outside 0 to 5 on either
  // side.
  virtual CSys<double> ViewPlaneCSys(const CSys<double>& source, std::int32_t sourceView,
                                     std::int32_t view) = 0;
  // The scene has an active choice, and that choice is gone or is the drag
  // tool: the only state in which the UCS follows the view or the geometry.
  virtual bool IsFreeChoice() = 0;
  // The active object's wrap is alive.
  virtual bool HasActiveWrap() = 0;
  // That wrap's workplane: whether the call succeeded, with defines set
  // when the object defines one.
  virtual bool GetActiveWorkplane(CSys<double>& frame, std::int32_t& viewIndex,
                                  bool& defines) = 0;
  // The best face or edge pick under the cursor (kinds 0xC60) against the
  // view-plane normal, as a new pick the caller owns; null without one. The
  // event is left without snap result and constraint.
  virtual EventPick* PickUnderCursor() = 0;
  // The direction of the edge the pick names; false when it names none.
  virtual bool PickedEdgeDirection(const EventPick& pick, Vec3<double>& dir) = 0;
  // The world positions of the picked face element's points, in the
  // element's point order; false unless the pick hits a face of a live
  // model.
  virtual bool PickedFacePoints(const EventPick& pick, DynamicArray<Vec3<double>>& points) = 0;
  // Hands the working plane to the views.
  virtual void AlignViews(const CSys<double>& frame, std::int32_t viewIndex) = 0;
};
