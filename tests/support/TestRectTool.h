#pragma once
// A test core tool standing in for the rectangle creation tool, doing with
// its rectangle sub-tool what that tool does and nothing more: the sub-tool
// is its member and its choice's tool; when a store exists, the sub-tool's
// "Fix" gets the store's "Fix" and its toggle, its "Mode" is linked with the
// store's "Rect" "Mode" and its "Size" points at "RectSize"; "OrientHV"
// points at "Rect"'s own, as the creation tool's reset step links it. It
// draws the preview (colour 2, screen dashes) and the dimensions (labels
// from "ShowDim"), and offers the focus's recognised shape on activation.
// There is no commit. Sub is RectTool or a kind of it.
#include <cstdint>

#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Choice.h"
#include "options/Opt.h"
#include "options/RectToolOpt.h"
#include "scene/BScene.h"
#include "scene/Viewport.h"
#include "support/ToolStandIns.h"
#include "tools/ExTag.h"
#include "tools/RectTool.h"

template <class Sub = RectTool>
class TestRectNToolOf : public Choice {
 public:
  static constexpr int kPreviewColour = 2;

  template <class... Args>
  explicit TestRectNToolOf(Args&&... args) : sub(std::forward<Args>(args)...) {
    Opt* store = OptHolder().Get();
    if (store == nullptr) return;
    sub.AddFixButton(*store->MemberTag(Opt::kFix));
    Tag* rect = store->MemberTag(Opt::kRect);
    auto* opt = static_cast<RectToolOpt*>(rect->GetValue());
    Tag::Link(*sub.MemberTagAt(RectTool::kMode), *opt->MemberTag(RectToolOpt::kMode));
    static_cast<ExTag*>(sub.GetMember(RectTool::kSize))
        ->LinkTarget(*store->MemberTag(Opt::kRectSize));
    static_cast<ExTag*>(sub.GetMember(CsTool::kOrientHV))
        ->LinkTarget(*opt->MemberTag(RectToolOpt::kOrientHV));
  }

  std::uint64_t ClassId() const override { return standins::kRectNTool; }
  std::uint64_t ParentClassId() const override { return standins::kCreateNTool; }
  const char* ClassName() const override { return "RectNTool"; }
  const char* GetDisplayName() const override { return "RectNTool"; }

  // The focus's recognised shape goes to the sub-tool; 1 when it took it,
  // which ends the press.
  std::int32_t Activate() override {
    auto* scene = dynamic_cast<BScene*>(GetScene());
    return scene != nullptr && sub.Activate(scene->focus.activePattern) ? 1 : 0;
  }
  void Deactivate() override { sub.Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &sub; }
  Tool<double>* GetToolForEdit() override { return &sub; }

  // The handles and buttons, then the preview and the dimensions.
  void Draw(Vpt<double>& vpt, std::int32_t context) override {
    Choice::Draw(vpt, context);
    auto* view = dynamic_cast<Viewport*>(&vpt);
    if (view == nullptr) return;
    sub.DrawPreview(*view, kPreviewColour, true);
    sub.DrawDims(*view, ShowDim());
  }

  // "ShowDim" of the store's "Rect"; off without a store.
  static bool ShowDim() {
    const Opt* store = OptHolder().Get();
    if (store == nullptr) return false;
    const auto* opt = static_cast<const RectToolOpt*>(store->MemberTag(Opt::kRect)->GetValue());
    return GetTagInt(*opt->MemberTag(RectToolOpt::kShowDim)) != 0;
  }

  Sub& SubTool() { return sub; }

  Sub sub;
};

using TestRectNTool = TestRectNToolOf<>;
