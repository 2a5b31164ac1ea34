#pragma once
// Test core tools in place of the move and scale transform tools, doing
// with their vector sub-tool what those tools do and nothing more: the
// sub-tool is their member ("MoveTool", or "ScaleTool" with "Mode" set to 3
// right after its members, then the options hook) and their choice's tool;
// they draw its guides with the labels of the store's "MoveShowDist" or
// "ScaleShowDist". Typed values reach the sub-tool's members. There is no
// transform. Sub is VectorTool or a kind of it.
#include <cstdint>
#include <utility>

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Choice.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/Viewport.h"
#include "support/ToolStandIns.h"
#include "support/TypedValues.h"
#include "tools/VectorTool.h"

template <bool Scaling, class Sub = VectorTool>
class TestVectorNToolOf : public Choice {
 public:
  static constexpr const char* kName = Scaling ? standins::kTestScaleToolName : "MoveNTool";

  template <class... Args>
  explicit TestVectorNToolOf(Args&&... args) {
    AddMember(toolTag, Scaling ? "ScaleTool" : "MoveTool", new Sub(std::forward<Args>(args)...));
    if constexpr (Scaling) {
      static_cast<EnumICell*>(Vector().MemberTagAt(VectorTool::kMode)->EditValue())
          ->Set(VectorTool::kScaleVector);
      Vector().OptionsChanged();
    }
  }

  std::uint64_t ClassId() const override {
    return Scaling ? standins::kTestScaleTool : standins::kMoveNTool;
  }
  std::uint64_t ParentClassId() const override { return standins::kModifyNTool; }
  const char* ClassName() const override { return kName; }
  const char* GetDisplayName() const override { return kName; }

  // The first press places the base: the activation takes none.
  std::int32_t Activate() override { return 0; }
  void Deactivate() override { Vector().Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &Vector(); }
  Tool<double>* GetToolForEdit() override { return &Vector(); }
  void Draw(Vpt<double>& vpt, std::int32_t context) override {
    Choice::Draw(vpt, context);
    if (auto* view = dynamic_cast<Viewport*>(&vpt)) Vector().DrawDims(*view, ShowDist());
  }
  bool GetParameter(Controls& controls, std::int32_t id) override {
    return typedvalues::Get(&Vector(), controls, id);
  }
  bool SetParameter(Controls& controls, std::int32_t id) override {
    return typedvalues::Set(&Vector(), controls, id);
  }

  // The store's "MoveShowDist" or "ScaleShowDist"; off without a store.
  static bool ShowDist() {
    const Opt* store = OptHolder().Get();
    if (store == nullptr) return false;
    const auto* opt = store->MemberValue<ModifyOpt>(Opt::kModify);
    return opt != nullptr &&
           opt->IntValue(Scaling ? ModifyOpt::kScaleShowDist : ModifyOpt::kMoveShowDist) != 0;
  }

  Sub& Vector() const { return *static_cast<Sub*>(toolTag->GetValue()); }
  Sub& SubTool() { return Vector(); }

  Tag* toolTag = nullptr;
};

using TestMoveNTool = TestVectorNToolOf<false>;
using TestScaleNTool = TestVectorNToolOf<true>;
