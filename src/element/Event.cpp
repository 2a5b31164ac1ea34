#include "element/Event.h"

#include "element/EventPick.h"

void Event<double>::Draw(Vpt<double>& vpt) {
  EventSnaps<double>* result = snaps.Get();
  if (result == nullptr) return;
  // Every candidate would label every point within the radius: only the
  // construction aids, then the winner.
  for (std::int32_t i = 0; i < result->guides.GetCount(); ++i) {
    const PickHandle* h = result->guides[i];
    if (h != nullptr && h->Get() != nullptr) h->Get()->Draw(vpt, 0);
  }
  const PickHandle best = result->Best();
  if (best.Get() != nullptr) best.Get()->Draw(vpt, 1);
}
