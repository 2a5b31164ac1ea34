/*
 * Defines the roof block's nine members in one constant table, two of them nested blocks whose
 * defaults stand in their own tables.
 */
#include "options/RoofNurbsOpt.h"

#include "cell/BoolCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/ObjectEnums.h"
#include "options/OptionEnums.h"
#include "options/RoofSlopeOpt.h"
#include "options/Shape1dOpt.h"

std::span<const OptionMember, RoofNurbsOpt::kMemberCount> RoofNurbsOpt::Members() {
  // Entry i must be the member that header position i names, so "Iter" has to stay ninth for kIter
  // = 8.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Axis", 1),     Member<BoolCell>("ThickBool", 1),
      Member<ec_LRC>("ThickSide", 0), Member<DistCell>("ThickVal", 0.2),
      Member<ec_HV>("OrientHV", 0),   Member<ec_HipGable>("Type", 0),
      Member<RoofSlopeOpt>("Slope"),  Member<Shape1dOpt>("Shape"),
      Member<IntCell>("Iter", 128),
  };
  return kTable;
}
