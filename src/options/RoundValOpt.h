#pragma once
// How one corner is rounded: "Mode" (round, chamfer or blend), "Val" (the
// radius or distance, in document units), "BlendScale" (the blend curve's
// scale, a fraction) and "Limits" (how two roundings on one segment limit
// each other). Held as the nested "RVal" member of RoundOpt; the rounding
// operations read it by position.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RoundValOpt : public OptionBlock<RoundValOpt, 4> {
  CELL_CLASS(RoundValOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kVal = 1;
  static constexpr std::int32_t kBlendScale = 2;
  static constexpr std::int32_t kLimits = 3;

  static std::span<const OptionMember, kMemberCount> Members();
};
