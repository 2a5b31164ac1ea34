#pragma once
// The roof object's settings, also kept by the option store for the roof
// mode of the creation tools: ground axis, thickness switch, side and value,
// orientation, hip or gable, the slope block, the one-dimensional shape block
// and the iteration count. Both nested blocks raise their tag on a change.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class RoofNurbsOpt : public OptionBlock<RoofNurbsOpt, 9> {
  CELL_CLASS(RoofNurbsOpt, HCell)
  static constexpr double kSinceVersion = 2025.0;
  // Member positions.
  static constexpr std::int32_t kAxis = 0;
  static constexpr std::int32_t kThickBool = 1;
  static constexpr std::int32_t kThickSide = 2;
  static constexpr std::int32_t kThickVal = 3;
  static constexpr std::int32_t kOrientHV = 4;
  static constexpr std::int32_t kType = 5;
  static constexpr std::int32_t kSlope = 6;
  static constexpr std::int32_t kShape = 7;
  static constexpr std::int32_t kIter = 8;

  // "Axis", "ThickBool", "ThickSide", "ThickVal", "OrientHV", "Type",
  // "Slope" (a RoofSlopeOpt), "Shape" (a Shape1dOpt), "Iter", in this order,
  // with their defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
