#pragma once
// The drag tool: moves whatever the user grabs with the pointer by the
// drag handle's displacement (MoveNurbs results, or new object frames in
// object mode). With "DragTouch" on and no target holding a selection of
// the edit mode, the items under the pointer at the press move without
// being selected first; in object mode the pressed objects become the
// selection. It shares cloning with the other transform tools.
//
// Class tree: ModifyNTool <- DragNTool ("DragNTool").
#include <cstdint>

#include "base/Vec3.h"
#include "tools/DragTool.h"
#include "tools/ModifyNTool.h"

class DragNTool : public ModifyNTool, public DragSelectionOwner {
  CELL_CLASS_NAMED(DragNTool, "DragNTool", ModifyNTool::kClassId)
  static Cell* New() { return new DragNTool; }

  // Description ids of the "Tool" group.
  static constexpr std::int32_t kToolGroup = 3000;
  static constexpr std::int32_t kTouchId = 3001;

  // "Modify" and "Tool", the "Touch Sel" button and the clone buttons in
  // the drag tool's button row.
  DragNTool();

  // No member: "Modify", then "Tool"; one member: "Tool".
  void BuildMembers() override;
  // The drag tool, then the "Modify" block.
  void ResetDefaults() override;
  // The drag tool's plane link on the scene's working plane, then the
  // base's activation.
  std::int32_t Activate() override;
  bool HasTool() const override { return true; }
  // In object mode a press selects the objects the handle touched (a
  // plug-in child with "ParentFix" set gives way to its parent) and takes
  // them as the new targets; then the choice's routing.
  std::int32_t ProcessEvent() override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Drag"; }
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  // The snapshot frame moved by the displacement from the pressed pick
  // (when it lies on target i, or on a child fixed to it; another target
  // keeps its frame), else by the drag vector; clone k by k + 1 times that.
  CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) override;
  ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                 const CSys<double>& frame) override;
  Nurbs* BuildClones(const Nurbs& model, const Cell* selection, const CSys<double>& frame,
                     std::int32_t count) override;
  // "DragTouch" on and the handle touched something.
  bool HasTarget() const override;
  // The targets taken at activation hold a selection of their edit mode
  // (the targets' flag byte); the drag handle then collects nothing.
  bool HoldsSelection(std::int32_t editMode) const override;

  // Member 1's drag tool; null without one.
  DragTool<double>* SubTool() const;
  // The handle's position minus its start; false without a handle.
  bool DragVector(Vec3<double>& d) const;

  Tag* toolTag = nullptr;

 private:
  // Selects the objects the handle touched at the press, the first alone;
  // whether any was.
  bool SelectTouched();
};
