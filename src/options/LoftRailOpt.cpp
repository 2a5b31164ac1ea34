/*
 * Lists the two rail options, starting with four sweep steps per segment and alignment item 0.
 */
#include "options/LoftRailOpt.h"

#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, LoftRailOpt::kMemberCount> LoftRailOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("LoftDiv", 4),
      Member<ec_AlignRailTo>("Align", 0),
  };
  return kTable;
}
