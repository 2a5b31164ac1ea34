/*
 * Copies, compares and marks a tree of cells through the ordered member list, pairing two cells'
 * members by position. A change climbs: SetChanged raises this cell's flag and tells the parent
 * over the weak link, which AddMember ties to the owning tag. SetChangedRec and ClearChangedRec go
 * the other way, down through the members.
 */
#include "cell/HCell.h"

#include "cell/Tag.h"

HCell::HCell() : master(SelfOwned, this) {}

HCell::~HCell() {
  // Weak handles read null before anything below is torn down.
  master.Release();
  attached.Clear();
  parentLink.Release();
  members.Clear();
}

void HCell::CopyFrom(const Cell& source) {
  CopyMembers(source, &Cell::CopyFrom);
}

void HCell::CopyValues(const Cell& source) {
  CopyMembers(source, &Cell::CopyValues);
}

// The kind test must come before the cast to HCell. With 5 members here and 3 in the source,
// members 0 to 2 are copied and 3 and 4 keep their values. The call through the member pointer is
// still virtual, so each member runs its own override.
void HCell::CopyMembers(const Cell& source, void (Cell::*copy)(const Cell&)) {
  if (&source == this || !IsStructuredClass(source.ClassId())) return;
  const auto& other = static_cast<const HCell&>(source);
  // Only the indices that exist in both are paired.
  const std::int32_t n =
      GetMemberCount() < other.GetMemberCount() ? GetMemberCount() : other.GetMemberCount();
  for (std::int32_t i = 0; i < n; ++i) (members[i]->*copy)(*other.members[i]);
}

void HCell::SetChanged() {
  // Only the step from 0 to 1 is passed on, so the climb ends at the first cell already marked.
  if (changed != 0) return;
  changed = 1;
  if (Cell* parent = parentLink.Get()) parent->SetChanged();
}

void HCell::SetChangedRec() {
  SetChanged();
  for (BTag* member : members) member->SetChangedRec();
}

void HCell::ClearChangedRec() {
  // A cell whose flag is already 0 ends the descent: nothing below it is visited.
  if (changed == 0) return;
  changed = 0;
  for (BTag* member : members) member->ClearChangedRec();
  for (HCell* cell : attached)
    if (cell != nullptr) cell->ClearChangedRec();
}

bool HCell::IsChanged() const {
  return changed != 0;
}
bool HCell::IsContainer() const {
  return true;
}
bool HCell::HasParentLink() const {
  return parentLink.Get() != nullptr;
}

bool HCell::IsEqual(const Cell& other) const {
  if (ClassId() != other.ClassId()) return false;
  const auto& cell = static_cast<const HCell&>(other);
  // Cells of one class have the same members; a differing count must not
  // index past the other's list.
  if (GetMemberCount() != cell.GetMemberCount()) return false;
  for (std::int32_t i = 0; i < GetMemberCount(); ++i)
    if (!members[i]->IsEqual(*cell.members[i])) return false;
  return true;
}

SMaster<Cell>* HCell::GetMaster() {
  return &master;
}
const SMaster<Cell>* HCell::GetMaster() const {
  return &master;
}
Cell* HCell::GetParent() {
  return parentLink.Get();
}
const Cell* HCell::GetParent() const {
  return parentLink.Get();
}

void HCell::BuildMembers() {}
void HCell::ResetDefaults() {}
void HCell::NewLegacyTag(int, Cell*) {}

// The caller must not use the cell after this call, since it may already be deleted.
void HCell::AddAttached(HCell* cell, std::int32_t step) {
  // The cell is handed over: when the list cannot take it, it must not leak.
  if (!attached.Add(cell, step)) delete cell;
  SetChanged();
}

void HCell::InsertAttached(HCell* cell, std::int32_t index, std::int32_t step) {
  // An index outside the list inserts at its nearer end rather than losing the cell.
  if (index < 0) index = 0;
  // With 2 cells attached, index 7 becomes 2 and so appends.
  if (index > attached.GetCount()) index = attached.GetCount();
  if (!attached.Insert(cell, index, step)) delete cell;
  SetChanged();
}

bool HCell::IsStructuredClass(std::uint64_t classId) const {
  return ClassRegistry::IsKindOf(classId, HCell::kClassId);
}

Cell* HCell::GetInner() {
  return nullptr;
}
int HCell::FindLegacyName(const char*, double, double) const {
  return -1;
}
int HCell::FindLegacyEntry(const char*, std::uint64_t, double, double) const {
  return -1;
}

Tag* HCell::AddMember(Tag*& field, const char* name, Cell* value) {
  Tag* tag = new Tag(this, name, value);
  field = tag;
  // The link goes to the tag, not to this cell, so a change inside the value reaches the tag
  // first. A plain value gets no link.
  if (value != nullptr && IsStructuredClass(value->ClassId()))
    static_cast<HCell*>(value)->parentLink.Assign(*tag->GetMaster());
  members.Add(tag, members.GetCount() + 1);
  return tag;
}

void HCell::AddMemberEntry(BTag* entry) {
  if (entry != nullptr) members.Add(entry, members.GetCount() + 1);
}

// Here i counts all members, not just the persistent ones. If only member 0 of 3 is not
// persistent, GetPersistentCount gives 2 but the tags are at 1 and 2, so loops must run to
// GetMemberCount and skip nulls.
Tag* HCell::GetPersistentMember(std::int32_t i) const {
  BTag* member = members[i];
  return member != nullptr && member->IsPersistent() ? static_cast<Tag*>(member) : nullptr;
}

std::int32_t HCell::GetPersistentCount() const {
  std::int32_t n = 0;
  for (const BTag* member : members)
    if (member != nullptr && member->IsPersistent()) ++n;
  return n;
}
