/*
 * Joins a value cell to its owner and to partner tags, and carries changes between them. Link
 * connects two tags both ways and copies the second's value into the first; from then on
 * SetChanged marks the owner and, unless the tag is silent, its listeners. A silent tag works by
 * pulling instead: AttachSources gives it a source, and ClearChangedRec copies the source's value
 * when it clears the tag's changed flag. AttachSources finds only partners that are already linked
 * and silent, so Link and SetSilentRec have to come before it.
 */
#include "cell/Tag.h"

#include "cell/HCell.h"
#include "cell/TextsEqual.h"

namespace {

// A silent tag that is linked both ways with x: the partners whose source x
// can be.
Tag* SilentPartner(Cell* listener, const SRefCounter<Cell>* block) {
  if (listener == nullptr || listener->ClassId() != Tag::kClassId) return nullptr;
  auto* tag = static_cast<Tag*>(listener);
  const Synapser* back = tag->GetListeners();
  if (!tag->IsSilent() || back == nullptr || !back->HasLink(block)) return nullptr;
  return tag;
}

}  // namespace

Tag::Tag(HCell* owner, const char* name, Cell* value) : BTag(owner, name), value(value) {}

Tag::~Tag() {
  source.Release();
  value.Clear();
}

const Tag* Tag::AsTag(const Cell& cell) {
  return KindCast<Tag>(&cell, Tag::kClassId);
}

HCell* Tag::StructuredValue(Tag& t) {
  Cell* v = t.value.Get();
  return v != nullptr && ClassRegistry::IsKindOf(v->ClassId(), HCell::kClassId)
             ? static_cast<HCell*>(v)
             : nullptr;
}

SSlave<Cell> Tag::ProcessObj(const Cell* input) {
  return value.Get() != nullptr ? value.Get()->ProcessObj(input) : SSlave<Cell>();
}

bool Tag::Query(std::uint64_t classId) const {
  return value.Get() != nullptr && value.Get()->Query(classId);
}

void Tag::CopyFrom(const Cell& source) {
  const Tag* other = AsTag(source);
  if (other == nullptr || other == this) return;
  name = other->name;
  // The other tag's flags are taken over, except that kChanged stays as it was here: copying
  // neither reports a change nor hides one.
  flags = (other->flags & ~kChanged) | (flags & kChanged);
  if (value.Get() != nullptr && other->value.Get() != nullptr)
    value.Get()->CopyFrom(*other->value.Get());
  // A source without listeners leaves this tag's own links in place; otherwise they are replaced,
  // not merged.
  if (other->GetListenerCount() > 0) Listeners().CopyLinks(*other->listeners.Get());
}

void Tag::CopyValues(const Cell& source) {
  const Tag* other = AsTag(source);
  if (other == nullptr || value.Get() == nullptr || other->value.Get() == nullptr) return;
  value.Get()->CopyValues(*other->value.Get());
}

// The owner is told only when the flag goes from clear to set, but listeners are notified on every
// call, so one that was cleared in the meantime is marked again. The flag is set before anything
// is told, which lets a call coming back through a partner stop.
void Tag::SetChanged() {
  if ((flags & kChanged) == 0) {
    flags |= kChanged;
    if (owner != nullptr) owner->SetChanged();
  }
  if (!IsSilent() && GetListenerCount() > 0) listeners.Get()->Notify();
}

void Tag::SetChangedRec() {
  SetChanged();
  if (value.Get() != nullptr) value.Get()->SetChangedRec();
}

void Tag::ClearChangedRec() {
  if ((flags & kChanged) != 0) {
    // Cleared before the source is visited, so a walk that leads back to this tag does not pull a
    // second time.
    flags &= ~kChanged;
    Cell* from = source.Get();
    if (IsSilent() && from != nullptr && from->ClassId() == Tag::kClassId) {
      auto* src = static_cast<Tag*>(from);
      Cell* mine = value.Get();
      const Cell* theirs = src->value.Get();
      if (mine != nullptr && theirs != nullptr && mine->ClassId() == theirs->ClassId()) {
        if (src->IsChanged()) {
          // Clear the source's whole tree from its top.
          Cell* top = src;
          while (top->HasParentLink() && top->GetParent() != nullptr) top = top->GetParent();
          // The source is brought up to date before its value is copied. If silent A follows
          // silent B, B follows C and both are changed, clearing A first lets B take C's value,
          // and A then copies that from B.
          top->ClearChangedRec();
        }
        mine->CopyValues(*theirs);
      }
    }
  }
  // Done even when this tag was not changed, since the value may hold changed members of its own.
  if (value.Get() != nullptr) value.Get()->ClearChangedRec();
}

bool Tag::IsChanged() const {
  return (flags & kChanged) != 0;
}

bool Tag::IsEqual(const Cell& other) const {
  if (ClassId() != other.ClassId()) return false;
  const Cell* theirs = static_cast<const Tag&>(other).value.Get();
  const Cell* mine = value.Get();
  // Two tags without a value are equal, one with and one without are not; names and flags play no
  // part.
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  return mine->IsEqual(*theirs);
}

bool Tag::IsPersistent() const {
  return true;
}
bool Tag::HasValue() const {
  return value.Get() != nullptr;
}
const Cell* Tag::GetValue() const {
  return value.Get();
}
Cell* Tag::GetValue() {
  return value.Get();
}

Cell* Tag::EditValue() {
  // Listeners are marked before the caller writes, so a listener reading the value during the
  // notification would still get the old one.
  SetChanged();
  return value.Get();
}

// Linking the same pair again adds no second entry, as AddLink checks the block, but it copies b's
// value into a once more. With LinkChildren it descends through nested structured values.
void Tag::Link(Tag& a, Tag& b) {
  a.Listeners().AddLink(b.master);
  b.Listeners().AddLink(a.master);
  if (a.value.Get() != nullptr && b.value.Get() != nullptr)
    a.value.Get()->CopyValues(*b.value.Get());
  HCell* x = StructuredValue(a);
  HCell* y = StructuredValue(b);
  if (x != nullptr && y != nullptr) LinkChildren(*x, *y);
}

// If y has two members named "w" and only the second has a value of the right class, x's "w" stays
// unlinked.
void Tag::LinkChildren(HCell& x, HCell& y) {
  for (std::int32_t i = 0; i < x.GetMemberCount(); ++i) {
    Tag* m = x.GetPersistentMember(i);
    if (m == nullptr) continue;
    for (std::int32_t j = 0; j < y.GetMemberCount(); ++j) {
      Tag* n = y.GetPersistentMember(j);
      if (n == nullptr || !TextsEqual(m->name, n->name)) continue;
      // Only the first member of that name counts, whatever its class.
      const Cell* mv = m->value.Get();
      const Cell* nv = n->value.Get();
      if (mv != nullptr && nv != nullptr && mv->ClassId() == nv->ClassId()) Link(*m, *n);
      break;
    }
  }
}

void Tag::SetSilentRec(Tag& t) {
  t.flags |= kSilent;
  if (HCell* inner = StructuredValue(t))
    for (std::int32_t i = 0; i < inner->GetMemberCount(); ++i)
      if (Tag* m = inner->GetPersistentMember(i)) SetSilentRec(*m);
}

// Dead handles read null and are passed over, not dropped. The visitor must leave x's listener
// list alone, as it is being walked by index.
void Tag::WalkSilentPartners(Tag& x, void (*visit)(Tag& partner, Tag& x)) {
  if (x.GetListenerCount() > 0) {
    const Synapser& links = *x.listeners.Get();
    for (std::int32_t i = 0; i < links.GetCount(); ++i)
      if (Tag* partner = SilentPartner(links.GetListener(i), x.master.GetCounter()))
        visit(*partner, x);
  }
  if (HCell* inner = StructuredValue(x))
    for (std::int32_t i = 0; i < inner->GetMemberCount(); ++i)
      if (Tag* m = inner->GetPersistentMember(i)) WalkSilentPartners(*m, visit);
}

void Tag::AttachSources(Tag& x) {
  // A partner that already has a source gets x instead, so the last attach wins.
  WalkSilentPartners(x, [](Tag& partner, Tag& source) { partner.source.Assign(source.master); });
}

void Tag::DetachSources(Tag& x) {
  WalkSilentPartners(x, [](Tag& partner, Tag& source) {
    // A partner attached to x and later to another tag keeps that later source when x is detached.
    if (partner.source.GetCounter() == source.master.GetCounter()) partner.source.Release();
  });
}
