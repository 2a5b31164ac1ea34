#pragma once
// The selection sub-tool kind of points: point zones, picking every point kind.
#include <cstdint>

#include "tools/PntZone.h"
#include "tools/ZoneKindTool.h"

class PntTool : public ZoneKindTool<PntZone> {
  CELL_CLASS_NAMED(PntTool, "PntTool", EditTool::kClassId)
  static Cell* New() { return new PntTool; }

  PntTool() = default;

  std::int32_t PickFlags() const override { return 0x78000; }
  std::int32_t AltPickFlags() const override { return 0x78000; }
};
