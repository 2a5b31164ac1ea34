#pragma once
// The global options: the debug switches, the presets panels' column count
// and three settings that are stored but read by nothing. A reset keeps the
// preset path.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class GlobalOpt : public OptionBlock<GlobalOpt, 5> {
  CELL_CLASS(GlobalOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kDebug = 0;
  static constexpr std::int32_t kPresetPathType = 1;
  static constexpr std::int32_t kPresetPath = 2;
  // Columns of the presets panels; readers bring it into 1..4 where they use it.
  static constexpr std::int32_t kLibRows = 3;
  static constexpr std::int32_t kPickPortAxis = 4;

  // "Debug", "PresetPathType", "PresetPath", "LibRows", "PickPortAxis" (silent).
  static std::span<const OptionMember, kMemberCount> Members();
};
