/*
 * Gives indexed access to a scene's wraps after closing the gaps in its list, so indexes taken
 * before construction may no longer hold.
 */
#include "scene/AllWrapsRef.h"

#include "scene/BScene.h"
#include "scene/BWrap.h"

AllWrapsRef::AllWrapsRef(BScene& scene) : AllWrapsRef(scene.wraps) {}

AllWrapsRef::AllWrapsRef(Container<BWrap>& list) : wraps(&list) {
  Compact(list);
}

void AllWrapsRef::Compact(Container<BWrap>& list) {
  // Going down keeps the slots above i filled: A, null, B, null first drops its last slot, then
  // moves B into slot 1.
  for (std::int32_t i = list.GetCount() - 1; i >= 0; --i) {
    if (list[i] != nullptr) continue;
    const std::int32_t last = list.GetCount() - 1;
    list[i] = list.Take(last);
    // The last slot is null now: removing it deletes nothing.
    list.Remove(last);
  }
}

Wrap<double>* AllWrapsRef::Get(std::int32_t index) {
  return index >= 0 && index < wraps->GetCount() ? (*wraps)[index] : nullptr;
}

const Wrap<double>* AllWrapsRef::Get(std::int32_t index) const {
  return index >= 0 && index < wraps->GetCount() ? (*wraps)[index] : nullptr;
}

bool AllWrapsRef::GetLink(WrapLink& link, std::int32_t index) {
  Wrap<double>* w = Get(index);
  // A bad index empties the link instead of keeping its old target.
  link = w != nullptr ? WrapLink(*w->GetMaster()) : WrapLink();
  return link.Get() != nullptr;
}
