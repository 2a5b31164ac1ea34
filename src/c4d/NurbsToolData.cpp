#include "c4d/NurbsToolData.h"

#include "c4d/C4dScene.h"
#include "c4d/DispatchSceneEvent.h"
#include "c4d/HostCompat.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "cinema/Document.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "objects/Choice.h"
#include "objects/ToolIds.h"
#include "scene/MapKeyToCommand.h"
#include "system/SysIO.h"

namespace cinema {

namespace {

// Event kinds of a dispatch.
constexpr std::int32_t kPress = 0;
constexpr std::int32_t kRelease = 1;
constexpr std::int32_t kDrag = 2;
constexpr std::int32_t kMove = 3;

// SysIO's modifier numbers.
constexpr std::int32_t kShiftKey = 0;
constexpr std::int32_t kControlKey = 1;

std::uint32_t Dispatch(C4dScene& scene, View* view, std::int32_t qualifier, std::int32_t channel,
                       std::int32_t kind, double x, double y) {
  return DispatchSceneEvent(scene, view, qualifier, channel, &kind, x, y);
}

void Redraw() {
  DrawViews(kRedrawDefault);
}

std::int32_t ActiveToolOf(Document* document) {
  ParamValue value;
  if (document == nullptr || !document->GetParameter(ElemId(kDocActiveTool), value)) return 0;
  return value.GetInt32();
}

}  // namespace

bool NurbsToolData::InitTool(Document* document, ParamSet&, HostThread*) {
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return true;
  Choice& tool = ToolForEdit();
  if (tool.GetScene() == nullptr) tool.AttachScene(SceneLink(*scene->GetMaster()));
  const std::uint64_t id = ToolForRead().ClassId();
  scene->focus.ReleaseChoice();
  scene->focus.ClearChoice();
  scene->focus.BuildCommandBar(id);
  scene->Refresh();
  if (ClassRegistry::IsKindOf(id, kSelNToolId) || ClassRegistry::IsKindOf(id, kEditNToolId) ||
      ClassRegistry::IsKindOf(id, kDragNToolId)) {
    scene->Refresh();
    scene->focus.SetChoice(&tool);
  }
  return true;
}

void NurbsToolData::FreeTool(Document* document, ParamSet&) {
  if (C4dScene* scene = GetScene(document)) {
    if (scene->GetActiveToolId() != 0) {
      scene->focus.ReleaseChoice();
      scene->focus.ClearChoice();
    }
  }
  ToolForEdit().AttachScene(SceneLink());
}

void NurbsToolData::DragLoop(C4dScene& scene, View* view, ViewWindow* window,
                             std::int32_t qualifier, std::int32_t button, std::int32_t channel,
                             std::int32_t releaseChannel, double x, double y, bool clearAfterStep) {
  if (window != nullptr) {
    StartMouseDrag(window, button, x, y, kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    while (MouseDragStep(window, &dx, &dy) == kDragContinue) {
      x += dx;
      y += dy;
      if (dx == 0.0 && dy == 0.0) continue;
      Dispatch(scene, view, qualifier, channel, kDrag, x, y);
      // Sub-tools refresh only here: without it a drag shows the press's state.
      if (clearAfterStep) scene.focus.ClearChangedRec();
      Redraw();
    }
    EndMouseDrag(window);
  }
  Dispatch(scene, view, qualifier, releaseChannel, kRelease, x, y);
  Redraw();
}

bool NurbsToolData::MouseInput(Document* document, ParamSet&, View* view, ViewWindow* window,
                               const ParamSet& input) {
  C4dScene* scene = GetScene(document);
  const double x = input.GetReal(kInputX);
  const double y = input.GetReal(kInputY);
  const std::int32_t channel = input.GetInt32(kInputChannel);
  const std::int32_t qualifier = input.GetInt32(kInputQualifier);
  if (scene == nullptr || (channel != kChannelLeft && channel != kChannelRight)) return false;
  Choice& tool = ToolForEdit();
  if (scene->focus.GetActiveChoice() != &tool) {
    const std::uint32_t bar = Dispatch(*scene, view, qualifier, channel, kPress, x, y);
    if (bar >= 1 && bar <= 4) {
      // The command bar took the press: its drag runs on the left button's
      // code and ends on the left channel, whichever button pressed.
      tool.ClearChangedRec();
      Redraw();
      DragLoop(*scene, view, window, qualifier, kDragButtonLeft, channel, kChannelLeft, x, y,
               false);
      return true;
    }
    scene->Refresh();
    if (scene->focus.SetChoice(&tool) == 1) {
      Redraw();
      return true;
    }
  }
  const std::int32_t before = ActiveToolOf(document);
  Dispatch(*scene, view, qualifier, channel, kPress, x, y);
  // A press that switched the host tool has no drag of this tool to run.
  if (ActiveToolOf(document) != before) return true;
  scene->focus.ClearChangedRec();
  Redraw();
  DragLoop(*scene, view, window, qualifier,
           channel == kChannelLeft ? kDragButtonLeft : kDragButtonRight, channel, channel, x, y,
           true);
  return true;
}

bool NurbsToolData::KeyboardInput(Document* document, ParamSet&, View*, ViewWindow*,
                                  const ParamSet& input) {
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return false;
  const std::int32_t command =
      MapKeyToCommand(scene, input.GetInt32(kInputChannel), input.GetInt32(kInputQualifier));
  if (command == -1 || ToolForEdit().KeyCommand(command) == 0) return false;
  EventAdd(0);
  NotifyChangeEnd();
  Redraw();
  return true;
}

bool NurbsToolData::GetCursorInfo(Document* document, ParamSet&, View* view, double x, double y,
                                  ParamSet& cursorInfo) {
  if (cursorInfo.GetId() == kCursorLeftView) return true;
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return true;
  const std::int32_t qualifier = SysIO::IsModifierDown(kControlKey) ? 2
                                 : SysIO::IsModifierDown(kShiftKey) ? 1
                                                                    : 0;
  Dispatch(*scene, view, qualifier, 0, kMove, x, y);
  Redraw();
  return true;
}

}  // namespace cinema
