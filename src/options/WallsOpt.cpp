/*
 * Defines the six members of the walls object and their defaults.
 */
#include "options/WallsOpt.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/WallWindowEnums.h"

std::span<const OptionMember, WallsOpt::kMemberCount> WallsOpt::Members() {
  // The order follows kParentFloor to kHeight; the default widths, 0.2 and 0.1, are separate
  // members.
  static constexpr OptionMember kTable[] = {
      Member<ec_WallParentType>("ParentFloor", 1),
      Member<IntCell>("Axis", 1),
      Member<ec_WallsType>("Type", 2),
      Member<DistCell>("OutVal", 0.2),
      Member<DistCell>("InVal", 0.1),
      Member<DistCell>("Height", 2.6),
  };
  return kTable;
}
