#pragma once
// The rectangle selection tool: all behaviour is SelNTool's; under this class the
// scene's dispatcher makes a left drag picks in a rectangle.
#include "tools/SelNTool.h"

class RectSelNTool : public SelNTool {
  CELL_IDENTITY(RectSelNTool, "RectSelNTool", SelNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new RectSelNTool; }
};
