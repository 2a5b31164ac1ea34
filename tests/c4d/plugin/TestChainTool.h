#pragma once
// The chain test tool of the scenarios: the test core line tool with typed
// values, writing its chain's state to the host console after each gesture,
// key and typed value. Parameter 1000 + k stands for member k of the chain
// sub-tool, 1100 + j for member j of the tool's "Line" block and 1200 + j
// for member j of the option store (integers, through edit access).
#include <cstdint>
#include <string>

#include "c4d/plugin/TestTools.h"
#include "support/TestLineTool.h"

namespace c4dplug {

class ChainNTool : public TestLineTool {
 public:
  static constexpr std::int32_t kLineParams = 1100;
  static constexpr std::int32_t kStoreParams = 1200;

  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  // "LineNTool: points n [(x, y, z) ...], locked l, LCK enabled|disabled|none,
  // active i, content c, Dist d, Angle a"
  std::string State() const;
};

class ChainToolData : public TypedToolData {
 public:
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  bool MouseInput(cinema::Document* document, cinema::ParamSet& settings, cinema::View* view,
                  cinema::ViewWindow* window, const cinema::ParamSet& input) override;
  bool KeyboardInput(cinema::Document* document, cinema::ParamSet& settings, cinema::View* view,
                     cinema::ViewWindow* window, const cinema::ParamSet& input) override;
  bool SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                     const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override;

  ChainNTool core;

 private:
  // Writes the state line and answers result.
  bool Shown(bool result) const;
};

}  // namespace c4dplug
