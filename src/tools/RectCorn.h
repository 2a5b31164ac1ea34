#pragma once
// The rectangle sub-tool's block of corner and edge settings: three numbers
// and five linked entries. It is built, cleared and reset with the sub-tool;
// nothing reads its values yet.
#include <cstdint>

#include "cell/HCell.h"

class RectCorn : public HCell {
  CELL_CLASS_NAMED(RectCorn, "RectCorn", HCell::kClassId)
  static Cell* New() { return new RectCorn; }

  // Member positions.
  static constexpr std::int32_t kEnabled = 0;
  static constexpr std::int32_t kLeftCorn = 1;
  static constexpr std::int32_t kRightCorn = 2;
  static constexpr std::int32_t kEdg = 3;
  static constexpr std::int32_t kLeftEdg = 4;
  static constexpr std::int32_t kRightEdg = 5;
  static constexpr std::int32_t kDownEdg = 6;
  static constexpr std::int32_t kUpEdg = 7;
  static constexpr std::int32_t kMemberCount = 8;

  RectCorn() { BuildMembers(); }

  // Each member still missing at the end of the list.
  void BuildMembers() override;
  // "RightCorn", "LeftCorn", "Enabled" to 0, each marked changed.
  void ResetDefaults() override;
};
