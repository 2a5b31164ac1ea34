#pragma once
// The circle test tool of the scenarios: the test core circle tool over a
// circle sub-tool, writing the sub-tool's state to the host console after
// each gesture and typed value. Parameter 1000 + k stands for member k of
// the sub-tool, 1100 + j for member j of its "Size" block (through the
// entry), 3001 for the circle-mode parameter.
#include <cstdint>
#include <string>

#include "c4d/plugin/TestTools.h"
#include "objects/Choice.h"
#include "support/TestCircTool.h"
#include "tools/CircTool.h"

namespace c4dplug {

class CircNTool : public Choice {
 public:
  static constexpr std::int32_t kSizeParams = 1100;

  CircNTool() : owner(sub) {}

  std::uint64_t ClassId() const override;
  std::uint64_t ParentClassId() const override;
  const char* ClassName() const override { return "CircleNTool"; }
  const char* GetDisplayName() const override { return "CircleNTool"; }

  std::int32_t Activate() override;
  void Deactivate() override { sub.Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &sub; }
  Tool<double>* GetToolForEdit() override { return &sub; }
  // The handles and buttons, then the preview and the dimensions with
  // labels by the store's "ShowRad".
  void Draw(Vpt<double>& vpt, std::int32_t context) override;

  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  // "CircleNTool: phase p, mode m, fix f, hot Hn|other|none, H0 (x, y, z)
  // shown|hidden|none ... H5 ..., origin (...), x axis (...), RadiusA a,
  // RadiusB b"
  std::string State() const;

  CircTool sub;
  TestCircTool owner;
};

class CircToolData : public TypedToolData {
 public:
  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  bool MouseInput(cinema::Document* document, cinema::ParamSet& settings, cinema::View* view,
                  cinema::ViewWindow* window, const cinema::ParamSet& input) override;
  bool SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                     const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override;
  // The circle mode is set only.
  bool Takes(std::int32_t id) override {
    return id == TestCircTool::kModeParam || TypedToolData::Takes(id);
  }

  CircNTool core;
};

}  // namespace c4dplug
