/*
 * Turns the host's tool calls into events, parameter access and commands on one core tool and on
 * the scene of the document. InitTool binds the two and opens an undo step, and FreeTool unbinds
 * them again. In between, mouse input travels through Dispatch as a press, drags and a release,
 * and the scene's focus decides whether the core tool must first become the active choice. The
 * handlers share the scene's undoOpen flag through OpenStep and CloseStep, so a step may be opened
 * by one host call and closed by another.
 */
#include "c4d/NurbsToolData.h"

#include "c4d/C4dControls.h"
#include "c4d/C4dScene.h"
#include "c4d/DispatchSceneEvent.h"
#include "c4d/HostCompat.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"
#include "cell/Tag.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/MessageRecords.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "maxon/Console.h"
#include "maxon/HString.h"
#include "objects/Choice.h"
#include "objects/ToolIds.h"
#include "options/Opt.h"
#include "scene/MapKeyToCommand.h"
#include "system/SysIO.h"
#include "tools/ModifyNTool.h"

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

// Host messages to a tool.
constexpr std::int32_t kMsgInteractionEnd = 31;
constexpr std::int32_t kMsgReleaseFirst = 1013;
constexpr std::int32_t kMsgReleaseLast = 1015;
constexpr std::int32_t kMsgToolClear = 200000091;
// The host command that switches snapping on, and GetState's answer.
constexpr std::int32_t kCmdSnapping = 1027593;
constexpr std::int32_t kToolState = 0x40000000;

constexpr const char* kMouseDown = "NurbsToolData mouse down";
constexpr const char* kMouseUp = "NurbsToolData mouse up";
constexpr const char* kKeyboard = "NurbsToolData KeyboardInput()";
constexpr const char* kButton = "NurbsToolData button callback";
constexpr const char* kInteractionEnd =
    "NurbsToolData::Message() - MSG_DESCRIPTION_USERINTERACTION_END";

// The event kind goes out by address, and the address is that of this call's own copy, so it is
// valid only until the return. MouseInput reads the answer of its first press to learn whether the
// command bar took it; the other callers drop it.
std::uint32_t Dispatch(C4dScene& scene, View* view, std::int32_t qualifier, std::int32_t channel,
                       std::int32_t kind, double x, double y) {
  return DispatchSceneEvent(scene, view, qualifier, channel, &kind, x, y);
}

void Redraw() {
  DrawViews(kRedrawDefault);
}

// Gives 0 both for a missing document and for a failed read. Two failed reads therefore compare as
// equal in MouseInput, which then runs the drag.
std::int32_t ActiveToolOf(Document* document) {
  ParamValue value;
  if (document == nullptr || !document->GetParameter(ElemId(kDocActiveTool), value)) return 0;
  return value.GetInt32();
}

// Joins a step that is already open instead of nesting a second one; the label and detail of the
// later call are then dropped.
void OpenStep(C4dScene& scene, const char* label, const char* detail) {
  if (!scene.undoOpen) scene.UndoBegin(label, detail);
}

// Does nothing without an open step, so a handler can call it without knowing whether something
// else closed the step in the meantime.
void CloseStep(C4dScene& scene, const char* label, const char* detail) {
  if (scene.undoOpen) scene.UndoEnd(label, detail);
}

// The class name of the scene's tool class; empty for none or an
// unregistered one.
const char* ActiveToolName(C4dScene& scene) {
  const std::uint64_t id = scene.GetActiveToolId();
  const char* name = id != 0 ? ClassRegistry::GetName(id) : nullptr;
  return name != nullptr ? name : "";
}

// The mirrored option members of the core tool: its plain tags.
template <class F>
void ForEachPlainTag(Choice& tool, F&& f) {
  // The id is compared for equality, not with IsKindOf, so only members that are exactly a Tag are
  // visited. The same test is what makes the static_cast valid.
  for (std::int32_t i = 0; i < tool.GetMemberCount(); ++i) {
    BTag* member = tool.GetMember(i);
    if (member != nullptr && member->ClassId() == Tag::kClassId) f(static_cast<Tag&>(*member));
  }
}

// The host is told of the change and refreshes its attribute manager.
void TellHost() {
  EventAdd(0);
  SendCoreMessage(kCoreMsgRefreshAttributes, ParamSet(kContainerRefreshAttributes));
  NotifyChangeEnd();
}

// Reads the bit as it stands in flags, so a parameter call that the tool does not answer returns
// what was decided before it.
bool HandledFlag(std::int32_t flags) {
  return (flags & kParamFlagHandled) != 0;
}

}  // namespace

bool NurbsToolData::InitTool(Document* document, ParamSet&, HostThread*) {
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return true;
  if (!IsSnappingEnabled(document)) CallCommand(kCmdSnapping, 0);
  Choice& tool = ToolForEdit();
  if (tool.GetScene() == nullptr) tool.AttachScene(SceneLink(*scene->GetMaster()));
  const std::uint64_t id = ToolForRead().ClassId();
  // The old choice is released and cleared before the bar is built for the new class, so the focus
  // no longer holds the previous tool when the scene refreshes.
  scene->focus.ReleaseChoice();
  scene->focus.ClearChoice();
  scene->focus.BuildCommandBar(id);
  scene->Refresh();
  ForEachPlainTag(tool, [](Tag& t) { Tag::AttachSources(t); });
  // The step is still open on return. The next closing call ends it, for instance the one in
  // FreeTool.
  OpenStep(*scene, ToolForRead().ClassName(), "NurbsToolData InitTool");
  // Tools of other kinds wait for their first press: MouseInput makes them the active choice then.
  if (ClassRegistry::IsKindOf(id, kSelNToolId) || ClassRegistry::IsKindOf(id, kEditNToolId) ||
      ClassRegistry::IsKindOf(id, kDragNToolId)) {
    scene->Refresh();
    scene->focus.SetChoice(&tool);
  }
  return true;
}

void NurbsToolData::FreeTool(Document* document, ParamSet&) {
  C4dScene* scene = GetScene(document);
  // Only the focus and the undo step need a scene. The tool itself is unbound below even when the
  // document has none.
  if (scene != nullptr && scene->GetActiveToolId() != 0) {
    scene->focus.ReleaseChoice();
    scene->focus.ClearChoice();
  }
  Choice& tool = ToolForEdit();
  // With the link dropped, the null tests on GetScene in InitTool and GetDDescription attach the
  // tool anew.
  tool.AttachScene(SceneLink());
  ForEachPlainTag(tool, [](Tag& t) { Tag::DetachSources(t); });
  if (scene != nullptr) CloseStep(*scene, ToolForRead().ClassName(), "NurbsToolData FreeTool");
}

// The caller has already dispatched the press. x and y are local copies that add up the host's
// relative movements: from (100, 50), the steps (3, 0), (0, 0) and (-1, 2) give drags at (103, 50)
// and (102, 52), and the release comes at (102, 52).
void NurbsToolData::DragLoop(C4dScene& scene, View* view, ViewWindow* window,
                             std::int32_t qualifier, std::int32_t button, std::int32_t channel,
                             std::int32_t releaseChannel, double x, double y, bool clearAfterStep) {
  if (window != nullptr) {
    StartMouseDrag(window, button, x, y, kDragFlagsDefault);
    double dx = 0.0;
    double dy = 0.0;
    // Every answer but kDragContinue ends the loop, and the release below is dispatched whichever
    // it was.
    while (MouseDragStep(window, &dx, &dy) == kDragContinue) {
      x += dx;
      y += dy;
      // A step without movement would repeat the last position, so it costs neither a dispatch nor
      // a redraw.
      if (dx == 0.0 && dy == 0.0) continue;
      Dispatch(scene, view, qualifier, channel, kDrag, x, y);
      // Sub-tools refresh only here: without it a drag shows the press's state.
      if (clearAfterStep) scene.focus.ClearChangedRec();
      Redraw();
    }
    EndMouseDrag(window);
  }
  // Stands outside the window test, so that a press without a window still gets its release.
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
  // Tested before OpenStep, so a refused call leaves no undo step behind.
  if (scene == nullptr || (channel != kChannelLeft && channel != kChannelRight)) return false;
  Choice& tool = ToolForEdit();
  // When this answers true the right press is used up: no step is opened and nothing is
  // dispatched. When it answers false, as with the point selection tool itself, the press goes on
  // below like a left one, but on the right channel.
  if (channel == kChannelRight && ReleaseOrSwitchTool(*scene, tool, kPntSelNToolId)) {
    TellHost();
    return true;
  }
  OpenStep(*scene, kMouseDown, nullptr);
  // A transform tool whose snapshots a change it did not make (undo, redo)
  // left stale is set up anew, so the gesture starts from the document.
  const auto* transform = ClassRegistry::IsKindOf(tool.ClassId(), kModifyNToolId)
                              ? dynamic_cast<const ModifyNTool*>(&tool)
                              : nullptr;
  // Matters only while the tool is already the active choice; otherwise the SetChoice further down
  // activates it anyway.
  if (scene->focus.GetActiveChoice() == &tool && transform != nullptr &&
      transform->SnapshotsStale()) {
    // The order counts: the choice is let go, the scene refreshed, and only then is the tool set
    // again, so that it starts from the refreshed scene.
    scene->focus.ReleaseChoice();
    scene->Refresh();
    scene->focus.SetChoice(&tool);
  }
  if (scene->focus.GetActiveChoice() != &tool) {
    // This press goes out while the tool is not yet the active choice. With an answer outside 1 to
    // 4 the tool is activated, and the same press is dispatched a second time below so that the
    // tool receives it.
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
    // An answer of 1 means that the activation itself used the press, so neither the second press
    // nor a drag follows.
    if (scene->focus.SetChoice(&tool) == 1) {
      Redraw();
      return true;
    }
  }
  // Read before the press, because the press itself may change the host's active tool; the
  // comparison afterwards detects that.
  const std::int32_t before = ActiveToolOf(document);
  Dispatch(*scene, view, qualifier, channel, kPress, x, y);
  // A press that switched the host tool has no drag of this tool to run.
  if (ActiveToolOf(document) == before) {
    scene->focus.ClearChangedRec();
    Redraw();
    DragLoop(*scene, view, window, qualifier,
             channel == kChannelLeft ? kDragButtonLeft : kDragButtonRight, channel, channel, x, y,
             true);
    // The drag tool starts each drag afresh.
    if (ToolForRead().ClassId() == kDragNToolId) {
      scene->focus.ReleaseChoice();
      scene->Refresh();
      scene->focus.SetChoice(&tool);
    }
    CloseStep(*scene, kMouseUp, nullptr);
  }
  // Reached with or without a drag, so the host's attribute manager is also refreshed after a
  // press that switched the tool.
  TellHost();
  return true;
}

bool NurbsToolData::KeyboardInput(Document* document, ParamSet&, View*, ViewWindow*,
                                  const ParamSet& input) {
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return false;
  const std::int32_t command =
      MapKeyToCommand(scene, input.GetInt32(kInputChannel), input.GetInt32(kInputQualifier));
  // A key without a command leaves before OpenStep, so it opens no undo step.
  if (command == -1) return false;
  OpenStep(*scene, kKeyboard, nullptr);
  // A refused key leaves the step to the scene's next closing call.
  if (ToolForEdit().KeyCommand(command) == 0) return false;
  EventAdd(0);
  NotifyChangeEnd();
  Redraw();
  CloseStep(*scene, kKeyboard, nullptr);
  return true;
}

bool NurbsToolData::GetCursorInfo(Document* document, ParamSet&, View* view, double x, double y,
                                  ParamSet& cursorInfo) {
  if (cursorInfo.GetId() == kCursorLeftView) return true;
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return true;
  // This call brings no input container, so the modifiers are read from the keyboard. They are not
  // combined: Control and Shift together give 2, not 3.
  const std::int32_t qualifier = SysIO::IsModifierDown(kControlKey) ? 2
                                 : SysIO::IsModifierDown(kShiftKey) ? 1
                                                                    : 0;
  Dispatch(*scene, view, qualifier, 0, kMove, x, y);
  Redraw();
  return true;
}

std::int32_t NurbsToolData::GetState(Document*) {
  return kToolState;
}

bool NurbsToolData::GetDDescription(Document* document, ParamSet&, Description* description,
                                    std::int32_t& flags) {
  if (description == nullptr) return false;
  // Covers a description requested while the tool has no scene, such as before InitTool or after
  // FreeTool.
  if (ToolForRead().GetScene() == nullptr) {
    if (C4dScene* scene = GetScene(document))
      ToolForEdit().AttachScene(SceneLink(*scene->GetMaster()));
  }
  C4dControls controls = C4dControls::Describing(description);
  // The description is built from a tool that is only read.
  const_cast<Choice&>(ToolForRead()).AddDescription(controls);
  flags |= kParamFlagHandled;
  return false;
}

bool NurbsToolData::GetDParameter(Document* document, ParamSet&, const ElemId& id,
                                  ParamValue& value, std::int32_t& flags) {
  if (document == nullptr) return HandledFlag(flags);
  C4dControls controls = C4dControls::Answering(value);
  // Only the first level of the id selects the tool's element. If the tool does not know it, the
  // incoming handled bit decides the answer.
  if (const_cast<Choice&>(ToolForRead()).GetParameter(controls, id.First())) {
    flags |= kParamFlagHandled;
    return true;
  }
  return HandledFlag(flags);
}

bool NurbsToolData::SetDParameter(Document* document, ParamSet&, const ElemId& id,
                                  const ParamValue& value, std::int32_t& flags) {
  if (document == nullptr) return HandledFlag(flags);
  // Opened before the tool changes, so that the step covers the change. Further calls find it open
  // and join it, which lets one undo take back a whole run of changes.
  if (C4dScene* scene = GetScene(document))
    OpenStep(*scene, ActiveToolName(*scene), "NurbsToolData::SetDParameter()");
  C4dControls controls = C4dControls::Reading(value);
  Choice& tool = ToolForEdit();
  if (tool.SetParameter(controls, id.First())) {
    tool.ClearChangedRec();
    if (Opt* store = OptHolder().Get()) store->ClearChangedRec();
    Redraw();
  }
  return HandledFlag(flags);
}

bool NurbsToolData::GetDEnabling(Document* document, ParamSet&, const ElemId& id,
                                 const ParamValue&, std::int32_t, const ParamSet*) {
  // Without a document the element counts as enabled.
  if (document == nullptr) return true;
  return ToolForRead().GetEnabling(id.First());
}

// The scene may be null here, so each branch tests it before use, while work on the tool alone
// goes on without it. Only a button command that the tool took answers true; the other messages
// answer false even when they were acted on.
bool NurbsToolData::Message(Document* document, ParamSet&, std::int32_t type, void* data) {
  C4dScene* scene = GetScene(document);
  Choice& tool = ToolForEdit();
  if (type >= kMsgReleaseFirst && type <= kMsgReleaseLast) {
    if (scene != nullptr) ReleaseOrSwitchTool(*scene, tool, kPntSelNToolId);
    tool.ClearChangedRec();
  } else if (type == kMsgToolRefresh) {
    // A tool that needs rebuilding is left alone unless it is the active choice. Then the shared
    // release rule applies: a creation tool lets go of its choice, another tool gives way to point
    // selection.
    if (scene != nullptr && ToolForRead().NeedsRebuild() &&
        scene->focus.GetActiveChoice() == &tool) {
      ReleaseOrSwitchTool(*scene, tool, kPntSelNToolId);
    }
  } else if (type == kMsgToolClear) {
    tool.ClearChangedRec();
  } else if (type == kMsgToolFlags) {
    if (auto* record = static_cast<ToolFlagRecord*>(data)) {
      record->toolHandles = 1;
      record->hostDefault = 0;
    }
  } else if (type == kMsgDescriptionCommand) {
    const auto* command = static_cast<const DescriptionCommand*>(data);
    if (command == nullptr) return false;
    // The step opens before the button runs, so that what the button
    // records (a clipboard write closes the step itself) lands in it and
    // one undo takes the press back; a refused button leaves no step.
    const bool opened = scene != nullptr && !scene->undoOpen;
    if (opened) scene->UndoBegin(kButton, nullptr);
    if (!tool.ButtonCommand(command->id.First())) {
      // Only a step opened by this call is cancelled. One that was open before may hold earlier
      // changes and must survive a refused button.
      if (opened) scene->UndoCancel();
      return false;
    }
    tool.ClearChangedRec();
    // CloseStep tests undoOpen again, which is needed because the button may already have closed
    // the step itself.
    if (scene != nullptr) CloseStep(*scene, kButton, nullptr);
    return true;
  } else if (type == kMsgInteractionEnd) {
    maxon::ConsoleOutput(maxon::HString(kInteractionEnd), 14 | 1, "C4D/_ToolData/NurbsToolData",
                         0);
    // Ends the step that SetDParameter left open across the interaction.
    if (scene != nullptr) CloseStep(*scene, ActiveToolName(*scene), kInteractionEnd);
  }
  return false;
}

bool ReleaseOrSwitchTool(C4dScene& scene, Choice& tool, std::uint64_t fallbackClassId) {
  // A creation tool with no active choice falls through and is treated like any other. One right
  // press thus drops the live choice, and a further one, with no choice active, switches to the
  // fallback tool.
  if (ClassRegistry::IsKindOf(tool.ClassId(), kCreateNToolId) &&
      scene.focus.GetActiveChoice() != nullptr) {
    scene.focus.ReleaseChoice();
    return true;
  }
  if (scene.GetActiveToolId() == 0) return false;
  // The ids must be equal, so a tool of a class derived from the fallback is still switched. The
  // false answer here lets MouseInput carry on with the press.
  if (tool.ClassId() == fallbackClassId) {
    scene.ResetCommandBar(&tool);
    return false;
  }
  scene.SetActiveTool(fallbackClassId);
  return true;
}

}  // namespace cinema
