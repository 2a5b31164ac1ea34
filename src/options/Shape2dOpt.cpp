/*
 * Defines the five members of the closed section.
 */
#include "options/Shape2dOpt.h"

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, Shape2dOpt::kMemberCount> Shape2dOpt::Members() {
  // Readers index this order directly: "Size" must stay at 2 and the pivot pair at 3 and 4.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("ShapeDiv", 2), Member<ec_ProfPrim>("Type", 0), Member<DblCell>("Size", 10.0),
      Member<DblCell>("PivotX", 0.0), Member<DblCell>("PivotY", 0.0),
  };
  return kTable;
}
