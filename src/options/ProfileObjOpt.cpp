/*
 * Describes a block of two enumerations and a pivot point. The table gives the pivot no default,
 * so the constructor, AddMembers and ResetDefaults each call SetPivotDefault to write it.
 */
#include "options/ProfileObjOpt.h"

#include "cell/Vec2DCell.h"
#include "options/FactoryMember.h"
#include "options/ObjectEnums.h"

ProfileObjOpt::ProfileObjOpt() {
  SetPivotDefault();
}

std::span<const OptionMember, ProfileObjOpt::kMemberCount> ProfileObjOpt::Members() {
  static constexpr OptionMember kTable[] = {
      Member<ec_ProfHndPlace>("Placement", 0),
      Member<ec_ProfEndMode>("EndMode", 2),
      FactoryMember<Vec2DCell>("Pivot"),
  };
  return kTable;
}

void ProfileObjOpt::AddMembers() {
  OptionBlock::AddMembers();
  // Must follow the base call, which supplies the member being written.
  SetPivotDefault();
}

void ProfileObjOpt::BuildMembers() {
  // A block that already has its three members keeps their values.
  if (GetMemberCount() < kMemberCount) AddMembers();
}

void ProfileObjOpt::ResetDefaults() {
  // Last member first, as the table walk below does for the others.
  if (SetPivotDefault()) MemberTag(kPivot)->SetChanged();
  OptionBlock::ResetDefaults();
}

bool ProfileObjOpt::SetPivotDefault() {
  auto* pivot = MemberValue<Vec2DCell>(kPivot);
  if (pivot == nullptr) return false;
  pivot->value = {kPivotDefault, kPivotDefault};
  return true;
}
