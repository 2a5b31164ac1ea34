#pragma once
// A registered profile object record: handle placement, end mode and the
// pivot (a 2D point, default the centre (0.5, 0.5)). Registered so that a
// stream naming it can be read.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class ProfileObjOpt : public OptionBlock<ProfileObjOpt, 3> {
  CELL_CLASS(ProfileObjOpt, HCell)
  // Member positions.
  static constexpr std::int32_t kPlacement = 0;
  static constexpr std::int32_t kEndMode = 1;
  static constexpr std::int32_t kPivot = 2;
  static constexpr double kPivotDefault = 0.5;

  ProfileObjOpt();

  // "Placement" (0), "EndMode" (2), "Pivot"; the pivot's default is set by
  // AddMembers and ResetDefaults below.
  static std::span<const OptionMember, kMemberCount> Members();

  // The members with their defaults, the pivot's included.
  void AddMembers();
  void BuildMembers() override;
  void ResetDefaults() override;

 private:
  // The pivot back to its default; false when the member is missing.
  bool SetPivotDefault();
};
