/*
 * Turns one host mouse input into a filled event and runs the focus on it. The select mode comes
 * first, from the active tool class, the channel and the stored option; then repeated drags are
 * dropped against one position shared by all scenes. What remains updates the viewport, fills the
 * scene's event and returns the focus's result.
 */
#include "c4d/DispatchSceneEvent.h"

#include "c4d/C4dEvent.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dViewport.h"
#include "cell/CellEnums.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "options/Opt.h"
#include "objects/ToolIds.h"

namespace cinema {

namespace {

// "RmbSel" without an option store or item.
constexpr std::int32_t kDefaultRmbSel = 2;

std::int32_t RmbSel() {
  const Opt* store = OptHolder().Get();
  const e_MouseSelect* cell =
      store != nullptr ? store->MemberValue<e_MouseSelect>(Opt::kRmbSel) : nullptr;
  // A stored value is kept as read: one naming no item gives the default.
  return cell != nullptr && cell->IsItem() ? cell->Get() : kDefaultRmbSel;
}

}  // namespace

Vec2<double>& LastDispatchedPosition() {
  static Vec2<double> last{0.0, 0.0};
  return last;
}

std::int32_t SelectModeOf(std::uint64_t activeClassId, std::int32_t channel) {
  if (activeClassId == 0 || !ClassRegistry::IsKindOf(activeClassId, kSelNToolId)) return 0;
  if (channel == 2) return RmbSel();
  if (channel != 1) return 0;
  if (activeClassId == kRectSelNToolId) return 1;
  if (activeClassId == kLassoSelNToolId) return 2;
  return 0;
}

std::uint32_t DispatchSceneEvent(C4dScene& scene, View* view, std::int32_t hostBits,
                                 std::int32_t channel, const std::int32_t* eventType, double x,
                                 double y) {
  if (eventType == nullptr) return 0;
  const std::int32_t type = *eventType;
  const std::int32_t mode = SelectModeOf(scene.focus.activeClassId, channel);
  Vec2<double>& last = LastDispatchedPosition();
  // Types above 3 are filtered like drags. The comparison is exact: after a press at (10, 20), a
  // drag at (10, 20) returns 0, while one at (10, 20.5) passes.
  if ((type == 2 || type > 3) && x == last.x && y == last.y) return 0;
  last = {x, y};
  C4dViewport* vpt = scene.GetC4dViewport();
  C4dEvent* event = scene.GetC4dEvent();
  if (vpt == nullptr || event == nullptr) return 0;
  // The event is filled from this viewport, so it has to match the view first.
  vpt->Update(view, {0, 0, 0});
  event->Set({x, y, 0}, hostBits, type, mode, scene.GetDocument(), view, *vpt);
  return static_cast<std::uint32_t>(scene.focus.ProcessEvent());
}

}  // namespace cinema
