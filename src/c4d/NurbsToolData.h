#pragma once
// The host tool plug-in over one core tool: every host call on the tool
// becomes calls of that tool and of the scene of the tool's document. Each
// tool plug-in derives from it and holds its core tool as its only member.
// Least form: tool start and end, presses with the host's drag loop, hover
// and keys; no undo steps, descriptions or messages yet.
#include <cstdint>

#include "cinema/ToolData.h"

class Choice;

namespace cinema {

class C4dScene;

class NurbsToolData : public ToolData {
 public:
  // Binds the core tool to the document's scene (unless it has a live one),
  // rebuilds the command bar for its class and, for selection, edit and drag
  // tools, makes it the active choice at once. True.
  bool InitTool(Document* document, ParamSet& settings, HostThread* thread) override;
  // Releases and clears the active choice while the scene has a tool class,
  // then drops the core tool's scene link.
  void FreeTool(Document* document, ParamSet& settings) override;
  // Left and right presses (any other channel: false). Until the core tool
  // is the active choice a press goes to the scene first: a press the
  // command bar takes runs its own drag loop; otherwise the tool becomes
  // the active choice, and unless its activation took the press, the press,
  // the drag steps and the release reach it. True for every handled press.
  bool MouseInput(Document* document, ParamSet& settings, View* view, ViewWindow* window,
                  const ParamSet& input) override;
  // A key with its qualifier bits as a key command of the core tool; true
  // (the document told and the views redrawn) when the tool took it, false
  // for a key without a command or one the tool refused.
  bool KeyboardInput(Document* document, ParamSet& settings, View* view, ViewWindow* window,
                     const ParamSet& input) override;
  // A move with the keyboard's Control (2) or else Shift (1); the cursor
  // leaving the view does nothing. True.
  bool GetCursorInfo(Document* document, ParamSet& settings, View* view, double x, double y,
                     ParamSet& cursorInfo) override;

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

}  // namespace cinema
