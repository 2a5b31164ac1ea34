#pragma once
// The rectangle tool's size: width and height, and the directions in which
// the rectangle extends from its first corner (1.0 or -1.0 each), which the
// rectangle sub-tool sets while drawing.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RectToolSize : public OptionBlock<RectToolSize, 4> {
  CELL_CLASS(RectToolSize, HCell)
  static constexpr std::int32_t kX = 0;
  static constexpr std::int32_t kY = 1;
  static constexpr std::int32_t kSignX = 2;
  static constexpr std::int32_t kSignY = 3;

  static std::span<const OptionMember, kMemberCount> Members();
};
