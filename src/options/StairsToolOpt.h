#pragma once
// The stairs mode of the creation tools, kept by the option store: the side
// and value of the thickness and the orientation, which a tool links to its
// own settings.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class StairsToolOpt : public OptionBlock<StairsToolOpt, 3> {
  CELL_CLASS(StairsToolOpt, HCell)
  static constexpr double kSinceVersion = 2025.1;
  // Member positions.
  static constexpr std::int32_t kThickSide = 0;
  static constexpr std::int32_t kThickVal = 1;
  static constexpr std::int32_t kOrientHV = 2;

  // "ThickSide" (0), "ThickVal" (1 m), "OrientHV" (0).
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
