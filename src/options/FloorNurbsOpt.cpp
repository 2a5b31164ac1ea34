/*
 * Lists the floor settings. "Depth" has its own cell class, unlike "Offset", so that its presets
 * get the floor depth prefix.
 */
#include "options/FloorNurbsOpt.h"

#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/FloorDepthDistCell.h"
#include "options/ObjectEnums.h"

std::span<const OptionMember, FloorNurbsOpt::kMemberCount> FloorNurbsOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Axis", 1),
      Member<ec_FloorType>("Level", 1),
      Member<ec_FloorLoops>("OutIn", 0),
      Member<DistCell>("Offset", 0.0),
      Member<FloorDepthDistCell>("Depth", 0.2),
  };
  return kTable;
}
