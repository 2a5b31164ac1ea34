#pragma once
// The rectangle creation tool: its sub-tool RectTool (member 1 "Rect")
// draws the rectangle, whose mode and size are the option store's shared
// "Rect" "Mode" and "RectSize"; the commit adds a closed four-edge curve,
// tagged for a parametric object by the create mode, or in surface mode and
// on a host polygon object a face or a closed box between two depths.
#include <cstdint>

#include "tools/DrawingToolOps.h"
#include "tools/RectTool.h"

class RectToolSize;

class RectNTool : public DrawingNTool<RectTool> {
  CELL_IDENTITY(RectNTool, "RectNTool", CreateNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new RectNTool; }

  // Description ids of the rectangle group.
  static constexpr std::int32_t kGroupId = 3000;
  static constexpr std::int32_t kModeId = 3001;
  static constexpr std::int32_t kWidthId = 3003;
  static constexpr std::int32_t kHeightId = 3004;
  static constexpr std::int32_t kDepthId = 3005;
  static constexpr std::int32_t kSepId = 3006;
  static constexpr std::int32_t kShowDimId = 3007;
  static constexpr std::int32_t kToolButtonsId = 3008;

  // The links to the store's rectangle options and size, the "Fix" toggle,
  // the depth row and the "Mode", orientation and "Dim" buttons.
  RectNTool();

  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  void ResetTool() override;
  CacheParam* Commit(SObject<Nurbs>& holder, Nurbs* focusModel) override;

  // Tags the rectangle curve at element index of model by the create mode:
  // a new parameter cell the caller owns, or null.
  CacheParam* TagRect(Nurbs& model, std::int32_t index);

  // Marks every live listener of the size the sub-tool's "Size" stands for
  // changed (dropping dead ones) and answers that size; null when unlinked.
  static RectToolSize* TouchSize(RectTool& sub);
};
