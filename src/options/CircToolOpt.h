#pragma once
// The circle tool's options: the drawing mode, the orientation (silent, as
// the arc tool's) and the dimension display. The thickness members are only
// kept and stored.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class CircToolOpt : public OptionBlock<CircToolOpt, 5> {
  CELL_CLASS(CircToolOpt, HCell)
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kThickBool = 1;
  static constexpr std::int32_t kThickVal = 2;
  static constexpr std::int32_t kOrientHV = 3;
  static constexpr std::int32_t kShowRad = 4;

  static std::span<const OptionMember, kMemberCount> Members();
};
