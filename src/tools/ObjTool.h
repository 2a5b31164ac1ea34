#pragma once
// The selection sub-tool kind of whole objects: one object zone per wrap,
// keeping the pick that selected the object; Select All and Invert toggle
// objects, and its buttons are "Select All" and "Invert".
#include <cstdint>

#include "tools/EditTool.h"

class ObjTool : public EditTool {
  CELL_CLASS_NAMED(ObjTool, "ObjTool", EditTool::kClassId)
  static Cell* New() { return new ObjTool; }

  ObjTool() = default;

  void BuildButtons() override { BuildSelectionButtons(2); }
  // All objects selected: none then; else every object without a zone
  // gains one.
  void SelectAll() override;
  void Invert() override;
  // -1 when the wrap's list holds a zone already; else a new object zone
  // with a copy of the pick.
  std::int32_t NewZone(std::int32_t wrapPos, const EventPick& pick, std::int32_t step) override;
  std::int32_t PickFlags() const override { return 0xE0; }
  std::int32_t AltPickFlags() const override { return 0xE0; }
};
