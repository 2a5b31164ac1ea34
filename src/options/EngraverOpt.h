#pragma once
// The options of the engraver object, a one-dimensional cross-section applied
// along its source curves: a quarter turn of the section, the alignment to
// one of the six ground planes ("GroundPAxis", an index 0 to 5), end caps,
// and under "Shape" the section and its depth or scale.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class EngraverOpt : public OptionBlock<EngraverOpt, 5> {
  CELL_CLASS(EngraverOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kSelRot90 = 0;
  static constexpr std::int32_t kSelAlign = 1;
  static constexpr std::int32_t kGroundPAxis = 2;
  static constexpr std::int32_t kCapEnds = 3;
  static constexpr std::int32_t kShape = 4;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
