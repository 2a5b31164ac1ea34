#pragma once
// The arc test tool of the scenarios: the test core arc tool over an arc
// sub-tool that writes its state to the host console after each gesture and
// after adopting a recognised arc. Typed values come as tool parameters:
// 1000 + k writes member k of the sub-tool, 1100 + j member j of its "Size"
// block, 1200 + j member j of its "Opt" block (shared with the store's
// "Arc"), each through edit access and followed by the refresh the host
// loop runs and a state line.
#include <cstdint>
#include <string>

#include "c4d/NurbsToolData.h"
#include "support/TestArcTool.h"
#include "tools/ArcTool.h"

namespace c4dplug {

class ShownArcTool : public ArcTool {
 public:
  static constexpr std::int32_t kMemberParams = 1000;
  static constexpr std::int32_t kSizeParams = 1100;
  static constexpr std::int32_t kOptParams = 1200;
  static constexpr std::int32_t kParamSpan = 100;

  explicit ShownArcTool(const char* owner) : owner(owner) {}

  std::int32_t OnRelease(Event<double>& event, Scene<double>& scene) override;
  bool Activate(const SSlave<BasePattern<double>>& pattern) override;

  // "<owner>: phase p, mode m, fix f, hot Hn|none, H0 (x, y, z)
  // shown|hidden ... H7 ..., corner (...), origin (...), x axis (...),
  // Radius r, Angle a"
  std::string State() const;
  // A typed value by parameter id; false for an id it does not map.
  bool Type(std::int32_t id, double value);

  const char* owner;
};

class TestArcToolData : public cinema::NurbsToolData {
 public:
  explicit TestArcToolData(const char* owner) : core(owner) {}
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  bool SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                     const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override;

  TestArcNToolOf<ShownArcTool> core;
};

}  // namespace c4dplug
