#pragma once
// The profile half of the sweep's options: scale and turn (radians) at the
// start and the end of the rail, and whether the ends are capped.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class LoftShapeOpt : public OptionBlock<LoftShapeOpt, 5> {
  CELL_CLASS(LoftShapeOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
