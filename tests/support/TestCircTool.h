#pragma once
// The circle creation tool as far as its sub-tool sees it: it drives a
// CircTool (a rig's), gives it the store's "Fix" toggle, sends its circle-mode
// parameter to ApplyParam and draws the preview and the dimensions. No
// commit.
#include <cstdint>

#include "options/CircToolOpt.h"
#include "options/Opt.h"
#include "scene/Viewport.h"
#include "tools/CircTool.h"

// "Mode" written plainly, as a value left in the store.
inline void SetCircMode(CircTool& tool, std::int32_t mode) {
  auto* opt = static_cast<CircToolOpt*>(tool.MemberTagAt(CircTool::kOpt)->GetValue());
  *static_cast<EnumICell*>(opt->MemberTag(CircToolOpt::kMode)->GetValue())->ValuePtr() = mode;
}

class TestCircTool {
 public:
  static constexpr std::int32_t kModeParam = 3001;
  static constexpr int kPreviewColour = 2;

  // Needs the store in its holder.
  explicit TestCircTool(CircTool& tool) : circ(tool) {
    circ.LinkStore();
    if (Tag* fix = OptHolder().Get()->MemberTag(Opt::kFix)) circ.AddFixButton(*fix);
  }
  // Only the circle-mode parameter is known; false for any other.
  bool SetParameter(std::int32_t id, std::int32_t value) {
    if (id != kModeParam) return false;
    circ.ApplyParam(value);
    return true;
  }
  void Draw(Viewport& vpt, bool labels) {
    circ.DrawPreview(vpt, kPreviewColour, true);
    circ.DrawDims(vpt, labels);
  }

  CircTool& circ;
};
