#pragma once
// The cut edge over one offset curve while its loop is trimmed, with the
// side to which the loop was offset.
#include <cstdint>

#include "geom/SegCutEdg.h"

class OSegCutEdg : public SegCutEdg<double> {
 public:
  explicit OSegCutEdg(Seg3<double>* offset) : SegCutEdg<double>(offset) {}

  // Removes the records of state -1 (each replaced by the last record) and
  // sorts the rest by parameter when any went.
  void CompactCuts();

  // -1 until set; 1 when the loop was offset to the left of its running
  // direction, 0 otherwise.
  std::int32_t side = -1;
};
