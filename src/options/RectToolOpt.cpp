/*
 * Lists the rectangle tool's five members: three enumerations, a thickness held as a distance and
 * a switch that starts off.
 */
#include "options/RectToolOpt.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, RectToolOpt::kMemberCount> RectToolOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_TRectMode>("Mode", 1), Member<ec_HV>("OrientHV", 0),
      Member<ec_LRC>("Side", 0),       Member<DistCell>("Thick", 0.2),  // metres
      Member<IntCell>("ShowDim", 0),
  };
  return kTable;
}
