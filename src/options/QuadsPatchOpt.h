#pragma once
// A quad patch option block that is only created by class id and stored;
// nothing reads its member.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class QuadsPatchOpt : public OptionBlock<QuadsPatchOpt, 1> {
  CELL_CLASS(QuadsPatchOpt, HCell)

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();
};
