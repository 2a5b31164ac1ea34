#pragma once
// A test core tool in place of the rotate transform tool: it builds its
// angle sub-tool as "RotateTool", links the sub-tool's "SegCount" to a copy
// count of its own and draws the sub-tool's angle dimension after the
// sub-tool. Typed values reach the sub-tool's members.
#include <cstdint>

#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "objects/Choice.h"
#include "scene/Viewport.h"
#include "support/ToolStandIns.h"
#include "support/TypedValues.h"
#include "tools/AngleTool.h"
#include "tools/ExTag.h"

class TestRotateTool : public Choice {
 public:
  // The copy count starts at copies.
  explicit TestRotateTool(std::int32_t copies = 1) {
    AddMember(toolTag, "RotateTool", new AngleTool);
    AddMember(copiesTag, "SegCount", new IntCell(copies));
    static_cast<ExTag*>(Angle().GetMember(AngleTool::kSegCount))->LinkTarget(*copiesTag);
  }

  std::uint64_t ClassId() const override { return standins::kTestRotateTool; }
  std::uint64_t ParentClassId() const override { return standins::kModifyNTool; }
  const char* ClassName() const override { return standins::kTestRotateToolName; }

  // The first press places the pivot: the activation takes none.
  std::int32_t Activate() override { return 0; }
  void Deactivate() override { Angle().Deactivate(); }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return &Angle(); }
  Tool<double>* GetToolForEdit() override { return &Angle(); }
  const char* GetDisplayName() const override { return standins::kTestRotateToolName; }
  void Draw(Vpt<double>& vpt, std::int32_t context) override {
    Choice::Draw(vpt, context);
    if (auto* view = dynamic_cast<Viewport*>(&vpt)) Angle().DrawDims(*view, false, true);
  }
  bool GetParameter(Controls& controls, std::int32_t id) override {
    return typedvalues::Get(&Angle(), controls, id);
  }
  bool SetParameter(Controls& controls, std::int32_t id) override {
    return typedvalues::Set(&Angle(), controls, id);
  }

  AngleTool& Angle() const { return *static_cast<AngleTool*>(toolTag->GetValue()); }

  Tag* toolTag = nullptr;
  Tag* copiesTag = nullptr;
};
