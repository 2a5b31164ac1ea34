#pragma once
// The options of the profile object, a two-dimensional shape swept along
// rail curves: how the shape follows the rail, the shape itself, and how it
// is scaled, turned and capped along the way. All three are nested blocks
// whose changes mark this one.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ProfileOpt : public OptionBlock<ProfileOpt, 3> {
  CELL_CLASS(ProfileOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  // Member positions.
  static constexpr std::int32_t kRail = 0;
  static constexpr std::int32_t kShape = 1;
  static constexpr std::int32_t kLoft = 2;

  // The members in stream order; the blocks come with their defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
