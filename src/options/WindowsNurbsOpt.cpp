/*
 * Supplies the fixed table of two nested option blocks, in the order the position constants index
 * them.
 */
#include "options/WindowsNurbsOpt.h"

#include "options/AutoFrameLinesOpt.h"
#include "options/ParamWinOpt.h"

std::span<const OptionMember, WindowsNurbsOpt::kMemberCount> WindowsNurbsOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<AutoFrameLinesOpt>("AutoGenFrames"),
      Member<ParamWinOpt>("ParamWin"),
  };
  return kTable;
}
