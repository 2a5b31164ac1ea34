/*
 * Notes the kind of each mouse event in lastType before passing the event to the base tool, and
 * moves the handle on a drag the base leaves unanswered.
 */
#include "tools/HndTool.h"

#include "scene/BScene.h"

HndTool<double>::~HndTool() = default;

void HndTool<double>::Draw(Vpt<double>& vpt, std::int32_t flags) {
  if (PosHnd<double>* h = handle.Get())
    h->Draw(vpt, lastType == 0 || lastType == 2 ? kActiveColour : kIdleColour);
  ScreenTool<double>::Draw(vpt, flags);
}

std::int32_t HndTool<double>::OnMove(Scene<double>& scene) {
  lastType = 3;
  return ScreenTool<double>::OnMove(scene);
}
std::int32_t HndTool<double>::OnPress(Scene<double>& scene) {
  lastType = 0;
  return ScreenTool<double>::OnPress(scene);
}
std::int32_t HndTool<double>::OnRelease(Scene<double>& scene) {
  lastType = 1;
  return ScreenTool<double>::OnRelease(scene);
}

std::int32_t HndTool<double>::OnDrag(Scene<double>& scene) {
  lastType = 2;
  const std::int32_t r = ScreenTool<double>::OnDrag(scene);
  // The handle stays put when the base took the drag, but lastType is already 2, so it still draws
  // in the active colour.
  if (r != 0) return r;
  PosHnd<double>* h = handle.Get();
  Event<double>* e = scene.GetEvent();
  if (h == nullptr || e == nullptr) return 0;
  // A scene that cannot snap leaves the event's snap result as it is.
  if (BScene* s = AsSnapScene(scene)) s->Snap(h, false);
  // Must follow the snap, which works on the same event.
  h->UpdateFromEvent(*e);
  SetChanged();
  return 0;
}

void HndTool<double>::GetHandles(HndList& list) {
  list.Clear();
}
