/*
 * Lists the transform tools' options. "CloneBool" is a BoolCell while the other switches are
 * IntCells, so typed access has to name that class; cloning starts off, with a count of 1.
 */
#include "options/ModifyOpt.h"

#include "cell/BoolCell.h"
#include "cell/IntCell.h"
#include "options/OptionEnums.h"
#include "options/ToolEnums.h"

std::span<const OptionMember, ModifyOpt::kMemberCount> ModifyOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("DragTouch", 1),     Member<IntCell>("MoveShowDist", 1),
      Member<IntCell>("RotShowAng", 1),    Member<ec_ScaleType>("ScaleType", 0),
      Member<IntCell>("ScaleShowDist", 1), Member<BoolCell>("CloneBool", 0),
      Member<IntCell>("CloneCount", 1),    Member<ec_CloneMode>("CloneMode", 0),
  };
  return kTable;
}
