#pragma once
// The move tool: moves the targets by the vector drawn with its vector
// sub-tool (base to tip, snapped, or a typed length) as MoveNurbs results,
// or as new object frames in object mode; shows the vector with its length
// and shares cloning with the other transform tools.
//
// Class tree: ModifyNTool <- MoveNTool ("MoveNTool").
#include <cstdint>

#include "base/Vec3.h"
#include "tools/ModifyNTool.h"

class VectorTool;
class Viewport;

class MoveNTool : public ModifyNTool {
  CELL_CLASS_NAMED(MoveNTool, "MoveNTool", ModifyNTool::kClassId)
  static Cell* New() { return new MoveNTool; }

  // Description ids of the "Tool" group.
  static constexpr std::int32_t kToolGroup = 3002;
  static constexpr std::int32_t kDistanceId = 3003;
  static constexpr std::int32_t kShowDistId = 3004;
  // Key command 1: the delete key.
  static constexpr std::int32_t kDeleteKey = 1;

  // "Modify" and "MoveTool", the "Dim" button and the clone buttons in the
  // vector tool's button row.
  MoveNTool();

  // No member: "Modify", then "MoveTool"; one member: "MoveTool".
  void BuildMembers() override;
  // The vector tool, then the "Modify" block.
  void ResetDefaults() override;
  bool HasTool() const override { return true; }
  // The base's drawing, then the vector with its length label while
  // "MoveShowDist" is on.
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The delete key cancels a drawn vector (1); else the base's keys.
  std::int32_t KeyCommand(std::int32_t key) override;
  const char* GetDisplayName() const override { return "Move"; }
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  // The snapshot frame moved by the vector (clone k by k + 1 times it);
  // null without a vector or while "Dist" is not above 0.
  CSys<double>* TransformFrame(std::int32_t target, std::int32_t copy) override;
  ModifyNurbs* CreateTransformOp(Nurbs& model, const Cell* selection,
                                 const CSys<double>& frame) override;
  Nurbs* BuildClones(const Nurbs& model, const Cell* selection, const CSys<double>& frame,
                     std::int32_t count) override;

  // Member 1's vector tool; null without one.
  VectorTool* SubTool() const;
  // Tip minus base; false while the vector has no tip.
  bool MoveVector(Vec3<double>& v) const;

  Tag* toolTag = nullptr;
};
