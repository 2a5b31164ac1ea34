#pragma once
// The plug-in's one scene hook: through it every document's views show the
// scene's overlay layer, its keys become the scene's keyboard commands (UCS
// mode switches, tool switches, clipboard operations) and the plug-in
// message with a sub-id reaches the scene or the active tool plug-in.
#include <cstdint>

#include "cinema/SceneHookData.h"

class BScene;

namespace cinema {

class QuarnHookData : public SceneHookData {
 public:
  // Null when the host gives no memory.
  static NodeData* Alloc();

  // Message 1001078 with its sub-id, while the active document's tool is
  // some tool plug-in: 1010 marks the scene for a rebuild, 1013 to 1015 go
  // on to that tool plug-in. True, as the host's default.
  bool Message(HostNode* node, std::int32_t type, void* data) override;
  // The key as a scene keyboard command; true (the views redrawn when the
  // command asks) when the hook took it, else false so that the key reaches
  // the host and the active tool.
  bool KeyboardInput(HostNode* node, Document* document, View* view, ViewWindow* window,
                     const ParamSet& input) override;
  // The overlay pass (flags exactly 4) of a document whose scene has a tool
  // class draws the active choice into a viewport over the view. True.
  bool Draw(HostNode* node, Document* document, View* view, DrawHelp* help, HostThread* thread,
            std::int32_t passFlags) override;
};

// The scene hook's part of key command `command` (-1: none): with a core
// tool as the scene's tool class, A and F toggle the UCS mode; otherwise,
// at the first live plain NURBS object among the selected objects, the
// tool switches and, outside the object mode, the clipboard operations.
// True when the command was taken. redraw is cleared first and set by the
// UCS toggles and the clipboard commands (also when these answer false).
bool MapKeyCommand(BScene& scene, bool& redraw, std::int32_t command);

}  // namespace cinema
