#pragma once
// The point test tool of the scenarios: the test core point tool with typed
// values (parameter 1000 + k for member k of the point sub-tool), writing
// the sub-tool's state to the host console after each gesture and typed
// value. Also the plug-in shape both this and the array test tool share.
#include <cstdint>
#include <string>

#include "base/Vec3.h"
#include "c4d/plugin/TestTools.h"
#include "support/TestPointTool.h"

namespace c4dplug {

class PointNTool : public TestPointNTool {
 public:
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  // "PointNTool: phase p, hot point|other|none, point (x, y, z) shown|none,
  // origin (...), x axis (...), ray origin (...)"
  std::string State() const;
};

// A tool plug-in over a core tool with typed values and a state line,
// written after each mouse gesture and each typed value.
template <class Core>
class StateToolData : public TypedToolData {
 public:
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  bool MouseInput(cinema::Document* document, cinema::ParamSet& settings, cinema::View* view,
                  cinema::ViewWindow* window, const cinema::ParamSet& input) override {
    const bool took = TypedToolData::MouseInput(document, settings, view, window, input);
    Say(core.State());
    return took;
  }
  bool SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                     const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override {
    const bool took = TypedToolData::SetDParameter(document, settings, id, value, flags);
    if (took) Say(core.State());
    return took;
  }

  Core core;
};

using PointToolData = StateToolData<PointNTool>;

}  // namespace c4dplug
