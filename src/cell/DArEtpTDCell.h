#pragma once
// A list of positions on edges; compared by their edges, not by t.
#include "cell/DArCell.h"
#include "cell/EdgTopo.h"

class DArEtpTDCell : public DArCell<DArEtpTDCell, EdgTopoT<double>, SameEdge> {
  CELL_CLASS(DArEtpTDCell, Cell)
  static Cell* New() { return new DArEtpTDCell; }
  static constexpr double kSinceVersion = 2024.0;
};
