/*
 * Defines the value-entry members and a reset limited to one of them.
 */
#include "options/ValType.h"

#include "options/WallWindowEnums.h"

std::span<const OptionMember, ValType::kMemberCount> ValType::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_ValType>("Type", -1),
      Member<ec_ValAdjust>("Adjust", -1),
      Member<ec_ValRange>("Range", 0),
  };
  return kTable;
}

void ValType::ResetDefaults() {
  Tag* const range[] = {MemberTag(kRange)};
  // The slice holds entry 2 alone, matching the one-tag list, so entries 0 and 1 never reach the
  // reset.
  ResetTableDefaults(Members().subspan<kRange, 1>(), range);
}
