/*
 * Passes drawing and mouse events on to the tool's button set, and keeps a serial number by which
 * others can tell that the tool has changed. The move, press and drag handlers hand over the
 * scene's current event.
 */
#include "tools/ScreenTool.h"

#include "cell/ClassRegistry.h"
#include "scene/BScene.h"

ScreenTool<double>::~ScreenTool() = default;

void ScreenTool<double>::ClearChangedRec() {
  // Must come before the base call, which clears the state IsChanged reports.
  if (IsChanged()) ++serial;
  HCell::ClearChangedRec();
}

void ScreenTool<double>::Draw(Vpt<double>& vpt, std::int32_t flags) {
  // The set applies the view-size gate itself.
  if ((flags & 4) != 0) buttons.Draw(vpt);
}

std::int32_t ScreenTool<double>::OnMove(Scene<double>& scene) {
  const Event<double>* e = scene.GetEvent();
  return e != nullptr ? buttons.OnMove(*e) : 0;
}
std::int32_t ScreenTool<double>::OnPress(Scene<double>& scene) {
  const Event<double>* e = scene.GetEvent();
  return e != nullptr ? buttons.OnPress(*e) : 0;
}
std::int32_t ScreenTool<double>::OnDrag(Scene<double>& scene) {
  const Event<double>* e = scene.GetEvent();
  return e != nullptr ? buttons.OnDrag(*e) : 0;
}
std::int32_t ScreenTool<double>::OnRelease(Scene<double>& scene) {
  // The buttons take no event on release, but one must still be current for the release to reach
  // them.
  return scene.GetEvent() != nullptr ? buttons.OnRelease() : 0;
}

BScene* ScreenTool<double>::AsSnapScene(Scene<double>& scene) {
  return ClassRegistry::IsKindOf(scene.ClassId(), BScene::kClassId) ? static_cast<BScene*>(&scene)
                                                                    : nullptr;
}
