#pragma once
// The option block of the flat patch builder: inner loops as holes (any
// value but 0 is on), the axis of the plane it works in, an index display
// nothing reads, and whether the source curves are removed.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class FlatPatchOpt : public OptionBlock<FlatPatchOpt, 4> {
  CELL_CLASS(FlatPatchOpt, HCell)
  static constexpr double kSinceVersion = 2018.0;

  static constexpr std::int32_t kHoles = 0;
  static constexpr std::int32_t kAxis = 1;
  static constexpr std::int32_t kShowIndex = 2;
  static constexpr std::int32_t kRemCur = 3;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
