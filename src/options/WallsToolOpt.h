#pragma once
// The wall settings the creation and selection tools share through the
// option store: the side of the drawn line new walls lie on, their width
// (saved as a single-width preset) and a height no tool reads yet.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class WallsToolOpt : public OptionBlock<WallsToolOpt, 3> {
  CELL_CLASS(WallsToolOpt, HCell)
  static constexpr double kSinceVersion = 2025.0;
  // Member positions.
  static constexpr std::int32_t kSide = 0;
  static constexpr std::int32_t kWidth = 1;
  static constexpr std::int32_t kHeight = 2;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
