#pragma once
// Typed values of the test core tools: parameter id 1000 + k (k < 100)
// stands for member k of the tool's sub-tool. Real members (lengths and
// angles as raw numbers) go through the real value, integer, enumeration
// and boolean members through the integer one; any other id or member is
// not answered.
#include <cstdint>

#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "objects/Controls.h"

namespace typedvalues {

inline constexpr std::int32_t kFirstId = 1000;
inline constexpr std::int32_t kIdCount = 100;

// Member k's tag for the id, null outside the range or the members.
inline BTag* MemberFor(const HCell* sub, std::int32_t id) {
  const std::int32_t k = id - kFirstId;
  if (sub == nullptr || k < 0 || k >= kIdCount || k >= sub->GetMemberCount()) return nullptr;
  return sub->GetMember(k);
}

inline bool Get(const HCell* sub, Controls& controls, std::int32_t id) {
  BTag* tag = MemberFor(sub, id);
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (const auto* d = KindCast<DblCell>(value, DblCell::kClassId)) {
    controls.SetReal(id, d->value);
  } else if (const auto* i = KindCast<IntCell>(value, IntCell::kClassId)) {
    controls.SetLong(id, i->value);
  } else if (const auto* e = KindCast<EnumICell>(value, EnumICell::kClassId)) {
    controls.SetLong(id, e->Get());
  } else if (const auto* b = KindCast<BoolCell>(value, BoolCell::kClassId)) {
    controls.SetLong(id, b->value ? 1 : 0);
  } else {
    return false;
  }
  return true;
}

// Edits the member (marking it changed); lengths are stored as given, not
// converted from metres.
inline bool Set(HCell* sub, Controls& controls, std::int32_t id) {
  BTag* tag = MemberFor(sub, id);
  const Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
  if (KindCast<DblCell>(value, DblCell::kClassId) != nullptr) {
    static_cast<DblCell*>(tag->EditValue())->value = controls.GetReal(id);
  } else if (KindCast<IntCell>(value, IntCell::kClassId) != nullptr) {
    static_cast<IntCell*>(tag->EditValue())->value = controls.GetLong(id);
  } else if (KindCast<EnumICell>(value, EnumICell::kClassId) != nullptr) {
    static_cast<EnumICell*>(tag->EditValue())->Set(controls.GetLong(id));
  } else if (KindCast<BoolCell>(value, BoolCell::kClassId) != nullptr) {
    static_cast<BoolCell*>(tag->EditValue())->value = controls.GetLong(id) != 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace typedvalues
