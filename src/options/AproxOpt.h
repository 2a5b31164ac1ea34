#pragma once
// The option block of the approximation tests of the objects' debug display:
// which test runs, how its source points are made, which single iteration is
// inspected and what is drawn. DebugNurbsOpt holds one under "Iter".
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class AproxOpt : public OptionBlock<AproxOpt, 23> {
  CELL_CLASS(AproxOpt, HCell)

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();
};
