#pragma once
// The arc tool's options: the drawing mode, the orientation (silent: its
// changes mark the block but reach no listener) and the dimension and angle
// display. The depth and thickness members are only kept and stored.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ArcToolOpt : public OptionBlock<ArcToolOpt, 8> {
  CELL_CLASS(ArcToolOpt, HCell)
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kDepthType = 1;
  static constexpr std::int32_t kDepth = 2;
  static constexpr std::int32_t kThickBool = 3;
  static constexpr std::int32_t kThickVal = 4;
  static constexpr std::int32_t kOrientHV = 5;
  static constexpr std::int32_t kShowDim = 6;
  static constexpr std::int32_t kShowAng = 7;

  static std::span<const OptionMember, kMemberCount> Members();
};
