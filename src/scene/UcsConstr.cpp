/*
 * Reads the UCS frame on each grid pick and turns the view ray into plane coordinates, from which
 * the nearest node is made.
 */
#include "scene/UcsConstr.h"

#include "element/Event.h"
#include "scene/BUcs.h"
#include "scene/GridConstrEventPick.h"

Ucs<double>* UcsConstr<double>::GetUcs() const {
  return ucs;
}

GridConstrEventPick<double>* UcsConstr<double>::PickGrid(const Event<double>& event) const {
  if (ucs == nullptr) return nullptr;
  CSys<double> f = ucs->GetCSys();
  // The frame and its view index go to PlaneCoords together, so the fallback below must replace
  // both.
  std::int32_t own = ucs->GetViewIndex();
  if (Length2(f.zAxis) == 0) {
    f = event.GetViewFrame();
    own = event.viewType;
    if (Length2(f.zAxis) == 0) return nullptr;
  }
  Vec2<double> uv{0, 0};
  BUcs::PlaneCoords(uv, f, own, event.GetPickRay(), event.viewType);
  const Constr<double>* active = event.constraint.Get();
  const bool onUcs = active != nullptr && active->IsUcs();
  // The depth is the node's own, which AtNode makes; 0 is the UCS rank.
  GridConstrEventPick<double>* pick =
      GridConstrEventPick<double>::AtNode(event, f, uv, event.GridStep(f), 0);
  // The active constraint may differ from this one.
  if (pick != nullptr && !onUcs) pick->depth = Length(pick->pos - event.GetEyePos());
  return pick;
}
