#pragma once
// A small block of clone settings: whether cloning is on, whether a clone
// was made, and how many. While cloning is on, a changed count is held at
// one or more when the block is cleared.
#include <cstdint>

#include "cell/HCell.h"

class CsCloned : public HCell {
  CELL_CLASS_NAMED(CsCloned, "CsCloned", HCell::kClassId)
  static Cell* New() { return new CsCloned; }

  // Member positions.
  static constexpr std::int32_t kEnabled = 0;
  static constexpr std::int32_t kCloned = 1;
  static constexpr std::int32_t kCount = 2;
  static constexpr std::int32_t kMemberCount = 3;

  CsCloned() { BuildMembers(); }

  // Each member still missing at the end of the list.
  void BuildMembers() override;
  // "Count" 1, "Cloned" 0, "Enabled" 0, each marked changed.
  void ResetDefaults() override;
  // While enabled a changed "Count" below 1 becomes 1; then the plain clear.
  void ClearChangedRec() override;

  // The member's number; 0 when it is missing or holds none.
  std::int32_t Get(std::int32_t member) const;

 private:
  // Member i; null past the end of the list.
  Tag* Member(std::int32_t i) const;

  Tag* enabled = nullptr;
  Tag* cloned = nullptr;
  Tag* count = nullptr;
};
