/*
 * Defines the three members of the stairs tool mode, in the order of kThickSide, kThickVal and
 * kOrientHV.
 */
#include "options/StairsToolOpt.h"

#include "cell/DistCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, StairsToolOpt::kMemberCount> StairsToolOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_LRC>("ThickSide", 0),
      Member<DistCell>("ThickVal", 1.0),
      Member<ec_HV>("OrientHV", 0),
  };
  return kTable;
}
