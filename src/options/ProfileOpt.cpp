/*
 * Lists three nested option blocks instead of plain values, so the table itself passes no
 * defaults.
 */
#include "options/ProfileOpt.h"

#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/Shape2dOpt.h"

std::span<const OptionMember, ProfileOpt::kMemberCount> ProfileOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<LoftRailOpt>("Rail"),
      Member<Shape2dOpt>("Shape"),
      Member<LoftShapeOpt>("Loft"),
  };
  return kTable;
}
