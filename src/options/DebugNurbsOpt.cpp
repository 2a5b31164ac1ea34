/*
 * Supplies the default table of the curves' debug display, with the approximation test block
 * nested as its last member.
 */
#include "options/DebugNurbsOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, DebugNurbsOpt::kMemberCount> DebugNurbsOpt::Members() {
  // The magnitudes must stay consecutive, since only the first has a constant: "Mag" n sits at
  // kMag0 + n, so "Mag6" is 13, just before kShowIterTests at 14.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("SegFlagId", 1),         Member<IntCell>("ShowCurvAnglDer", 0),
      Member<ec_DebugCurvType>("CurvType", 0), Member<IntCell>("Axis", 0),
      Member<IntCell>("SampleCnt", 64),        Member<IntCell>("CosDer", 0),
      Member<IntCell>("Numerical", 0),         Member<DblCell>("Mag0", 500.0),
      Member<DblCell>("Mag1", 100.0),          Member<DblCell>("Mag2", 100.0),
      Member<DblCell>("Mag3", 100.0),          Member<DblCell>("Mag4", 100.0),
      Member<DblCell>("Mag5", 100.0),          Member<DblCell>("Mag6", 100.0),
      Member<IntCell>("ShowIterTests", 0),     Member<AproxOpt>("Iter"),
  };
  return kTable;
}
