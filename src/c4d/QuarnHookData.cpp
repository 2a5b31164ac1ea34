/*
 * Connects the host's document-wide hook calls to the document's scene and the active tool.
 * Message marks the scene for a refresh or passes release requests to the active tool's plug-in,
 * and Draw paints the scene's focus in the overlay pass. KeyboardInput turns a key into a command
 * number for MapKeyCommand, which toggles the UCS mode itself and leaves the rest to
 * RunOnFirstNurbs. The wish to redraw travels back by reference, and KeyboardInput acts on it only
 * when the command was taken.
 */
#include "c4d/QuarnHookData.h"

#include <memory>

#include "c4d/C4dScene.h"
#include "c4d/C4dViewport.h"
#include "c4d/HostPlacement.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "cell/TagInt.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/View.h"
#include "objects/Choice.h"
#include "objects/ToolIds.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/MapKeyToCommand.h"
#include "scene/Wraps.h"
#include "tools/CreateNTool.h"

namespace cinema {

namespace {

// Sub-ids of the plug-in message.
constexpr std::int32_t kSubIdChanged = 1010;
constexpr std::int32_t kSubIdReleaseFirst = 1013;
constexpr std::int32_t kSubIdReleaseLast = 1015;

// Key commands the hook takes.
constexpr std::int32_t kCmdDelete = 1;
constexpr std::int32_t kCmdPaste = 4;
constexpr std::int32_t kCmdRectSel = 7;
constexpr std::int32_t kCmdLassoSel = 15;
constexpr std::int32_t kCmdPntSel = 16;
constexpr std::int32_t kCmdUcsAuto = 17;
constexpr std::int32_t kCmdUcsFix = 19;
constexpr std::int32_t kCmdDrag = 29;
constexpr std::int32_t kCmdMove = 30;
constexpr std::int32_t kCmdRotate = 31;
constexpr std::int32_t kCmdScale = 32;

// Items of the UCS mode.
constexpr std::int32_t kUcsOff = 0;
constexpr std::int32_t kUcsAuto = 1;
constexpr std::int32_t kUcsFix = 2;

// The core tool class a switching command makes the host's tool; 0 for
// any other command.
std::uint64_t SwitchedTool(std::int32_t command) {
  switch (command) {
    case kCmdDrag:
      return kDragNToolId;
    case kCmdMove:
      return ClassIdOf("MoveNTool");
    case kCmdRotate:
      return ClassIdOf("RotateNTool");
    case kCmdScale:
      return ClassIdOf("ScaleNTool");
    case kCmdRectSel:
      return kRectSelNToolId;
    case kCmdLassoSel:
      return kLassoSelNToolId;
    case kCmdPntSel:
      return kPntSelNToolId;
    default:
      return 0;
  }
}

// "Mode" of the snapping options through its tag's edit access, so that the
// settings file and the command bar's buttons see the change.
void WriteUcsMode(std::int32_t mode) {
  const Opt* store = OptHolder().Get();
  // The store, the option and its tag may each be missing; the mode then stays as it is.
  const SnapOpt* snap = store != nullptr ? store->MemberValue<SnapOpt>(Opt::kSnap) : nullptr;
  Tag* tag = snap != nullptr ? snap->MemberTag(SnapOpt::kMode) : nullptr;
  // Listeners are notified only when EditTagInt answers true.
  if (tag != nullptr && EditTagInt(*tag, mode)) NotifyTagListeners(*tag);
}

// The command at the first live plain NURBS object of the list; any other
// command is taken by none of them.
bool RunOnFirstNurbs(BScene& scene, Wraps& list, bool& redraw, std::int32_t command) {
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const Wrap<double>* w = list.Get(i);
    // Empty entries, dead wraps and other kinds of object are passed over, so the command is
    // decided at the first entry that passes all three tests.
    if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kPlainNurbs) continue;
    // The object is only a condition here: the switch concerns the whole scene, but it does not
    // happen without a live plain NURBS object in the list.
    if (const std::uint64_t tool = SwitchedTool(command); tool != 0) {
      scene.SetActiveTool(tool);
      return true;
    }
    // The range 1 to 4 maps to the operations 0 to 3: delete (1) becomes 0 and paste (4) becomes
    // 3.
    if (command >= kCmdDelete && command <= kCmdPaste) {
      redraw = true;
      // The key commands count from delete, the clipboard operations from
      // 0; outside the element, edge and point modes it answers 0.
      return scene.WriteClipboard(command - kCmdDelete) != 0;
    }
  }
  return false;
}

}  // namespace

NodeData* QuarnHookData::Alloc() {
  return PlaceInHost<QuarnHookData>();
}

bool QuarnHookData::Message(HostNode*, std::int32_t type, void* data) {
  Document* document = GetActiveDocument();
  if (data == nullptr || type != kMsgPluginSubId || document == nullptr) return true;
  ParamValue tool;
  if (!document->GetParameter(ElemId(kDocActiveTool), tool)) return true;
  RegisteredPlugin* plugin = FindPlugin(tool.GetInt32(), kPluginTypeTool);
  if (plugin == nullptr) return true;
  const std::int32_t subId = *static_cast<const std::int32_t*>(data);
  if (subId == kSubIdChanged) {
    // Only sets a bit and keeps the others; no refresh runs inside the message.
    if (C4dScene* scene = GetScene(document)) scene->refreshFlags |= 1;
  } else if (subId >= kSubIdReleaseFirst && subId <= kSubIdReleaseLast) {
    // The sub-id becomes the message type. NurbsToolData::Message answers the same numbers, 1013
    // to 1015, by releasing its choice or switching the tool.
    SendPluginMessage(plugin, subId, nullptr);
  }
  return true;
}

bool QuarnHookData::KeyboardInput(HostNode*, Document* document, View*, ViewWindow*,
                                  const ParamSet& input) {
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return false;
  const std::int32_t command =
      MapKeyToCommand(scene, input.GetInt32(kInputChannel), input.GetInt32(kInputQualifier));
  bool redraw = false;
  if (!MapKeyCommand(*scene, redraw, command)) return false;
  if (redraw) DrawViews(kRedrawDefault);
  return true;
}

bool QuarnHookData::Draw(HostNode*, Document* document, View* view, DrawHelp*, HostThread*,
                         std::int32_t passFlags) {
  if (passFlags != kHookDrawOverlay || view == nullptr) return true;
  C4dScene* scene = GetScene(document);
  if (scene == nullptr || scene->GetActiveToolId() == 0) return true;
  C4dViewport viewport;
  // The viewport has to be brought to this view before the focus draws through it.
  viewport.Update(view, {0, 0, 0});
  view->Prepare();
  scene->focus.Draw(viewport);
  view->SendMessage(kMsgUpdate, nullptr);
  return true;
}

bool MapKeyCommand(BScene& scene, bool& redraw, std::int32_t command) {
  // Cleared first, so the caller gets a defined value on the early returns too.
  redraw = false;
  const std::uint64_t active = scene.GetActiveToolId();
  if (active != 0 && ClassRegistry::IsKindOf(active, NTool::kClassId) &&
      (command == kCmdUcsAuto || command == kCmdUcsFix)) {
    const std::int32_t item = command == kCmdUcsAuto ? kUcsAuto : kUcsFix;
    // The same command again switches the mode off: in mode 1, command 17 writes 0, whereas
    // command 19 writes 2. The two modes therefore replace each other and are never on together.
    WriteUcsMode(scene.UcsMode() == item ? kUcsOff : item);
    // Comes after the write, so that the scene updates from the new mode.
    scene.UpdateUcs();
    redraw = true;
    return true;
  }
  // The list is owned here and freed on every return. An empty selection refuses the command, so
  // even the tool switches need something selected.
  std::unique_ptr<Wraps> list(scene.NewSelWraps(0));
  if (list == nullptr || list->Count() == 0) return false;
  return RunOnFirstNurbs(scene, *list, redraw, command);
}

}  // namespace cinema
