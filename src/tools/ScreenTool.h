#pragma once
// The tools that only carry viewport buttons and take the scene alone in
// their handlers (the second family under Tool<double>): the handle tool and
// the drag tool derive from it. Each handler reads the scene's current event;
// without one it answers 0.
#include <cstdint>

#include "objects/Scene.h"
#include "objects/Tool.h"
#include "scene/Buttons.h"

class BScene;

template <class T>
class ScreenTool;

template <>
class ScreenTool<double> : public Tool<double> {
  CELL_CLASS_NAMED(ScreenTool<double>, "SCR_TOOLD", Tool<double>::kClassId)
  // Abstract: by id the registry makes a plain structured cell, for the
  // parent-chain tests only.
  static Cell* New() { return HCell::New(); }

  ScreenTool() = default;
  // The kind's parts go first, then the buttons, then the structured base.
  ~ScreenTool() override;

  void Deactivate() override = 0;
  // A changed tool counts one more refresh, then clears as the base does.
  void ClearChangedRec() override;

  // The buttons, with bit 2 of flags, in a view large enough for them.
  void Draw(Vpt<double>& vpt, std::int32_t flags) override;
  using Tool<double>::OnMove;
  using Tool<double>::OnPress;
  using Tool<double>::OnRelease;
  using Tool<double>::OnDrag;
  std::int32_t OnMove(Scene<double>& scene) override;
  std::int32_t OnPress(Scene<double>& scene) override;
  std::int32_t OnRelease(Scene<double>& scene) override;
  std::int32_t OnDrag(Scene<double>& scene) override;

  std::int32_t GetSerial() const { return serial; }

  // The scene as the host-independent scene that snaps; null for another.
  static BScene* AsSnapScene(Scene<double>& scene);

  // Owned, with its groups and pressed flag; never stored.
  BarButtons buttons;

 private:
  std::int32_t serial = 0;
};
