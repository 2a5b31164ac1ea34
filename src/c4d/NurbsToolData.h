#pragma once
// The host tool plug-in over one core tool: every host call on the tool
// becomes calls of that tool and of the scene of the tool's document, each
// change bracketed by the scene's undo steps (a step opens only when none is
// open; any closing call closes it). Each tool plug-in derives from it and
// holds its core tool as its only member.
#include <cstdint>

#include "cinema/ToolData.h"

class Choice;

namespace cinema {

class C4dScene;

class NurbsToolData : public ToolData {
 public:
  // Turns snapping on where the host has it off, binds the core tool to the
  // document's scene (unless it has a live one), rebuilds the command bar
  // for its class, re-links its mirrored members, opens an undo step and,
  // for selection, edit and drag tools, makes it the active choice at once.
  // True.
  bool InitTool(Document* document, ParamSet& settings, HostThread* thread) override;
  // Releases and clears the active choice while the scene has a tool class,
  // drops the core tool's scene link and its mirrored members' sources, and
  // closes the open undo step.
  void FreeTool(Document* document, ParamSet& settings) override;
  // Left and right presses (any other channel: false). A right press first
  // releases a creation tool's live choice or switches to the point
  // selection tool. Until the core tool is the active choice a press goes
  // to the scene first: a press the command bar takes runs its own drag
  // loop; otherwise the tool becomes the active choice, and unless its
  // activation took the press, the press, the drag steps and the release
  // reach it. True for every handled press.
  bool MouseInput(Document* document, ParamSet& settings, View* view, ViewWindow* window,
                  const ParamSet& input) override;
  // A key with its qualifier bits as a key command of the core tool; true
  // (the document told, the views redrawn, the step closed) when the tool
  // took it, false for a key without a command or one the tool refused.
  bool KeyboardInput(Document* document, ParamSet& settings, View* view, ViewWindow* window,
                     const ParamSet& input) override;
  // A move with the keyboard's Control (2) or else Shift (1); the cursor
  // leaving the view does nothing. True.
  bool GetCursorInfo(Document* document, ParamSet& settings, View* view, double x, double y,
                     ParamSet& cursorInfo) override;
  // Bit 30 alone, for every document.
  std::int32_t GetState(Document* document) override;
  // The core tool's elements; the loaded flag is set, the answer false.
  bool GetDDescription(Document* document, ParamSet& settings, Description* description,
                       std::int32_t& flags) override;
  bool GetDParameter(Document* document, ParamSet& settings, const ElemId& id, ParamValue& value,
                     std::int32_t& flags) override;
  // A handled change refreshes the tool and the store's change marks; the
  // undo step it opens stays open until the end of the user interaction.
  bool SetDParameter(Document* document, ParamSet& settings, const ElemId& id,
                     const ParamValue& value, std::int32_t& flags) override;
  bool GetDEnabling(Document* document, ParamSet& settings, const ElemId& id,
                    const ParamValue& value, std::int32_t flags,
                    const ParamSet* itemDescription) override;
  // Tool release and switch requests, description buttons, the end of a
  // user interaction and the tool flag record.
  bool Message(Document* document, ParamSet& settings, std::int32_t type, void* data) override;

  // The embedded core tool: for queries, and wherever it is changed or acts.
  virtual const Choice& ToolForRead() const = 0;
  virtual Choice& ToolForEdit() = 0;

 private:
  // The host's drag loop from (x, y) with the button code: each step with a
  // movement is dispatched as a drag on channel and followed by
  // afterStep; then the release on releaseChannel at the last position.
  void DragLoop(C4dScene& scene, View* view, ViewWindow* window, std::int32_t qualifier,
                std::int32_t button, std::int32_t channel, std::int32_t releaseChannel, double x,
                double y, bool clearAfterStep);
};

// The shared answer to a right press and to the release messages: a
// creation tool releases a live active choice (true); otherwise, while the
// scene has a tool class, the fallback tool rebuilds its own bar (false) or
// the host switches to the fallback tool (true).
bool ReleaseOrSwitchTool(C4dScene& scene, Choice& tool, std::uint64_t fallbackClassId);

}  // namespace cinema
