#pragma once
// The screen side of element picking: where a world point lands in the
// event's view, whether it lies within the pick radius of the cursor (and on
// the active UCS plane), and the pick record of a hit. Screen coordinates
// are view-plane coordinates along the view frame's X and Y (world
// coordinate differences in the axis views), the units of the event's
// position and of the pick radius.
//
// Threads: these only read the event and its viewport, and run on the
// picking threads at once.
#include <cstdint>

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/CSys.h"

class GeomEventPick;
class GeomPick;
template <class T>
class CSys;
template <class T>
class Event;
template <class T>
class Vpt;

// Axis views by the fixed axis tables, perspective (6) through
// ProjectToWorkPlane, any other view by the view frame.
void ProjectToScreen(const Event<double>& event, Vec2<double>& out, const Vec3<double>& p);

// Where the line from the eye through p meets the view plane, in the view
// frame's X and Y. A line parallel to the plane gives the plane origin (0, 0).
void ProjectToWorkPlane(const Event<double>& event, Vec2<double>& out, const Vec3<double>& p);

// s (p's screen point) lies within radius of the cursor, and, under a UCS
// constraint, p is acceptable there: in an axis view unless the view looks
// along the UCS plane, in other views when p lies on that plane.
bool CheckPickRadius(const Event<double>& event, const Vec3<double>& p, const Vec2<double>& s,
                     double radius);

// The cursor distance of p's screen point and p's depth: its distance from
// the eye, or 0 under a UCS constraint.
void PickMeasures(const Event<double>& event, const Vec3<double>& p, double& scrDist,
                  double& depth);

// A new pick record owning g (which may be null) at p, with the screen
// distance and eye depth of p in the event's view; the normal is zero when
// none is given.
GeomEventPick* MakeGeomEventPick(const Event<double>& event, GeomPick* g, std::int32_t flags,
                                 const Vec3<double>& p, const Vec3<double>* normal);

// What projecting and measuring picks read of an event, read once for the
// many points of a region pick: the view type, the view frame, the eye, the
// cursor and whether a UCS constraint is bound. Its answers are those of
// ProjectToScreen, PickMeasures and MakeGeomEventPick, bit for bit, while
// the event and its viewport stay as they were.
struct PickView {
  PickView() = default;
  explicit PickView(const Event<double>& event);

  void Project(Vec2<double>& out, const Vec3<double>& p) const;
  void Measures(const Vec3<double>& p, double& scrDist, double& depth) const;

  std::int32_t view = 0;
  CSys<double> frame;
  Vec3<double> eye{0, 0, 0};
  Vec2<double> cursor{0, 0};
  bool onUcs = false;
};

GeomEventPick* MakeGeomEventPick(const PickView& view, GeomPick* g, std::int32_t flags,
                                 const Vec3<double>& p, const Vec3<double>* normal);

// How the view plane lies to the frame's XY plane: 1 parallel (also for a
// zero axis), 0 perpendicular, 2 otherwise, to within 0.001 rad.
std::int32_t PlaneRelation(const Vpt<double>& vpt, const CSys<double>& frame);

// The pick radius for things around centre: in perspective and other views
// (6, 7) scaled by |eye - centre| / |eye - ray origin|, so that it covers the
// same screen distance at centre's depth as at the ray origin's. The radius
// unscaled in the axis views, and when the ray starts at the eye or the
// scale is not finite.
double PickRadiusAt(const Event<double>& event, const Vec3<double>& centre, double radius);
