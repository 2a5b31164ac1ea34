#pragma once
// The options of the windows object: the settings of its automatically
// generated frames and the record of the parametric window, each a nested
// block whose changes mark this one.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class WindowsNurbsOpt : public OptionBlock<WindowsNurbsOpt, 2> {
  CELL_CLASS(WindowsNurbsOpt, HCell)
  static constexpr double kSinceVersion = 2023.0;
  // Member positions.
  static constexpr std::int32_t kAutoGenFrames = 0;
  static constexpr std::int32_t kParamWin = 1;

  // The members in stream order; both blocks come with their defaults.
  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
};
