/*
 * Lays out the engraver block: four integer rows, then the nested "Shape" block, whose row names
 * no default number.
 */
#include "options/EngraverOpt.h"

#include "cell/IntCell.h"
#include "options/Shape1dOpt.h"

std::span<const OptionMember, EngraverOpt::kMemberCount> EngraverOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("SelRot90", 0),    Member<IntCell>("SelAlign", 1),
      Member<IntCell>("GroundPAxis", 1), Member<IntCell>("CapEnds", 1),
      Member<Shape1dOpt>("Shape"),
  };
  return kTable;
}
