#pragma once
// The refine tool: inserts knots into the curves and surface edges of the
// selected objects so that the tangent turns by at most "Max Angle" between
// neighbouring knots, live, through its executor. The options are the
// store's "Refine" block.
//
// Class tree: EditNTool <- RefineNTool ("RefineNTool").
#include <cstdint>

#include "tools/EditNTool.h"

class RefineNTool : public EditNTool {
  CELL_CLASS_NAMED(RefineNTool, "RefineNTool", EditNTool::kClassId)
  static Cell* New() { return new RefineNTool; }

  // Description ids.
  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kSep1Id = 4001;
  static constexpr std::int32_t kAngleId = 4002;
  static constexpr std::int32_t kSep2Id = 4003;
  static constexpr std::int32_t kShowKnotsId = 4004;
  static constexpr std::int32_t kShowKnotsValId = 4005;

  // Member "Refine" owning a new executor.
  RefineNTool();
  ~RefineNTool() override;

  // Member "Refine" when there is none.
  void BuildMembers() override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Refine Nurbs"; }
};
