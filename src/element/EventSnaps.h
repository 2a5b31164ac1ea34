#pragma once
// The snap result of one input event: the working plane, where the event's
// ray meets it, and the candidate picks that may win, with the winner chosen
// and cached by Best. The event owns its result and replaces it at every
// snap; the result owns its candidates through counted handles (PickHandle),
// so a pick lives as long as the last list or handle that holds it.
#include <cstdint>

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "geom/CSys.h"

class EventPick;
template <class T>
class Event;
template <class T>
class EventSnaps;
template <class T>
class Seg2;

// An edge the snapping may cross with others: a link on the pick it belongs
// to (null once the pick is gone) and the edge as a 2D segment in the
// working plane's coordinates, owned.
struct GEPickSeg2 {
  GEPickSeg2(const EventPick& owner, Seg2<double>* segment);
  GEPickSeg2(const GEPickSeg2&) = delete;
  GEPickSeg2& operator=(const GEPickSeg2&) = delete;
  ~GEPickSeg2();

  SSlave<EventPick> pick;
  Seg2<double>* seg;
};

// A counted handle that shares the ownership of one pick.
using PickHandle = SSlave<EventPick>;

// Depth difference below which two picks lie equally deep (model units).
inline constexpr double kSnapDepthSlack = 1e-10;

template <>
class EventSnaps<double> {
 public:
  // The plane, both view types and the cursor point on the plane (the ray
  // origin where the ray does not meet it); no candidates.
  EventSnaps(const CSys<double>& plane, const Event<double>& event);
  EventSnaps(const EventSnaps&) = delete;
  EventSnaps& operator=(const EventSnaps&) = delete;
  // The guides, construction picks, projection lines, angle ray, grid
  // pick, plane segments, the winner, the candidates, then the self link.
  virtual ~EventSnaps();

  SMaster<EventSnaps>* GetMaster() { return &master; }

  // The first handle on a new pick, which it then owns; null stays empty.
  static PickHandle Hold(EventPick* pick);
  // Appends a handle on the same pick; false, nothing added, when storage
  // runs out.
  bool AddCandidate(const PickHandle& pick);
  // The winner among the live candidates, cached at the first call while
  // it lives (a later direction does not choose again); empty without
  // candidates. The direction, when given, breaks ties between equally deep
  // picks of one kind outside the axis views.
  PickHandle Best(const Vec3<double>* direction = nullptr);
  // Appends a handle on the same pick to the construction list or the
  // guides; false, nothing added, when storage runs out.
  bool AddConstruction(const PickHandle& pick);
  bool AddGuide(const PickHandle& pick);
  // Appends a handle on a projection pick to the projection lines; false,
  // nothing added, when storage runs out.
  bool AddProjPick(const PickHandle& pick);
  // Candidate c beats the current best b in view type view: in the axis
  // views the greater kind word, then the nearer cursor distance; in the
  // others the smaller depth, the greater kind word, the smaller angle to
  // the direction, then the nearer cursor distance. Strict throughout: of
  // equal picks the earlier stays.
  static bool IsBetter(const EventPick& b, const EventPick& c, const Vec3<double>* direction,
                       std::int32_t view);

 private:
  SMaster<EventSnaps> master{SelfOwned, this};

 public:
  // X, Y in the plane, Z its normal.
  CSys<double> plane;
  // The view type of the event's viewport (-1 without one), and the
  // event's own.
  std::int32_t viewType = -1;
  std::int32_t eventViewType = -1;
  // Where the event's ray meets the plane, and its plane coordinates.
  Vec3<double> cursorPoint{0, 0, 0};
  double cursorU = 0;
  double cursorV = 0;
  // In the order added.
  Container<PickHandle> candidates;
  PickHandle best;
  // Picks the perpendicular, tangent and recognition snapping build on.
  Container<PickHandle> constructions;
  // Drawn, never chosen.
  Container<PickHandle> guides;
  Container<GEPickSeg2> planeSegs;
  // Recorded by the grid and angle sources: a GridConstrEventPick and a
  // RayConstrEventPick, each also a candidate; empty without one.
  PickHandle gridPick;
  PickHandle angleRay;
  // Projection picks (ProjEventPick) of the lines near the cursor; never
  // candidates themselves.
  Container<PickHandle> projLines;
};
