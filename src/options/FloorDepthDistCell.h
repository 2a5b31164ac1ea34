#pragma once
// A floor depth: a length like any other, saved by the presets library under
// its own prefix ("FloorDepth20[cm].opt").
#include "cell/DistCell.h"

class FloorDepthDistCell : public DistCell {
  CELL_CLASS(FloorDepthDistCell, DistCell)
  static Cell* New() { return new FloorDepthDistCell; }
  using DistCell::DistCell;

  DynamicString<char> PresetFileName() const override;
};
