#pragma once
// The floor object's settings: ground axis, floor or ceiling, outline or
// inline loops, offset and depth (lengths in model units).
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class FloorNurbsOpt : public OptionBlock<FloorNurbsOpt, 5> {
  CELL_CLASS(FloorNurbsOpt, HCell)
  static constexpr double kSinceVersion = 2023.0;
  // Member positions.
  static constexpr std::int32_t kAxis = 0;
  static constexpr std::int32_t kLevel = 1;
  static constexpr std::int32_t kOutIn = 2;
  static constexpr std::int32_t kOffset = 3;
  static constexpr std::int32_t kDepth = 4;

  // "Axis", "Level", "OutIn", "Offset", "Depth", in this order, with their
  // defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
