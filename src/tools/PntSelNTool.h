#pragma once
// The point selection tool: all behaviour is SelNTool's; under this class the
// scene's dispatcher makes a click pick.
#include "tools/SelNTool.h"

class PntSelNTool : public SelNTool {
  CELL_IDENTITY(PntSelNTool, "PntSelNTool", SelNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new PntSelNTool; }
};
