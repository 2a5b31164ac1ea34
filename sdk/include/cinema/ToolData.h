#pragma once
// A tool plug-in. One object serves every document; each document keeps its
// own settings set for the tool.
#include <cstdint>

#include "cinema/BaseData.h"
#include "cinema/HostTypes.h"

namespace cinema {

class ToolData : public BaseData {
 public:
  virtual bool InitTool(Document* document, ParamSet& settings, HostThread* thread);
  virtual void FreeTool(Document* document, ParamSet& settings);
  virtual bool MouseInput(Document* document, ParamSet& settings, View* view, ViewWindow* window,
                          const ParamSet& input);
  virtual bool KeyboardInput(Document* document, ParamSet& settings, View* view, ViewWindow* window,
                             const ParamSet& input);
  virtual bool GetCursorInfo(Document* document, ParamSet& settings, View* view, double x, double y,
                             ParamSet& cursorInfo);
  virtual std::int32_t GetState(Document* document);
  virtual bool GetDDescription(Document* document, ParamSet& settings, Description* description,
                               std::int32_t& flags);
  // Both answer true exactly when flags already carry kParamFlagHandled; the
  // host falls back to the settings set otherwise.
  virtual bool GetDParameter(Document* document, ParamSet& settings, const ElemId& id,
                             ParamValue& value, std::int32_t& flags);
  virtual bool SetDParameter(Document* document, ParamSet& settings, const ElemId& id,
                             const ParamValue& value, std::int32_t& flags);
  virtual bool GetDEnabling(Document* document, ParamSet& settings, const ElemId& id,
                            const ParamValue& value, std::int32_t flags,
                            const ParamSet* itemDescription);
  virtual bool Message(Document* document, ParamSet& settings, std::int32_t type, void* data);
};

}  // namespace cinema
