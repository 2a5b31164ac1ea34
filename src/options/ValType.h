#pragma once
// The value-entry settings that the chain drawing sub-tool keeps and stores
// with its other members: a kind, an adjustment and a range, three
// enumerations that no drawing step reads yet. Unlike the other blocks, a
// reset brings back only "Range"; "Type" and "Adjust" keep their choice.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ValType : public OptionBlock<ValType, 3> {
  CELL_CLASS(ValType, HCell)
  // Member positions.
  static constexpr std::int32_t kType = 0;
  static constexpr std::int32_t kAdjust = 1;
  static constexpr std::int32_t kRange = 2;

  // The members in stream order with their defaults; readers take them by
  // position.
  static std::span<const OptionMember, kMemberCount> Members();

  // "Range" back to its default, its tag marked changed; nothing else.
  void ResetDefaults() override;
};
