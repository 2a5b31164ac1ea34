/*
 * Holds two switches as ExTag members and reads them through their links, a switch that yields no
 * value counting as on.
 */
#include "tools/EdgSelect.h"

#include "cell/Cell.h"
#include "cell/IntCell.h"
#include "tools/ExTag.h"

void EdgSelect::BuildMembers() {
  if (GetMemberCount() > 1) return;
  members[kCurEdg] = ExTag::Add(*this, "CurEdg", nullptr);
  members[kSurEdg] = ExTag::Add(*this, "SurEdg", nullptr);
}

bool EdgSelect::Value(std::int32_t which, std::int32_t& out) const {
  const BTag* tag = which == kCurEdg || which == kSurEdg ? members[which] : nullptr;
  if (tag == nullptr || !tag->HasValue()) return false;
  const auto* v = KindCast<IntCell>(tag->GetValue(), IntCell::kClassId);
  // A value that is not an IntCell reads as 0 and still counts as a value, so IsOn reports off.
  out = v != nullptr ? v->value : 0;
  return true;
}

bool EdgSelect::IsOn(std::int32_t which) const {
  std::int32_t v = 0;
  return !Value(which, v) || v != 0;
}
