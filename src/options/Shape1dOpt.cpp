/*
 * Defines the ten members of the depth profile and their defaults.
 */
#include "options/Shape1dOpt.h"

#include <numbers>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, Shape1dOpt::kMemberCount> Shape1dOpt::Members() {
  // The header names no positions, so moving an entry shifts what readers get without a compile
  // error. The slopes start at 45 and 90 degrees.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("ShapeDiv", 4),
      Member<e_Shape1dType>("Prim", 1),
      Member<DblCell>("SlopeA", std::numbers::pi / 4),
      Member<DblCell>("SlopeB", std::numbers::pi / 2),
      Member<IntCell>("Multiply", 1),
      Member<IntCell>("InvertOrient", 0),
      Member<IntCell>("InvertDepth", 0),
      Member<IntCell>("AbsRel", 1),
      Member<DblCell>("Offset", 0.0),
      Member<DblCell>("Scale", 1.0),
  };
  return kTable;
}
