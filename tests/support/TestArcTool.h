#pragma once
// The arc creation tool as far as its sub-tool sees it: it drives an
// ArcTool (a rig's), gives it the store's "Fix" toggle and draws the
// dimensions with the option block's "ShowDim" and "ShowAng" and the styled
// preview. No commit.
#include <cstdint>

#include "cell/TagInt.h"
#include "options/ArcToolOpt.h"
#include "options/Opt.h"
#include "scene/Viewport.h"
#include "tools/ArcTool.h"

// "Mode" written plainly, as a value left in the store.
inline void SetArcMode(ArcTool& tool, std::int32_t mode) {
  auto* opt = static_cast<ArcToolOpt*>(tool.MemberTagAt(ArcTool::kOpt)->GetValue());
  *static_cast<EnumICell*>(opt->MemberTag(ArcToolOpt::kMode)->GetValue())->ValuePtr() = mode;
}

class TestArcTool {
 public:
  static constexpr int kPreviewColour = 2;

  // Needs the store in its holder.
  explicit TestArcTool(ArcTool& tool) : arc(tool) {
    arc.LinkStore();
    if (Tag* fix = OptHolder().Get()->MemberTag(Opt::kFix)) arc.AddFixButton(*fix);
  }
  void Draw(Viewport& vpt) {
    const auto* opt = static_cast<const ArcToolOpt*>(arc.MemberTagAt(ArcTool::kOpt)->GetValue());
    arc.DrawDims(vpt, GetTagInt(*opt->MemberTag(ArcToolOpt::kShowDim)) != 0,
                 GetTagInt(*opt->MemberTag(ArcToolOpt::kShowAng)) != 0);
    arc.DrawPreview(vpt, kPreviewColour, true);
  }

  ArcTool& arc;
};
