#pragma once
// The arc tool's size: the radius, the opening angle in radians, and the
// spiral switch with its end-radius factor.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ArcToolSize : public OptionBlock<ArcToolSize, 4> {
  CELL_CLASS(ArcToolSize, HCell)
  static constexpr std::int32_t kRadius = 0;
  static constexpr std::int32_t kAngle = 1;
  static constexpr std::int32_t kSpiral = 2;
  static constexpr std::int32_t kRadiusEnd = 3;

  static std::span<const OptionMember, kMemberCount> Members();
};
