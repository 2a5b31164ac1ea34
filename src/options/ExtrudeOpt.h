#pragma once
// A registered extrusion object record: six switches, all on by default.
// Registered so that a stream naming it can be read.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ExtrudeOpt : public OptionBlock<ExtrudeOpt, 6> {
  CELL_CLASS(ExtrudeOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kGrouping = 0;
  static constexpr std::int32_t kThickness = 1;
  static constexpr std::int32_t kAutoSurf = 2;
  static constexpr std::int32_t kShowZone = 3;
  static constexpr std::int32_t kShowHnd = 4;
  static constexpr std::int32_t kShowDim = 5;

  // "Grouping", "Thickness", "AutoSurf", "ShowZone", "ShowHnd", "ShowDim".
  static std::span<const OptionMember, kMemberCount> Members();
};
