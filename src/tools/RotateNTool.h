#pragma once
// The rotate tool: turns the targets, or their selected elements, edges or
// points, about the pivot frame its angle sub-tool draws (the rotation axis
// is the frame's third axis; a positive angle turns its first axis toward
// its second). With cloning on, copy k is turned by (k + 1) x the angle.
// In object mode every turned object frame gets unit axes.
//
// Class tree: ModifyNTool <- RotateNTool ("RotateNTool").
#include <cstdint>

#include "tools/AngleTool.h"
#include "tools/ModifySubToolNTool.h"

class RotateNTool : public ModifySubToolNTool<AngleTool> {
  CELL_CLASS_NAMED(RotateNTool, "RotateNTool", ModifyNTool::kClassId)
  static Cell* New() { return new RotateNTool; }

  // The "Tool" group.
  static constexpr std::int32_t kToolGroup = 3005;
  static constexpr std::int32_t kAngleId = 3006;
  static constexpr std::int32_t kShowAngleId = 3007;

  // "Modify", then "RotateTool" owning a fresh angle sub-tool; the "Angl"
  // button and the clone buttons on the sub-tool's button row.
  RotateNTool();
  ~RotateNTool() override;

  // The base's drawing, then the angle dimension while "RotShowAng" is on.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  // 3006 while the sub-tool has content; the clone ids as the base.
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  // A typed angle that is not finite leaves "Angle" as it is.
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Rotate"; }

  CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) override;
  ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                 const CSys<double>& frame) override;
  Nurbs* BuildClones(const Nurbs& model, const Cell* selection, const CSys<double>& frame,
                     std::int32_t count) override;

  AngleTool* Angle() const { return SubTool(); }
  // The sub-tool's pivot frame and "Angle" (radians) while it holds a
  // rotation; false otherwise.
  bool Rotation(CSys<double>& pivot, double& angle) const;
};
