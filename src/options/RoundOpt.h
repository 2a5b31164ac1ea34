#pragma once
// The option block of the corner and edge rounding: "AngleThresh" (radians;
// corners whose tangents turn at least this much are rounded), "RVal" (a
// nested RoundValOpt, linked to its tag, so a change inside it marks this
// block), and the switches "ShowIso", "ShowHnd" and "ShowDim".
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RoundOpt : public OptionBlock<RoundOpt, 5> {
  CELL_CLASS(RoundOpt, HCell)
  static constexpr double kSinceVersion = 2026.0;
  // Member positions.
  static constexpr std::int32_t kAngleThresh = 0;
  static constexpr std::int32_t kRVal = 1;
  static constexpr std::int32_t kShowIso = 2;
  static constexpr std::int32_t kShowHnd = 3;
  static constexpr std::int32_t kShowDim = 4;

  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
