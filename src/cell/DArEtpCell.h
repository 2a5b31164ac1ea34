/*
 * Keeps edge records in order; two lists are equal when elemI, loopI and edgI match throughout.
 */
#pragma once
// A list of edge references.
#include "cell/DArCell.h"
#include "cell/EdgTopo.h"

class DArEtpCell : public DArCell<DArEtpCell, EdgTopo, SameEdge> {
  CELL_CLASS(DArEtpCell, Cell)
  static Cell* New() { return new DArEtpCell; }
  static constexpr double kSinceVersion = 2020.0;
};
