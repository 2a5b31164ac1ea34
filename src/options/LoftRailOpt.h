#pragma once
// The rail half of the sweep's options: sweep steps per rail segment (0 lets
// the sweep choose from the segment's turn) and how the profile is oriented
// along the rail.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class LoftRailOpt : public OptionBlock<LoftRailOpt, 2> {
  CELL_CLASS(LoftRailOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
