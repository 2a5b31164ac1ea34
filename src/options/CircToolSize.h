#pragma once
// The circle tool's size: the radius, and the second radius of an ellipse.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class CircToolSize : public OptionBlock<CircToolSize, 2> {
  CELL_CLASS(CircToolSize, HCell)
  static constexpr std::int32_t kRadiusA = 0;
  static constexpr std::int32_t kRadiusB = 1;

  static std::span<const OptionMember, kMemberCount> Members();
};
