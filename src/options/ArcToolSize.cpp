/*
 * Supplies the arc tool's default sizes, all zero.
 */
#include "options/ArcToolSize.h"

#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"

std::span<const OptionMember, ArcToolSize::kMemberCount> ArcToolSize::Members() {
  // The order must match kRadius to kRadiusEnd, as entries are found by index.
  static constexpr OptionMember kTable[] = {
      Member<DistCell>("Radius", 0.0),
      Member<DblCell>("Angle", 0.0),
      Member<IntCell>("Spiral", 0),
      Member<DblCell>("RadiusEnd", 0.0),
  };
  return kTable;
}
