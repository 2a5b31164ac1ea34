#pragma once
// The option block of the refine operation: "Mode" (whether the angle step
// runs again on refinement data already held), "Angle" (the largest turning
// angle, radians) and the switches "ShowKnots" and "ShowKnotsVal".
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RefineOpt : public OptionBlock<RefineOpt, 4> {
  CELL_CLASS(RefineOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kAngle = 1;
  static constexpr std::int32_t kShowKnots = 2;
  static constexpr std::int32_t kShowKnotsVal = 3;

  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
