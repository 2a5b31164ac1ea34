#pragma once
// A test core tool standing in for the arc creation tool, doing with its arc
// sub-tool what that tool does and nothing more: the sub-tool is its member
// and its choice's tool, linked with the store's arc blocks; when a store
// exists the sub-tool's "Fix" gets the store's "Fix" and its toggle. It
// draws the dimensions (radius and angle labels from "ShowDim" and
// "ShowAng") and the preview (colour 2, styled), and offers the focus's
// recognised shape on activation. There is no commit. Sub is ArcTool or a
// kind of it.
#include <cstdint>
#include <utility>

#include "cell/TagInt.h"
#include "objects/Choice.h"
#include "options/ArcToolOpt.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "scene/Viewport.h"
#include "support/ToolStandIns.h"
#include "tools/ArcTool.h"

// "Mode" written plainly, as a value left in the store.
inline void SetArcMode(ArcTool& tool, std::int32_t mode) {
  auto* opt = static_cast<ArcToolOpt*>(tool.MemberTagAt(ArcTool::kOpt)->GetValue());
  *static_cast<EnumICell*>(opt->MemberTag(ArcToolOpt::kMode)->GetValue())->ValuePtr() = mode;
}

template <class Sub = ArcTool>
class TestArcNToolOf : public Choice {
 public:
  static constexpr int kPreviewColour = 2;

  template <class... Args>
  explicit TestArcNToolOf(Args&&... args) : sub(std::forward<Args>(args)...) {
    sub.LinkStore();
    if (Opt* store = OptHolder().Get()) sub.AddFixButton(*store->MemberTag(Opt::kFix));
  }

  std::uint64_t ClassId() const override { return standins::kArcNTool; }
  std::uint64_t ParentClassId() const override { return standins::kCreateNTool; }
  const char* ClassName() const override { return "ArcNTool"; }
  const char* GetDisplayName() const override { return "ArcNTool"; }

  // The focus's recognised shape goes to the sub-tool; 1 when it took it.
  std::int32_t Activate() override {
    auto* scene = dynamic_cast<BScene*>(GetScene());
    return scene != nullptr && sub.Activate(scene->focus.activePattern) ? 1 : 0;
  }
  void Deactivate() override { sub.Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &sub; }
  Tool<double>* GetToolForEdit() override { return &sub; }

  // The handles and buttons, then the dimensions and the preview.
  void Draw(Vpt<double>& vpt, std::int32_t context) override {
    Choice::Draw(vpt, context);
    if (auto* view = dynamic_cast<Viewport*>(&vpt)) DrawArc(*view);
  }
  void DrawArc(Viewport& view) {
    sub.DrawDims(view, Shown(ArcToolOpt::kShowDim), Shown(ArcToolOpt::kShowAng));
    sub.DrawPreview(view, kPreviewColour, true);
  }
  // A display switch of the sub-tool's "Opt", which the store's "Arc" sets.
  bool Shown(std::int32_t member) const {
    const auto* opt = static_cast<const ArcToolOpt*>(sub.MemberTagAt(ArcTool::kOpt)->GetValue());
    return GetTagInt(*opt->MemberTag(member)) != 0;
  }

  Sub& SubTool() { return sub; }

  Sub sub;
};

using TestArcNTool = TestArcNToolOf<>;
