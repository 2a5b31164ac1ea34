#pragma once
// A patch option block that is only created by class id and stored; nothing
// reads its members.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class PatchOpt : public OptionBlock<PatchOpt, 8> {
  CELL_CLASS(PatchOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
