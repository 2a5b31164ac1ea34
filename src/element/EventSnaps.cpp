/*
 * Records where an event's ray meets the working plane, collects picks around that point and
 * chooses one winner. The constructor fixes the plane and cursor point; callers then add picks,
 * new ones wrapped by Hold, and Best runs IsBetter over the candidates in one pass. Candidates
 * added after Best has cached a winner do not compete while that winner is held. Constructions,
 * guides and projection lines are stored in the same way, but Best does not read them.
 */
#include "element/EventSnaps.h"

#include <algorithm>
#include <cmath>

#include "element/Event.h"
#include "element/EventPick.h"
#include "geom/Seg2.h"
#include "geom/Solvers.h"
#include "geom/Vpt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle between r and d; pi when either has no length.
double AngleTo(const Vec3<double>& r, const Vec3<double>& d) {
  // The quotient is clamped because rounding can push it just past 1 for parallel vectors, and
  // acos would then give NaN.
  const double l = Length(r) * Length(d);
  if (l == 0) return kPi;
  return std::acos(std::clamp(Dot(r, d) / l, -1.0, 1.0));
}

// The list stores pointers, so each entry is its own heap copy of the handle. When Append refuses
// the copy, nobody else owns it and it must be deleted here, which also drops its hold on the
// pick.
bool AppendHandle(Container<PickHandle>& list, const PickHandle& pick) {
  auto* held = new PickHandle(pick);
  if (list.Append(held)) return true;
  delete held;
  return false;
}

}  // namespace

EventSnaps<double>::EventSnaps(const CSys<double>& plane, const Event<double>& event)
    : plane(plane), eventViewType(event.viewType) {
  // Without a viewport the type is -1, which IsBetter ranks by depth like any view outside 0 to 5.
  const Vpt<double>* vpt = event.GetViewport();
  viewType = vpt != nullptr ? vpt->GetViewType() : -1;
  const BRay3<double> ray = event.GetPickRay();
  // A ray or normal of no length leaves the point where it starts.
  cursorPoint = ray.origin;
  IntersectRayPlane(plane, cursorPoint, ray);
  const Vec2<double> uv = plane.PlanePoint(cursorPoint);
  cursorU = uv.x;
  cursorV = uv.y;
}

// The const_cast is needed because taking the first link makes the pick's self-link block.
GEPickSeg2::GEPickSeg2(const EventPick& owner, Seg2<double>* segment)
    : pick(const_cast<EventPick&>(owner).GetLink()), seg(segment) {}

GEPickSeg2::~GEPickSeg2() {
  delete seg;
}

EventSnaps<double>::~EventSnaps() {
  guides.Clear();
  constructions.Clear();
  projLines.Clear();
  angleRay.Release();
  gridPick.Release();
  planeSegs.Clear();
  best.Release();
  candidates.Clear();
  master.Release();
}

// Makes a new count block, so it is meant for a pick that no handle holds yet. Further handles
// must be copies of this one, since a second block would not share its count.
PickHandle EventSnaps<double>::Hold(EventPick* pick) {
  if (pick == nullptr) return PickHandle();
  return PickHandle(new SRefCounter<EventPick>(pick));
}

bool EventSnaps<double>::AddCandidate(const PickHandle& pick) {
  return AppendHandle(candidates, pick);
}

bool EventSnaps<double>::AddConstruction(const PickHandle& pick) {
  return AppendHandle(constructions, pick);
}

bool EventSnaps<double>::AddGuide(const PickHandle& pick) {
  return AppendHandle(guides, pick);
}

bool EventSnaps<double>::AddProjPick(const PickHandle& pick) {
  return AppendHandle(projLines, pick);
}

PickHandle EventSnaps<double>::Best(const Vec3<double>* direction) {
  if (best.Get() != nullptr || candidates.GetCount() == 0) return best;
  const EventPick* winner = nullptr;
  const PickHandle* winning = nullptr;
  for (std::int32_t i = 0; i < candidates.GetCount(); ++i) {
    const PickHandle* h = candidates[i];
    const EventPick* c = h != nullptr ? h->Get() : nullptr;
    if (c == nullptr) continue;
    if (winner == nullptr || IsBetter(*winner, *c, direction, viewType)) {
      winner = c;
      winning = h;
    }
  }
  // Copying the handle makes best a further owner of the pick. If every candidate handle was
  // empty, best stays empty and the next call searches again.
  if (winning != nullptr) best = *winning;
  return best;
}

bool EventSnaps<double>::IsBetter(const EventPick& b, const EventPick& c,
                                  const Vec3<double>* direction, std::int32_t view) {
  // The kind words are compared unsigned, so a flag in the top bit ranks highest instead of
  // turning the word negative.
  const auto kb = static_cast<std::uint32_t>(b.flags);
  const auto kc = static_cast<std::uint32_t>(c.flags);
  if (view >= 0 && view <= 5) {
    if (kb != kc) return kc > kb;
    return c.scrDist < b.scrDist;
  }
  // Depths 10 and 10.5 are decided here, whatever the kinds; depths closer than the slack count as
  // equal and go on to the kind word.
  if (std::fabs(b.depth - c.depth) > kSnapDepthSlack) return c.depth < b.depth;
  if (kb != kc) return kc > kb;
  if (direction != nullptr) {
    const double ab = AngleTo(*direction, b.normal);
    const double ac = AngleTo(*direction, c.normal);
    if (ab != 0 || ac != 0) return ac < ab;
  }
  return c.scrDist < b.scrDist;
}
