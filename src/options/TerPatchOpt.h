#pragma once
// A terrain patch option block that is only created by class id and stored;
// nothing reads its members.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class TerPatchOpt : public OptionBlock<TerPatchOpt, 5> {
  CELL_CLASS(TerPatchOpt, HCell)

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();
};
