#pragma once
// The options of the walls object: which outline of the parent floor plan the
// walls follow, the ground axis the object copies in before building, which
// sides get a wall, the two widths and the height. Lengths are held in model
// units, their defaults given in metres.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class WallsOpt : public OptionBlock<WallsOpt, 6> {
  CELL_CLASS(WallsOpt, HCell)
  static constexpr double kSinceVersion = 2023.0;
  // Member positions.
  static constexpr std::int32_t kParentFloor = 0;
  static constexpr std::int32_t kAxis = 1;
  static constexpr std::int32_t kType = 2;
  static constexpr std::int32_t kOutVal = 3;
  static constexpr std::int32_t kInVal = 4;
  static constexpr std::int32_t kHeight = 5;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
