/*
 * Lists the six extrusion switches; the row order must match the position constants, since each
 * constant indexes this table.
 */
#include "options/ExtrudeOpt.h"

#include "cell/IntCell.h"

std::span<const OptionMember, ExtrudeOpt::kMemberCount> ExtrudeOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Grouping", 1), Member<IntCell>("Thickness", 1),
      Member<IntCell>("AutoSurf", 1), Member<IntCell>("ShowZone", 1),
      Member<IntCell>("ShowHnd", 1),  Member<IntCell>("ShowDim", 1),
  };
  return kTable;
}
