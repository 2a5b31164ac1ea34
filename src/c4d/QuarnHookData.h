#pragma once
// The plug-in's one scene hook: through it the views show the scene's
// overlay layer. Least form: the drawing only.
#include <cstdint>

#include "cinema/SceneHookData.h"

namespace cinema {

class QuarnHookData : public SceneHookData {
 public:
  // Null when the host gives no memory.
  static NodeData* Alloc();

  // The overlay pass (flags exactly 4) of a document whose scene has a tool
  // class draws the active choice into a viewport over the view. True.
  bool Draw(HostNode* node, Document* document, View* view, DrawHelp* help, HostThread* thread,
            std::int32_t passFlags) override;
};

}  // namespace cinema
