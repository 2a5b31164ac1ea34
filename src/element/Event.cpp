#include "element/Event.h"

#include "element/EventPick.h"

void Event<double>::Draw(Vpt<double>& vpt) {
  EventSnaps<double>* result = snaps.Get();
  if (result == nullptr) return;
  for (std::int32_t i = 0; i < result->candidates.GetCount(); ++i) {
    const PickHandle* h = result->candidates[i];
    if (h != nullptr && h->Get() != nullptr) h->Get()->Draw(vpt, 0);
  }
  const PickHandle best = result->Best();
  if (best.Get() != nullptr) best.Get()->Draw(vpt, 1);
}
