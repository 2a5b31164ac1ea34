#pragma once
// The window heights the creation tools draw window lines with: the lower
// edge, a top no tool reads, and the window height, lengths in model units
// with their defaults given in metres. The tools also offer "Top", which is
// no member: the lower edge plus the height.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class WindowsToolOpt : public OptionBlock<WindowsToolOpt, 3> {
  CELL_CLASS(WindowsToolOpt, HCell)
  static constexpr double kSinceVersion = 2025.0;
  // Member positions.
  static constexpr std::int32_t kLow = 0;
  static constexpr std::int32_t kHigh = 1;
  static constexpr std::int32_t kHeight = 2;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }

  // "Low" + "Height" in model units; 0 when either member is missing or of
  // another class.
  double GetTop() const;
  // Sets "Height" to top - "Low" (model units, not metres) and marks its tag
  // changed; "Low" and "High" stay. False (nothing set) when either member is
  // missing or of another class.
  bool SetTop(double top);
};
