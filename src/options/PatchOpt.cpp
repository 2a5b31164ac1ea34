/*
 * Lists the eight patch members in a static table; the span's fixed extent makes a table of
 * another length fail to compile.
 */
#include "options/PatchOpt.h"

#include "cell/IntCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, PatchOpt::kMemberCount> PatchOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("Closed", 0),    Member<ec_UvMode>("Mode", 0),
      Member<IntCell>("CurSeg", 1),    Member<IntCell>("SurfEdg", 1),
      Member<IntCell>("OpenEdg", 0),   Member<IntCell>("RemCur", 0),
      Member<IntCell>("ShowIndex", 1), Member<IntCell>("ShowOrient", 1),
  };
  return kTable;
}
