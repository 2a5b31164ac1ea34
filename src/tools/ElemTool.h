#pragma once
// The selection sub-tool kind of elements: element zones, picking curves,
// polygons and surfaces.
#include <cstdint>

#include "tools/ElemZone.h"
#include "tools/ZoneKindTool.h"

class ElemTool : public ZoneKindTool<ElemZone> {
  CELL_CLASS_NAMED(ElemTool, "ElemTool", EditTool::kClassId)
  static Cell* New() { return new ElemTool; }

  ElemTool() = default;

  std::int32_t PickFlags() const override { return 0xE0; }
  std::int32_t AltPickFlags() const override { return 0xE0; }
};
