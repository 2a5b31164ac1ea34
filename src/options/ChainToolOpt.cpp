/*
 * Supplies the line tool's default option table.
 */
#include "options/ChainToolOpt.h"

#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, ChainToolOpt::kMemberCount> ChainToolOpt::Members() {
  // Positions run left to right, then down: "Degree" opens the second row and is 2, as kDegree
  // expects.
  static constexpr OptionMember kTable[] = {
      Member<ec_LineType>("LineType", 0), Member<IntCell>("SmoothEnds", 1),
      Member<IntCell>("Degree", 3),       Member<IntCell>("ShowDist", 0),
      Member<IntCell>("ShowAng", 0),      Member<IntCell>("ShowWi", 0),
      Member<IntCell>("ShowId", 0),
  };
  return kTable;
}
