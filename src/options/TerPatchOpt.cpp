/*
 * Defines the terrain patch block's five members; by default both counts are 3 and both display
 * switches are off.
 */
#include "options/TerPatchOpt.h"

#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, TerPatchOpt::kMemberCount> TerPatchOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_TerProjMode>("Mode", 1), Member<IntCell>("CountU", 3),
      Member<IntCell>("CountV", 3),      Member<IntCell>("ShowPnt", 0),
      Member<IntCell>("ShowIso", 0),
  };
  return kTable;
}
