#pragma once
// The rectangle tool's options: how the rectangle is drawn and whether its
// dimensions show. "OrientHV", "Side" and "Thick" are only kept and stored.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RectToolOpt : public OptionBlock<RectToolOpt, 5> {
  CELL_CLASS(RectToolOpt, HCell)
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kOrientHV = 1;
  static constexpr std::int32_t kSide = 2;
  static constexpr std::int32_t kThick = 3;
  static constexpr std::int32_t kShowDim = 4;

  static std::span<const OptionMember, kMemberCount> Members();
};
