#pragma once
// The global options' port-axis pick switch: stored, streamed and reset, but
// read by nothing.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class PortAxisOpt : public OptionBlock<PortAxisOpt, 1> {
  CELL_CLASS(PortAxisOpt, HCell)
  static constexpr std::int32_t kPortAxis = 0;

  // "PortAxis".
  static std::span<const OptionMember, kMemberCount> Members();
};
