/*
 * Stands in for a tag held by another cell, forwarding value reads and edits to it through a link
 * that may be dead. LinkTarget sets up two ties, the link for access and the listener entry for
 * change notices, and Unlink takes both down. Changes go outward from SetChanged to the owner
 * first, then to the entry's own listeners.
 */
#include "tools/ExTag.h"

#include "cell/HCell.h"

ExTag::ExTag(HCell* owner, const char* name) : BTag(owner, name) {}

ExTag::~ExTag() {
  target.Release();
}

ExTag* ExTag::Add(HCell& owner, const char* name, Tag* to) {
  auto* tag = new ExTag(&owner, name);
  owner.AddMemberEntry(tag);
  if (to != nullptr) tag->LinkTarget(*to);
  return tag;
}

void ExTag::LinkTarget(Tag& to) {
  target = SSlave<Tag, Cell>(*to.GetMaster());
  to.Listeners().AddLink(master);
}

void ExTag::Unlink() {
  Tag* t = target.Get();
  if (t != nullptr && t->GetListeners() != nullptr) t->Listeners().RemoveLink(master.GetCounter());
  target.Release();
}

void ExTag::CopyFrom(const Cell& source) {
  const BTag* other = KindCast<BTag>(&source, BTag::kClassId);
  if (other == nullptr || other == this) return;
  name.Set(other->GetName().GetText());
}

void ExTag::SetChanged() {
  if (owner != nullptr) owner->SetChanged();
  if (GetListenerCount() > 0) listeners.Get()->Notify();
}

bool ExTag::HasValue() const {
  const Tag* t = target.Get();
  return t != nullptr && t->HasValue();
}

const Cell* ExTag::GetValue() const {
  const Tag* t = target.Get();
  return t != nullptr ? static_cast<const Tag*>(t)->GetValue() : nullptr;
}

Cell* ExTag::GetValue() {
  Tag* t = target.Get();
  return t != nullptr ? t->GetValue() : nullptr;
}

Cell* ExTag::EditValue() {
  Tag* t = target.Get();
  if (t == nullptr) return nullptr;
  // Comes after the null check, so a dead target leaves the owner unmarked.
  SetChanged();
  return t->EditValue();
}
