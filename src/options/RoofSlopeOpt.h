#pragma once
// A roof slope: its angle in radians and the gable ratio.
#include <cstdint>
#include <span>

#include "base/DynamicString.h"
#include "cell/OptionBlock.h"

class RoofSlopeOpt : public OptionBlock<RoofSlopeOpt, 2> {
  CELL_CLASS(RoofSlopeOpt, HCell)
  static constexpr double kSinceVersion = 2025.0;
  // Member positions.
  static constexpr std::int32_t kAngleRad = 0;
  static constexpr std::int32_t kRatio = 1;

  // "AngleRad" (pi/4) and "Ratio" (0.5).
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // The presets library's file name for this slope: the angle in whole
  // degrees, halves away from zero, then "deg.opt" ("45deg.opt",
  // "-1deg.opt"). Empty (no preset) when the angle is missing, not finite,
  // or its whole degrees do not fit an int32.
  DynamicString<char> PresetFileName() const;
};
