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
#include "tools/ModifySubToolNTool.h"

class DragNTool : public ModifySubToolNTool<DragTool<double>>, public DragSelectionOwner {
  CELL_CLASS_NAMED(DragNTool, "DragNTool", ModifyNTool::kClassId)
  static Cell* New() { return new DragNTool; }

  // Description ids of the "Tool" group.
  static constexpr std::int32_t kToolGroup = 3000;
  static constexpr std::int32_t kTouchId = 3001;

  // "Modify" and "Tool", the "Touch Sel" button and the clone buttons in
  // the drag tool's button row.
  DragNTool();

  // The drag tool's plane link on the scene's working plane, then the
  // base's activation.
  std::int32_t Activate() override;
  // In object mode a press selects the objects the handle touched (a
  // plug-in child with "ParentFix" set gives way to its parent) and takes
  // them as the new targets; then the choice's routing.
  std::int32_t ProcessEvent() override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The drag handle is nothing drawn: every key goes to the base.
  std::int32_t KeyCommand(std::int32_t key) override { return ModifyNTool::KeyCommand(key); }
  const char* GetDisplayName() const override { return "Drag"; }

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

  // The handle's position minus its start; false without a handle.
  bool DragVector(Vec3<double>& d) const;

 private:
  // Selects the objects the handle touched at the press, the first alone;
  // whether any was.
  bool SelectTouched();
};
