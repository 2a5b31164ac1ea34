#pragma once
// An edge list of surface edges: the surface-edge list under another class.
#include "cell/DArCell.h"
#include "cell/SurfEtp.h"

class EtpsCell : public DArCell<EtpsCell, SurfEtp, SameEdge> {
  CELL_CLASS(EtpsCell, Cell)
  static Cell* New() { return new EtpsCell; }
  static constexpr double kSinceVersion = 2020.0;
};
