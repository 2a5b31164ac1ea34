#pragma once
// The edge kind's restriction of what it picks: two switches, "CurEdg"
// (curve segments) and "SurEdg" (surface edges), each standing for an
// option tag of the owner; a switch without a link counts as on.
#include <cstdint>

#include "cell/HCell.h"

class BTag;

class EdgSelect : public HCell {
  CELL_CLASS(EdgSelect, HCell)
  static Cell* New() { return new EdgSelect; }

  static constexpr std::int32_t kCurEdg = 0;
  static constexpr std::int32_t kSurEdg = 1;

  EdgSelect() { BuildMembers(); }

  // "CurEdg" and "SurEdg" when at most one member is held.
  void BuildMembers() override;
  void ResetDefaults() override {}

  // The switch's value; false without one (unlinked or a dead link).
  bool Value(std::int32_t which, std::int32_t& out) const;
  // On unless it has a value of 0.
  bool IsOn(std::int32_t which) const;

 private:
  BTag* members[2] = {};
};
