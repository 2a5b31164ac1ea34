#pragma once
// A one-dimensional depth profile (engraving, roof): subdivision, kind of
// profile with its two slope angles (radians), repetitions, orientation and
// depth flips, and the depth as an absolute offset or a relative scale.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class Shape1dOpt : public OptionBlock<Shape1dOpt, 10> {
  CELL_CLASS(Shape1dOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
