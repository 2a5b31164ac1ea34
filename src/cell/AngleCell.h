#pragma once
// An angle: a DblCell under its own class; no unit and no conversion.
#include "cell/DblCell.h"

class AngleCell : public DblCell {
  CELL_CLASS(AngleCell, DblCell)
  static Cell* New() { return new AngleCell; }
  using DblCell::DblCell;
};
