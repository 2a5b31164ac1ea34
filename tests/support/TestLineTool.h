#pragma once
// A test core line tool: what the line creation tool does with its chain
// sub-tool and nothing more. It builds the chain as its member "LineTool",
// adds the lock button, links the chain's "LineType" and "SmoothEnds" to its
// own ChainToolOpt block ("Line"), draws the chain's preview and overlay,
// and answers key command 1 (the delete keys) by deleting a point. It
// answers the stand-in id of "LineNTool".
#include <cstdint>

#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "objects/Choice.h"
#include "options/ChainToolOpt.h"
#include "scene/Viewport.h"
#include "support/ToolStandIns.h"
#include "tools/ExTag.h"
#include "tools/NetTool.h"

class TestLineTool : public Choice {
 public:
  // Key command of the delete keys.
  static constexpr std::int32_t kDeleteKey = 1;
  // Preview colour and the curve degree of weighted chains.
  static constexpr int kPreviewColour = 2;

  TestLineTool() {
    AddMember(lineTag, "LineTool", new NetTool);
    AddMember(optTag, "Line", new ChainToolOpt);
    NetTool& net = Line();
    static_cast<ExTag*>(net.GetMember(NetTool::kLineType))
        ->LinkTarget(*Options().MemberTag(ChainToolOpt::kLineType));
    static_cast<ExTag*>(net.GetMember(NetTool::kSmoothEnds))
        ->LinkTarget(*Options().MemberTag(ChainToolOpt::kSmoothEnds));
    net.AddLockButton();
  }

  std::uint64_t ClassId() const override { return standins::kLineNTool; }
  std::uint64_t ParentClassId() const override { return standins::kCreateNTool; }
  const char* ClassName() const override { return "LineNTool"; }
  const char* GetDisplayName() const override { return "LineNTool"; }

  std::int32_t Activate() override { return 0; }
  void Deactivate() override {}
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &Line(); }
  Tool<double>* GetToolForEdit() override { return &Line(); }

  // The handles and buttons, then the preview and, in a scene viewport,
  // the overlay by the block's display options.
  void Draw(Vpt<double>& vpt, std::int32_t context) override {
    Choice::Draw(vpt, context);
    NetTool& net = Line();
    const ChainToolOpt& o = Options();
    const std::int32_t type = o.IntValue(ChainToolOpt::kLineType);
    net.DrawPreview(vpt, type, o.IntValue(ChainToolOpt::kDegree),
                    o.IntValue(ChainToolOpt::kSmoothEnds) != 0, kPreviewColour, false);
    if (auto* view = dynamic_cast<Viewport*>(&vpt)) {
      Scene<double>* s = GetScene();
      const Event<double>* e = s != nullptr ? s->GetEvent() : nullptr;
      net.DrawDims(*view, e != nullptr && e->IsCtrl(), o.IntValue(ChainToolOpt::kShowDist) != 0,
                   o.IntValue(ChainToolOpt::kShowAng) != 0, o.IntValue(ChainToolOpt::kShowWi) != 0,
                   o.IntValue(ChainToolOpt::kShowId) != 0, type == 1);
    }
  }

  // The delete keys delete a point of a chain with content.
  std::int32_t KeyCommand(std::int32_t key) override {
    NetTool& net = Line();
    if (key != kDeleteKey || !net.HasContent()) return 0;
    net.DeletePoint();
    net.ClearChangedRec();
    return 1;
  }

  NetTool& Line() const { return *static_cast<NetTool*>(lineTag->GetValue()); }
  ChainToolOpt& Options() const { return *static_cast<ChainToolOpt*>(optTag->GetValue()); }
  // Through edit access, as an option panel writes: the chain sees it at
  // its next refresh.
  void SetOption(std::int32_t member, std::int32_t v) {
    EditTagInt(*Options().MemberTag(member), v);
  }

 private:
  Tag* lineTag = nullptr;
  Tag* optTag = nullptr;
};
