#pragma once
// The move tool: moves the targets by the vector drawn with its vector
// sub-tool (base to tip, snapped, or a typed length) as MoveNurbs results,
// or as new object frames in object mode; shows the vector with its length
// and shares cloning with the other transform tools.
//
// Class tree: ModifyNTool <- MoveNTool ("MoveNTool").
#include <cstdint>

#include "base/Vec3.h"
#include "tools/ModifySubToolNTool.h"
#include "tools/VectorTool.h"

class MoveNTool : public ModifySubToolNTool<VectorTool> {
  CELL_CLASS_NAMED(MoveNTool, "MoveNTool", ModifyNTool::kClassId)
  static Cell* New() { return new MoveNTool; }

  // Description ids of the "Tool" group.
  static constexpr std::int32_t kToolGroup = 3002;
  static constexpr std::int32_t kDistanceId = 3003;
  static constexpr std::int32_t kShowDistId = 3004;

  // "Modify" and "MoveTool", the "Dim" button and the clone buttons in the
  // vector tool's button row.
  MoveNTool();

  // The base's drawing, then the vector with its length label while
  // "MoveShowDist" is on.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Move"; }

  // The snapshot frame moved by the vector (clone k by k + 1 times it);
  // null without a vector or while "Dist" is not above 0.
  CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) override;
  ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                 const CSys<double>& frame) override;
  Nurbs* BuildClones(const Nurbs& model, const Cell* selection, const CSys<double>& frame,
                     std::int32_t count) override;

  // Tip minus base; false while the vector has no tip.
  bool MoveVector(Vec3<double>& v) const;
};
