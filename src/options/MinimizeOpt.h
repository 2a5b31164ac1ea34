#pragma once
// The option block of the minimize operation: point reduction ("Corn" with
// its angle "CornAngle", radians), knot reduction ("Knot" with its tolerance
// "KnotThresh", model units) and what is drawn of the removed points and
// knots.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class MinimizeOpt : public OptionBlock<MinimizeOpt, 6> {
  CELL_CLASS(MinimizeOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kCorn = 0;
  static constexpr std::int32_t kCornAngle = 1;
  static constexpr std::int32_t kKnot = 2;
  static constexpr std::int32_t kKnotThresh = 3;
  static constexpr std::int32_t kShowRedCorn = 4;
  static constexpr std::int32_t kShowRedKnot = 5;

  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
