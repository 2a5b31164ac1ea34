/*
 * Supplies the slope block's member table and turns the stored angle into a preset file name.
 */
#include "options/RoofSlopeOpt.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "cell/DblCell.h"

std::span<const OptionMember, RoofSlopeOpt::kMemberCount> RoofSlopeOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<DblCell>("AngleRad", std::numbers::pi / 4),
      Member<DblCell>("Ratio", 0.5),
  };
  return kTable;
}

DynamicString<char> RoofSlopeOpt::PresetFileName() const {
  const DblCell* angle = MemberValue<DblCell>(kAngleRad);
  if (angle == nullptr) return DynamicString<char>();
  // The divisor is one degree in radians, so the default pi/4 gives 45.
  const double degrees = angle->value / 0.017453292519943295;
  // The cast below truncates toward zero, so half is first added away from zero: 44.6 becomes 45.1
  // and gives 45, -1.5 becomes -2.0 and gives -2.
  const double rounded = degrees < 0.0 ? degrees - 0.5 : degrees + 0.5;
  // The truncation below is defined only inside the int32 range; NaN fails
  // both comparisons.
  if (!(rounded > -2147483649.0 && rounded < 2147483648.0)) return DynamicString<char>();
  // The longest text, "-2147483648deg.opt", takes 18 characters and a terminator.
  char text[32];
  Snprintf(text, sizeof text, "%ddeg.opt", static_cast<int>(static_cast<std::int32_t>(rounded)));
  return DynamicString<char>(text);
}
