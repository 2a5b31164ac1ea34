/*
 * Defines the three shared wall settings; "Width" has its own cell type, while "Height" is a plain
 * distance.
 */
#include "options/WallsToolOpt.h"

#include "cell/DistCell.h"
#include "options/OptionEnums.h"
#include "options/WidthDistCell.h"

std::span<const OptionMember, WallsToolOpt::kMemberCount> WallsToolOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_LRC>("Side", 0),
      Member<WidthDistCell>("Width", 0.2),
      Member<DistCell>("Height", 2.6),
  };
  return kTable;
}
