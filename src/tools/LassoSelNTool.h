#pragma once
// The lasso selection tool: all behaviour is SelNTool's; under this class the
// scene's dispatcher makes a left drag picks in a lasso.
#include "tools/SelNTool.h"

class LassoSelNTool : public SelNTool {
  CELL_IDENTITY(LassoSelNTool, "LassoSelNTool", SelNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new LassoSelNTool; }
};
