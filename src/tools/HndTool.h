#pragma once
// A screen tool with one handle that it draws and moves with the mouse: a
// drag that no button takes snaps the scene's event with the handle and
// moves the handle to the snapped point. The handle belongs to whoever made
// it; the tool keeps weak links on it and on the scene's working plane (set
// by the owning tool on activation). The last event type chooses the
// handle's colour only.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "element/Ucs.h"
#include "scene/PosHnd.h"
#include "tools/ScreenTool.h"

template <class T>
class HndTool;

using HndList = DynamicArray<Hnd<double>*>;

template <>
class HndTool<double> : public ScreenTool<double> {
  CELL_CLASS_NAMED(HndTool<double>, "HND_TOOLD", ScreenTool<double>::kClassId)
  static Cell* New() { return new HndTool<double>; }

  // Handle colours: a press or drag under way, otherwise.
  static constexpr int kActiveColour = 7;
  static constexpr int kIdleColour = 6;

  HndTool() = default;
  // The UCS link, then the handle link, then the buttons.
  ~HndTool() override;

  void Deactivate() override {}
  // The handle whatever the flags, then the buttons.
  void Draw(Vpt<double>& vpt, std::int32_t flags) override;
  using ScreenTool<double>::OnMove;
  using ScreenTool<double>::OnPress;
  using ScreenTool<double>::OnRelease;
  using ScreenTool<double>::OnDrag;
  std::int32_t OnMove(Scene<double>& scene) override;
  std::int32_t OnPress(Scene<double>& scene) override;
  std::int32_t OnRelease(Scene<double>& scene) override;
  // The buttons' answer when they take the drag; else the handle follows
  // the snapped event, the tool is marked changed, and the answer is 0.
  std::int32_t OnDrag(Scene<double>& scene) override;
  // The tool's handles into list, which the caller owns; the handles stay
  // the tool's. None here.
  virtual void GetHandles(HndList& list);

  // The handle drawn and dragged; empty until a kind points it.
  SSlave<PosHnd<double>> handle;
  // The scene's working plane; empty until the owning tool points it.
  SSlave<Ucs<double>, Cell> ucs;
  // 3 move, 0 press, 1 release, 2 drag; -1 before the first event.
  std::int32_t lastType = -1;
};
