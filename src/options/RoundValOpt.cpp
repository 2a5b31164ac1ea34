/*
 * Defines the four members of a single rounding value, which starts as a blend with "Val" at zero.
 */
#include "options/RoundValOpt.h"

#include "options/OptionEnums.h"

std::span<const OptionMember, RoundValOpt::kMemberCount> RoundValOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_RoundMode>("Mode", 2),  // blend
      Member<DblCell>("Val", 0.0),
      Member<DblCell>("BlendScale", 0.7),
      Member<ec_RoundLimit>("Limits", 1),
  };
  return kTable;
}
