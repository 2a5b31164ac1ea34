/*
 * Supplies the default table of the options shared by the creation tools.
 */
#include "options/CreateNToolOpt.h"

#include "cell/IntCell.h"
#include "options/OptionEnums.h"
#include "options/ToolEnums.h"

std::span<const OptionMember, CreateNToolOpt::kMemberCount> CreateNToolOpt::Members() {
  // Read row by row: "CurBoolMode" opens the third row at position 4. Reordering would make
  // readers take the wrong cell.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("ReCenter", 0),           Member<IntCell>("Recognize", 1),
      Member<ec_CreateMode>("CreateMode", 0),   Member<ec_PntBoolMode>("PntBoolMode", 0),
      Member<ec_CurBoolMode>("CurBoolMode", 0), Member<ec_SurBoolMode>("SurBoolMode", 0),
      Member<IntCell>("ShowBBTree", 1),         Member<IntCell>("BBTreeLevel", 0),
  };
  return kTable;
}
