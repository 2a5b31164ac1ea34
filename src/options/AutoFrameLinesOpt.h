#pragma once
// The settings with which the windows object generates window frames on its
// own: the frame width and its least width, the gaps to the walls and between
// windows, the bottom and the height. Plain numbers in model units.
//
// Invariant kept through SetWidth and SetWidthMin, the edits the windows
// object makes for the user: "WidthMin" never exceeds "Width". Values set
// through the tags or read from a stream are kept as they come.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class AutoFrameLinesOpt : public OptionBlock<AutoFrameLinesOpt, 6> {
  CELL_CLASS(AutoFrameLinesOpt, HCell)
  static constexpr double kSinceVersion = 2023.0;
  // Member positions.
  static constexpr std::int32_t kWidth = 0;
  static constexpr std::int32_t kWidthMin = 1;
  static constexpr std::int32_t kWallGap = 2;
  static constexpr std::int32_t kWinGap = 3;
  static constexpr std::int32_t kBottom = 4;
  static constexpr std::int32_t kHeight = 5;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // Sets "Width" to v, and "WidthMin" to v as well when v is below it; each
  // member set is marked changed. False (nothing set) when either member is
  // missing or of another class.
  bool SetWidth(double v);
  // Sets "WidthMin" to v, and "Width" to v as well when v is above it.
  bool SetWidthMin(double v);

 private:
  // Sets member own to v, and member other too when v crosses it: below it
  // when own is the upper one of the pair, above it otherwise.
  bool SetCoupled(std::int32_t own, std::int32_t other, double v, bool ownIsUpper);
};
