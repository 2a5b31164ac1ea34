#pragma once
// A scene hook: one node per document, made with the document.
#include <cstdint>

#include "cinema/NodeData.h"

namespace cinema {

class SceneHookData : public NodeData {
 public:
  virtual bool KeyboardInput(HostNode* node, Document* document, View* view, ViewWindow* window,
                             const ParamSet& input);
  virtual bool Draw(HostNode* node, Document* document, View* view, DrawHelp* help,
                    HostThread* thread, std::int32_t passFlags);
};

}  // namespace cinema
