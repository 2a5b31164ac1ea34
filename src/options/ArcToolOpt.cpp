/*
 * Supplies the arc tool's default option table, read by position.
 */
#include "options/ArcToolOpt.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, ArcToolOpt::kMemberCount> ArcToolOpt::Members() {
  // Keep the order in step with the header's constants: "OrientHV" is the sixth entry and so
  // kOrientHV is 5.
  static constexpr OptionMember kTable[] = {
      Member<ec_TArcMode>("Mode", 2),
      Member<ec_2D3D>("DepthType", 0),
      Member<DistCell>("Depth", 0.0),
      Member<IntCell>("ThickBool", 0),
      Member<DistCell>("ThickVal", 0.2),  // metres
      Member<ec_HV>("OrientHV", 0, kMemberSilent),
      Member<IntCell>("ShowDim", 0),
      Member<IntCell>("ShowAng", 0),
  };
  return kTable;
}
