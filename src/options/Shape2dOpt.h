#pragma once
// A closed two-dimensional section (the profile's shape): subdivision,
// rectangle or circle, size in document units and the pivot as fractions of
// the section's bounds (-1 to 1).
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class Shape2dOpt : public OptionBlock<Shape2dOpt, 5> {
  CELL_CLASS(Shape2dOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
