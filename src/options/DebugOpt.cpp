/*
 * Supplies the twelve debugging switches as a fixed table, in the order the header's position
 * constants assume.
 */
#include "options/DebugOpt.h"

#include "cell/IntCell.h"

std::span<const OptionMember, DebugOpt::kMemberCount> DebugOpt::Members() {
  // Static storage keeps the returned span valid after the call, and the span's fixed extent
  // rejects any other row count.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("ShowFocusChoiceStat", 0),
      Member<IntCell>("FocusPanLeg", 0),
      Member<IntCell>("FocusMaterials", 0),
      Member<IntCell>("StatSceneWraps", 0),
      Member<IntCell>("DrawSnapBuff", 0),
      Member<IntCell>("DrawDownBuff", 0),
      Member<IntCell>("LogSaveOptions", 1),
      Member<IntCell>("LogSceneUndo", 1),
      Member<IntCell>("LogSceneCreated", 1),
      Member<IntCell>("LogSceneRefreshWraps", 0),
      Member<IntCell>("LogWrap", 0),
      Member<IntCell>("LogNTool_InitFree", 0),
  };
  return kTable;
}
