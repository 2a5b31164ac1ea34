/*
 * Supplies the default window heights and derives the top edge from them on each read, so a new
 * top is stored as a height.
 */
#include "options/WindowsToolOpt.h"

#include "cell/DistCell.h"

std::span<const OptionMember, WindowsToolOpt::kMemberCount> WindowsToolOpt::Members() {
  // The order must match kLow, kHigh and kHeight, which the accessors use as positions.
  static constexpr OptionMember kTable[] = {
      Member<DistCell>("Low", 0.2),
      Member<DistCell>("High", 2.0),
      Member<DistCell>("Height", 1.8),
  };
  return kTable;
}

double WindowsToolOpt::GetTop() const {
  const DistCell* low = MemberValue<DistCell>(kLow);
  const DistCell* height = MemberValue<DistCell>(kHeight);
  if (low == nullptr || height == nullptr) return 0.0;
  return low->value + height->value;
}

bool WindowsToolOpt::SetTop(double top) {
  const DistCell* low = MemberValue<DistCell>(kLow);
  DistCell* height = MemberValue<DistCell>(kHeight);
  if (low == nullptr || height == nullptr) return false;
  // Straight into the value: DistCell::Set would take metres.
  height->value = top - low->value;
  // Assigning the field marks nothing by itself.
  MemberTag(kHeight)->SetChanged();
  return true;
}
