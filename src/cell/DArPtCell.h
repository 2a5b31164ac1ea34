#pragma once
// A list of point-topology records; compared by their last index only.
#include "cell/DArCell.h"
#include "cell/PntTopo.h"

class DArPtCell : public DArCell<DArPtCell, PntTopo, SameAux> {
  CELL_CLASS(DArPtCell, Cell)
  static Cell* New() { return new DArPtCell; }
  static constexpr double kSinceVersion = 0.0;
};
