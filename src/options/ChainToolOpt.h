#pragma once
// The line tool's options: the kind of chain, smooth ends, the curve degree
// and what is shown while drawing (lengths, angles, weights, point numbers).
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ChainToolOpt : public OptionBlock<ChainToolOpt, 7> {
  CELL_CLASS(ChainToolOpt, HCell)
  static constexpr std::int32_t kLineType = 0;
  static constexpr std::int32_t kSmoothEnds = 1;
  static constexpr std::int32_t kDegree = 2;
  static constexpr std::int32_t kShowDist = 3;
  static constexpr std::int32_t kShowAng = 4;
  static constexpr std::int32_t kShowWi = 5;
  static constexpr std::int32_t kShowId = 6;

  static std::span<const OptionMember, kMemberCount> Members();
};
