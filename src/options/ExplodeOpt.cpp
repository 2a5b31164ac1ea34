/*
 * Lists the explode block's four rows; moving one without its position constant would make
 * positional access reach another member.
 */
#include "options/ExplodeOpt.h"

#include "options/OptionEnums.h"

std::span<const OptionMember, ExplodeOpt::kMemberCount> ExplodeOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_ExplFrom>("ExplFrom", 0),
      Member<IntCell>("ExplCur", 1),
      Member<ec_ExplCurTo>("ExplCurTo", 0),
      Member<IntCell>("ExplSur", 1),
  };
  return kTable;
}
