#pragma once
// A wall width: a length like DistCell, saved by the presets library under
// "Width" followed by the length.
#include "base/DynamicString.h"
#include "cell/DistCell.h"

class WidthDistCell : public DistCell {
  CELL_CLASS(WidthDistCell, DistCell)
  static Cell* New() { return new WidthDistCell; }

  WidthDistCell() = default;
  // A length already in model units.
  explicit WidthDistCell(double v) : DistCell(v) {}

  // "Width" + the length + "[cm].opt", such as "Width12.5[cm].opt"; empty for
  // a length that cannot be named.
  DynamicString<char> PresetFileName() const override;
};
