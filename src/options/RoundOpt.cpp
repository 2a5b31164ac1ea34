/*
 * Defines the rounding block's five members; the values inside "RVal" have their defaults in
 * RoundValOpt's own table.
 */
#include "options/RoundOpt.h"

#include "options/RoundValOpt.h"

std::span<const OptionMember, RoundOpt::kMemberCount> RoundOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<DblCell>("AngleThresh", 0.017453292519943295),  // one degree
      Member<RoundValOpt>("RVal"),
      Member<IntCell>("ShowIso", 0),
      Member<IntCell>("ShowHnd", 1),
      Member<IntCell>("ShowDim", 1),
  };
  return kTable;
}
