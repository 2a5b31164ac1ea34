/*
 * Gives a one-entry table whose single switch starts at 1.
 */
#include "options/QuadsPatchOpt.h"

#include "cell/IntCell.h"

std::span<const OptionMember, QuadsPatchOpt::kMemberCount> QuadsPatchOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("ShowQuadGSur", 1),
  };
  return kTable;
}
