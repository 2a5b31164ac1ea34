/*
 * Supplies the frame defaults and edits the two coupled widths, where the value just set wins and
 * the other one follows it.
 */
#include "options/AutoFrameLinesOpt.h"

#include "cell/DblCell.h"

// Entries count row by row, so "WallGap" is position 2.
std::span<const OptionMember, AutoFrameLinesOpt::kMemberCount> AutoFrameLinesOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<DblCell>("Width", 100.0),  Member<DblCell>("WidthMin", 30.0),
      Member<DblCell>("WallGap", 50.0), Member<DblCell>("WinGap", 20.0),
      Member<DblCell>("Bottom", 20.0),  Member<DblCell>("Height", 180.0),
  };
  return kTable;
}

bool AutoFrameLinesOpt::SetWidth(double v) {
  return SetCoupled(kWidth, kWidthMin, v, true);
}

bool AutoFrameLinesOpt::SetWidthMin(double v) {
  return SetCoupled(kWidthMin, kWidth, v, false);
}

bool AutoFrameLinesOpt::SetCoupled(std::int32_t own, std::int32_t other, double v,
                                   bool ownIsUpper) {
  DblCell* ownCell = MemberValue<DblCell>(own);
  DblCell* otherCell = MemberValue<DblCell>(other);
  // Both cells are checked before either is written, so a failure cannot leave half an edit.
  if (ownCell == nullptr || otherCell == nullptr) return false;
  ownCell->Set(v);
  MemberTag(own)->SetChanged();
  // From 100 and 30, SetWidth(20) also lowers the minimum to 20, while SetWidthMin(120) raises the
  // width to 120.
  if (ownIsUpper ? v < otherCell->value : v > otherCell->value) {
    otherCell->Set(v);
    MemberTag(other)->SetChanged();
  }
  return true;
}
