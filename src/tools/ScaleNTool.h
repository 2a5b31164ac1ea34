#pragma once
// The scale tool: scales the selected elements, edges or points of the
// targets about the base its vector sub-tool draws (in its scale mode),
// along the first axis, in the plane of the first two or in space, by the
// sub-tool's "Scale". In object mode only the origins move, by the same
// rule. It builds no clones and has no clone panel or buttons: with cloning
// on it applies nothing in element, edge and point mode, and every object
// clone gets the same scaled frame.
//
// Class tree: ModifyNTool <- ScaleNTool ("ScaleNTool").
#include <cstdint>

#include "tools/ModifySubToolNTool.h"
#include "tools/VectorTool.h"

class ScaleNTool : public ModifySubToolNTool<VectorTool> {
  CELL_CLASS_NAMED(ScaleNTool, "ScaleNTool", ModifyNTool::kClassId)
  static Cell* New() { return new ScaleNTool; }

  // The "Tool" group.
  static constexpr std::int32_t kToolGroup = 3008;
  static constexpr std::int32_t kModeId = 3009;
  static constexpr std::int32_t kFactorId = 3010;
  static constexpr std::int32_t kDistanceId = 3011;
  static constexpr std::int32_t kShowDistanceId = 3012;

  // "Modify", then "ScaleTool" owning a fresh vector sub-tool in its scale
  // mode; the "1D", "2D", "3D" and "Dim" buttons on its button row.
  ScaleNTool();
  ~ScaleNTool() override;

  // The sub-tool's defaults (back in its scale mode), then the "Modify"
  // block's.
  void ResetDefaults() override;
  // The base's drawing, then the vector's guides, labelled while
  // "ScaleShowDist" is on.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  // 3010 while the sub-tool has content, 3011 while its scale handle
  // exists; the clone ids as the base.
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  // A "Distance" over a "Dist" of 0, or one giving no finite factor, keeps
  // "Scale".
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Scale"; }

  // The activation frame with its origin scaled (the axes kept); the copy
  // index is not used.
  CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) override;
  ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                 const CSys<double>& frame) override;

  VectorTool* Vector() const { return SubTool(); }
  // The sub-tool's scale frame while it holds a scaling; false otherwise.
  bool ScaleFrame(CSys<double>& frame) const;

 private:
  // The sub-tool's "Mode" set to its scale mode, then its options hook.
  void UseScaleMode();
};
