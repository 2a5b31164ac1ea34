/*
 * Defines the shared interaction settings and keeps the snap angle and its mode in step. The table
 * supplies the members by position; the coupling runs when the block's changed state is cleared,
 * because only until then do the two tags tell which member was altered.
 */
#include "options/SnapOpt.h"

#include "cell/DistCell.h"
#include "options/OptionEnums.h"

std::span<const OptionMember, SnapOpt::kMemberCount> SnapOpt::Members() {
  // "SceneSnap" stands at 12, before "Grid" at 13, although the header lists its constant after
  // the grid ones. The angle defaults, 45 and kAngle45, agree with each other.
  static constexpr OptionMember kTable[] = {
      Member<IntCell>("SnapPix", 8),
      Member<IntCell>("GripPix", 10),
      Member<IntCell>("SelPix", 5),
      Member<IntCell>("DeltaSens", 1),
      Member<IntCell>("DeltaWeightPrec", 2),
      Member<IntCell>("DeltaAnglePrec", 0),
      Member<IntCell>("Hover", 1),
      Member<ec_UcsMode>("Mode", 1),
      Member<ec_Corn4>("AutoCorner", 0, kMemberSilent),
      Member<IntCell>("UcsHudPos", 1),
      Member<ec_UcsHudMode>("UcsHudMode", 0),
      Member<IntCell>("UcsButtons", 1),
      Member<e_SceneSnap>("SceneSnap", 0),
      Member<IntCell>("Grid", 0),
      Member<ec_GridMode>("GridMode", 0),
      Member<IntCell>("GridAutoPix", 5),
      Member<DistCell>("GridFixDist", 0.2),  // metres
      Member<IntCell>("ShowGridHud", 1),
      Member<IntCell>("Rul", 0),
      Member<ec_RulMode>("RulMode", 0),
      Member<IntCell>("RulDiv", 2),
      Member<IntCell>("ShowRul", 1),
      Member<IntCell>("AngleCtrl", 0),
      Member<IntCell>("AngleIntVal", 45),
      Member<ec_SnapAngle>("AngleMode", kAngle45),
      Member<IntCell>("Surf", 1),
      Member<IntCell>("Edg", 1),
      Member<IntCell>("Pnt", 1),
      Member<IntCell>("Perp", 0),
      Member<IntCell>("Tan", 0),
      Member<IntCell>("Int", 0),
      Member<IntCell>("Pivot", 0),
      Member<IntCell>("Proj", 0),
      Member<IntCell>("ProjOrtho", 1),
      Member<IntCell>("ProjPerp", 1),
      Member<IntCell>("ProjTan", 1),
      Member<IntCell>("SnapButtons", 1),
      Member<IntCell>("Debug", 0),
  };
  return kTable;
}

void SnapOpt::ClearChangedRec() {
  Tag* modeTag = MemberTag(kAngleMode);
  Tag* angleTag = MemberTag(kAngleIntVal);
  auto* mode = MemberValue<ec_SnapAngle>(kAngleMode);
  auto* angle = MemberValue<IntCell>(kAngleIntVal);
  if (IsChanged() && mode != nullptr && angle != nullptr) {
    // The choice wins when both changed. A stored value that names no item
    // leaves the angle as it is: it reads as the user's angle.
    if (modeTag->IsChanged()) {
      // -1 matches neither item below, and neither does kAngleUser, so in both cases the number
      // stays.
      const std::int32_t item = mode->IsItem() ? mode->Get() : -1;
      // With the angle at 30, choosing item 0 stores 90 and skips the else branch, so the mode
      // stays 0. Typing 30 while item 1 is chosen changes only the angle tag, and the mode becomes
      // 2.
      if (item == kAngle90) angle->value = 90;
      if (item == kAngle45) angle->value = 45;
    } else if (angleTag->IsChanged()) {
      *mode->ValuePtr() = kAngleUser;
    }
    // The tags are cleared only after the choice above has read them.
    modeTag->ClearChangedRec();
    angleTag->ClearChangedRec();
  }
  // Runs even when the coupling was skipped, so an unchanged block or a missing member still gets
  // the base clear.
  HCell::ClearChangedRec();
}
