/*
 * Keeps three numbers as cell members at fixed positions and repairs the count when the block is
 * cleared. The constructor builds the list, and Get reads through a lookup that answers null past
 * its end, so a shorter list reads as 0 there.
 */
#include "tools/CsCloned.h"

#include <utility>

#include "cell/IntCell.h"
#include "cell/Tag.h"

void CsCloned::BuildMembers() {
  // A list that already holds one member skips the first line and gains the other two, so these
  // lines must stay in position order.
  auto next = [this](std::int32_t i) { return GetMemberCount() == i; };
  if (next(kEnabled)) AddMember(enabled, "Enabled", new IntCell(0));
  if (next(kCloned)) AddMember(cloned, "Cloned", new IntCell(0));
  if (next(kCount)) AddMember(count, "Count", new IntCell(1));
}

Tag* CsCloned::Member(std::int32_t i) const {
  return i < GetMemberCount() ? GetPersistentMember(i) : nullptr;
}

std::int32_t CsCloned::Get(std::int32_t member) const {
  const Tag* t = Member(member);
  const auto* c = t != nullptr ? dynamic_cast<const IntCell*>(t->GetValue()) : nullptr;
  return c != nullptr ? c->value : 0;
}

void CsCloned::ResetDefaults() {
  const std::pair<std::int32_t, std::int32_t> values[] = {{kCount, 1}, {kCloned, 0}, {kEnabled, 0}};
  for (const auto& [m, v] : values)
    static_cast<IntCell*>(GetPersistentMember(m)->EditValue())->Set(v);
}

void CsCloned::ClearChangedRec() {
  if (!IsChanged()) return;
  Tag* on = Member(kEnabled);
  Tag* n = Member(kCount);
  Tag* made = Member(kCloned);
  // A block read with fewer members has nothing to hold.
  if (on == nullptr || n == nullptr || made == nullptr) {
    HCell::ClearChangedRec();
    return;
  }
  if (on->IsChanged()) on->ClearChangedRec();
  if (Get(kEnabled) != 0) {
    if (n->IsChanged()) {
      // Only a changed count is repaired: with cloning on, a changed 0 or -3 becomes 1.
      n->ClearChangedRec();
      auto* c = dynamic_cast<IntCell*>(n->GetValue());
      if (c != nullptr && c->value < 1) c->Set(1);
    }
    if (made->IsChanged()) made->ClearChangedRec();
  }
  HCell::ClearChangedRec();
}
