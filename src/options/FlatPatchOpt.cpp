/*
 * Lists the flat patch rows; by default holes are off and the source curves stay.
 */
#include "options/FlatPatchOpt.h"

#include "cell/IntCell.h"

std::span<const OptionMember, FlatPatchOpt::kMemberCount> FlatPatchOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Holes", 0),
      Member<IntCell>("Axis", 1),
      Member<IntCell>("ShowIndex", 1),
      Member<IntCell>("RemCur", 0),
  };
  return kTable;
}
