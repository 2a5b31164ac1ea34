#pragma once
// A registered rounding object record: mode, angle threshold (radians) and
// two display switches. Registered so that a stream naming it can be read.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RoundObjOpt : public OptionBlock<RoundObjOpt, 4> {
  CELL_CLASS(RoundObjOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kAngleThresh = 1;
  static constexpr std::int32_t kShowHnd = 2;
  static constexpr std::int32_t kShowRadius = 3;

  // "Mode" (0), "AngleThresh" (0.0349), "ShowHnd" (1), "ShowRadius" (1).
  static std::span<const OptionMember, kMemberCount> Members();
};
