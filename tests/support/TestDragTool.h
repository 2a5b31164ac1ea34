#pragma once
// A test core tool in place of the drag transform tool: its first member is
// its option block, whose first option is "touch" (on), then its drag tool
// in "Tool". On activation it points the drag tool's plane link at the
// scene's working plane and keeps the list of the selected objects' wraps
// (the drag handle collects only on wraps that a selected list took),
// noting per edit mode whether any of them holds a selection there, which
// it answers as the drag tool's owner. Typed values reach the drag tool's
// members.
#include <cstdint>
#include <memory>

#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "model/NurbsCache.h"
#include "objects/Choice.h"
#include "scene/BScene.h"
#include "scene/Wraps.h"
#include "support/ToolStandIns.h"
#include "support/TypedValues.h"
#include "tools/DragTool.h"

class TestDragTool : public Choice, public DragSelectionOwner {
 public:
  TestDragTool() {
    auto* block = new HCell;
    block->AddMember(touchTag, "TouchSel", new IntCell(1));
    AddMember(optionsTag, "Options", block);
    AddMember(toolTag, "Tool", new DragTool<double>);
  }

  std::uint64_t ClassId() const override { return standins::kDragNTool; }
  std::uint64_t ParentClassId() const override { return standins::kModifyNTool; }
  const char* ClassName() const override { return "DragNTool"; }

  std::int32_t Activate() override {
    for (bool& h : held) h = false;
    auto* scene = dynamic_cast<BScene*>(GetScene());
    if (scene == nullptr) return 0;
    Drag().ucs = SSlave<Ucs<double>, Cell>(*scene->focus.ucs.GetMaster());
    selected.reset(scene->NewSelWraps(0));
    for (std::int32_t i = 0; selected != nullptr && i < selected->Count(); ++i) {
      Wrap<double>* w = selected->Get(i);
      NurbsCache* cache = w != nullptr ? w->GetNurbsCache() : nullptr;
      held[0] = held[0] || w != nullptr;
      if (cache == nullptr) continue;
      held[1] = held[1] || cache->elementSelection.array.GetCount() > 0;
      held[2] = held[2] || cache->edgeSelection.array.GetCount() > 0;
      held[3] = held[3] || cache->pointSelection.array.GetCount() > 0;
    }
    return 0;
  }
  void Deactivate() override {
    selected.reset();
    Drag().Deactivate();
  }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &Drag(); }
  Tool<double>* GetToolForEdit() override { return &Drag(); }
  const char* GetDisplayName() const override { return "DragNTool"; }
  bool GetParameter(Controls& controls, std::int32_t id) override {
    return typedvalues::Get(&Drag(), controls, id);
  }
  bool SetParameter(Controls& controls, std::int32_t id) override {
    return typedvalues::Set(&Drag(), controls, id);
  }

  bool HoldsSelection(std::int32_t editMode) const override {
    return editMode >= 0 && editMode < 4 && held[editMode];
  }

  DragTool<double>& Drag() const { return *static_cast<DragTool<double>*>(toolTag->GetValue()); }

  Tag* optionsTag = nullptr;
  Tag* touchTag = nullptr;
  Tag* toolTag = nullptr;
  std::unique_ptr<Wraps> selected;
  // Per edit mode (objects, elements, edges, points), as at the activation.
  bool held[4] = {};
};
