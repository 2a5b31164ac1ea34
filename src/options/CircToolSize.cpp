/*
 * Supplies the circle tool's two default radii.
 */
#include "options/CircToolSize.h"

#include "cell/DistCell.h"

std::span<const OptionMember, CircToolSize::kMemberCount> CircToolSize::Members() {
  // Entry 0 is kRadiusA, entry 1 kRadiusB.
  static constexpr OptionMember kTable[] = {
      Member<DistCell>("RadiusA", 0.0),
      Member<DistCell>("RadiusB", 0.0),
  };
  return kTable;
}
