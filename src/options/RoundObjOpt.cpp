/*
 * Defines the four members of the rounding object record and their defaults.
 */
#include "options/RoundObjOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, RoundObjOpt::kMemberCount> RoundObjOpt::Members() {
  // The order follows kMode to kShowRadius; 0.0349 radians is about two degrees.
  static constexpr OptionMember kTable[] = {
      Member<ec_RoundMode>("Mode", 0),
      Member<DblCell>("AngleThresh", 0.0349),
      Member<IntCell>("ShowHnd", 1),
      Member<IntCell>("ShowRadius", 1),
  };
  return kTable;
}
