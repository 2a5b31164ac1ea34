#pragma once
// A list of surface edges; compared by their edges, not by the flag.
#include "cell/DArCell.h"
#include "cell/SurfEtp.h"

class DArSEtpCell : public DArCell<DArSEtpCell, SurfEtp, SameEdge> {
  CELL_CLASS(DArSEtpCell, Cell)
  static Cell* New() { return new DArSEtpCell; }
  static constexpr double kSinceVersion = 2020.0;
};
