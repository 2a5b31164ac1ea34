/*
 * Supplies the circle tool's default option table.
 */
#include "options/CircToolOpt.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, CircToolOpt::kMemberCount> CircToolOpt::Members() {
  // Inserting an entry shifts all later positions, so the header's constants must change with it.
  static constexpr OptionMember kTable[] = {
      Member<ec_TCirMode>("Mode", 0),
      Member<IntCell>("ThickBool", 0),
      Member<DistCell>("ThickVal", 1.0),  // metres
      Member<ec_HV>("OrientHV", 0, kMemberSilent),
      Member<IntCell>("ShowRad", 0),
  };
  return kTable;
}
