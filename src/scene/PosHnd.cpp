/*
 * Moves a dragged point to the event's best snap pick, then restores from the start position
 * whatever the UCS constraint holds fixed.
 */
#include "scene/PosHnd.h"

#include "element/EventSnaps.h"
#include "element/Ucs.h"

bool PosHnd<double>::Draw(Vpt<double>& vpt, int colour) {
  if (visible == 0) return false;
  vpt.DrawPoint3D(position, 3, colour);
  return true;
}

void PosHnd<double>::UpdateFromEvent(Event<double>& event) {
  EventSnaps<double>* snaps = event.snaps.Get();
  if (snaps == nullptr) return;
  const PickHandle best = snaps->Best();
  const EventPick* pick = best.Get();
  if (pick == nullptr) return;
  position = pick->pos;
  const Constr<double>* c = event.constraint.Get();
  if (c == nullptr || !c->IsUcs()) return;
  const std::int32_t view = event.viewType;
  if (view >= 0 && view <= 5) {
    // Views 0 to 5 repeat the axes in threes: view 4 gives k = 1, so y returns to its start value
    // while x and z follow the snap.
    const int k = view % 3;
    position[k] = startPosition[k];
  } else if (view == 7) {
    const Ucs<double>* ucs = c->GetUcs();
    if (ucs == nullptr) return;
    const CSys<double> f = ucs->GetCSys();
    const Vec3<double> p = position - f.origin;
    const Vec3<double> s = startPosition - f.origin;
    // The in-plane parts come from the snapped point and the normal part from the start.
    position = f.origin + f.xAxis * Dot(p, f.xAxis) + f.yAxis * Dot(p, f.yAxis) +
               f.zAxis * Dot(s, f.zAxis);
  } else if (view == 6) {
    // The projection starts from the ray origin, the snapped point itself.
    const BRay3<double> ray{position, event.GetPickRay().direction};
    c->ProjectRay(position, nullptr, ray, view);
  }
}
