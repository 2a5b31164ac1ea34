/*
 * Keeps parameter values by integer id in a dense array in insertion order, with a hash table of
 * array indices beside it for lookup. Lookups, insertions and removals start at Slot; whatever
 * moves entries or changes the capacity must rebuild the indices through Reindex. Both arrays are
 * raw host heap storage, so entries are constructed and destroyed by hand. Running out of memory
 * shows up as false or null, not as an exception. A value may itself hold a set, so copying,
 * comparing and clearing can recurse.
 */
#include "cinema/ParamSet.h"

#include <new>

#include "maxon/HostHeap.h"

namespace cinema {

namespace {

// The unsigned multiplication wraps by design. The shift folds high bits into the low ones, since
// the callers' mask keeps only those. Id 1 gives 0x9E3645DF, which is slot 15 of 16.
std::uint32_t HashId(std::int32_t id) {
  std::uint32_t h = static_cast<std::uint32_t>(id) * 0x9E3779B1u;
  return h ^ (h >> 15);
}

}  // namespace

// Cannot report a failed copy; call CopyFrom directly where that matters.
ParamSet::ParamSet(const ParamSet& other) : id_(other.id_) {
  *this = other;
}

ParamSet& ParamSet::operator=(const ParamSet& other) {
  CopyFrom(other);
  return *this;
}

// Reuses the storage already allocated, as Clear keeps it. When a value cannot be copied, the
// entries before it stay, so after false the set is partial.
bool ParamSet::CopyFrom(const ParamSet& other) {
  if (this == &other) return true;
  Clear();
  id_ = other.id_;
  for (std::int32_t i = 0; i < other.count_; ++i) {
    if (!Set(other.entries_[i].id, other.entries_[i].value)) return false;
  }
  return true;
}

// The source ends up empty with capacity 0 and can be filled again; it keeps its id_.
ParamSet::ParamSet(ParamSet&& other) noexcept
    : id_(other.id_),
      entries_(other.entries_),
      count_(other.count_),
      capacity_(other.capacity_),
      slots_(other.slots_) {
  other.entries_ = nullptr;
  other.slots_ = nullptr;
  other.count_ = other.capacity_ = 0;
}

ParamSet& ParamSet::operator=(ParamSet&& other) noexcept {
  if (this != &other) {
    // Entries must be destroyed before their array is freed, because HostFree runs no destructors.
    Clear();
    maxon::HostFree(entries_);
    maxon::HostFree(slots_);
    id_ = other.id_;
    entries_ = other.entries_;
    count_ = other.count_;
    capacity_ = other.capacity_;
    slots_ = other.slots_;
    other.entries_ = nullptr;
    other.slots_ = nullptr;
    other.count_ = other.capacity_ = 0;
  }
  return *this;
}

ParamSet::~ParamSet() {
  Clear();
  maxon::HostFree(entries_);
  maxon::HostFree(slots_);
}

// Keeps id_, the capacity and both arrays; each slot goes back to -1, the mark for empty.
void ParamSet::Clear() {
  for (std::int32_t i = 0; i < count_; ++i) entries_[i].~Entry();
  count_ = 0;
  if (slots_) {
    for (std::int32_t i = 0; i < capacity_ * 2; ++i) slots_[i] = -1;
  }
}

// Answers the index in entries_, or -1. Linear probing: id 1 in a first table of 8 entries and 16
// slots starts at slot 15 and wraps to 0 on a collision. The mask works because the capacity is 8
// doubled repeatedly, and the search ends because at most half the slots are in use.
std::int32_t ParamSet::Slot(std::int32_t id) const {
  if (!slots_) return -1;
  const std::uint32_t mask = static_cast<std::uint32_t>(capacity_ * 2 - 1);
  for (std::uint32_t s = HashId(id) & mask;; s = (s + 1) & mask) {
    const std::int32_t at = slots_[s];
    if (at < 0) return -1;
    if (entries_[at].id == id) return at;
  }
}

void ParamSet::Reindex() {
  const std::uint32_t mask = static_cast<std::uint32_t>(capacity_ * 2 - 1);
  for (std::int32_t i = 0; i < capacity_ * 2; ++i) slots_[i] = -1;
  for (std::int32_t i = 0; i < count_; ++i) {
    std::uint32_t s = HashId(entries_[i].id) & mask;
    while (slots_[s] >= 0) s = (s + 1) & mask;
    slots_[s] = i;
  }
}

// The limit lets the capacity reach 2^29, so that the slot count of 2^30 still fits an int32.
bool ParamSet::Grow() {
  if (capacity_ > (1 << 28)) return false;
  const std::int32_t capacity = capacity_ ? capacity_ * 2 : 8;
  auto* entries = static_cast<Entry*>(
      maxon::HostAllocStorage(static_cast<std::int64_t>(sizeof(Entry)) * capacity));
  auto* slots = static_cast<std::int32_t*>(
      maxon::HostAllocStorage(static_cast<std::int64_t>(sizeof(std::int32_t)) * capacity * 2));
  // Nothing of the set has changed yet, so a failure here leaves it fully usable.
  if (!entries || !slots) {
    maxon::HostFree(entries);
    maxon::HostFree(slots);
    return false;
  }
  for (std::int32_t i = 0; i < count_; ++i) {
    new (&entries[i]) Entry{entries_[i].id, static_cast<ParamValue&&>(entries_[i].value)};
    entries_[i].~Entry();
  }
  maxon::HostFree(entries_);
  maxon::HostFree(slots_);
  entries_ = entries;
  slots_ = slots;
  capacity_ = capacity;
  // The mask depends on the capacity, so old slot positions are no longer valid.
  Reindex();
  return true;
}

// An id already present keeps its place and value. The pointer returned holds only until the set
// next grows, is cleared or loses an entry.
ParamValue* ParamSet::Insert(std::int32_t id) {
  const std::int32_t at = Slot(id);
  if (at >= 0) return &entries_[at].value;
  if (count_ == capacity_ && !Grow()) return nullptr;
  new (&entries_[count_]) Entry{id, ParamValue()};
  ++count_;
  // Computed after Grow, which may have changed the capacity.
  const std::uint32_t mask = static_cast<std::uint32_t>(capacity_ * 2 - 1);
  std::uint32_t s = HashId(id) & mask;
  while (slots_[s] >= 0) s = (s + 1) & mask;
  slots_[s] = count_ - 1;
  return &entries_[count_ - 1].value;
}

const ParamValue* ParamSet::Find(std::int32_t id) const {
  const std::int32_t at = Slot(id);
  return at >= 0 ? &entries_[at].value : nullptr;
}

// The copy comes first for two reasons: a failed copy leaves the set unchanged, and value may
// refer to an entry of this same set, which growing would move.
bool ParamSet::Set(std::int32_t id, const ParamValue& value) {
  ParamValue copy;
  if (!copy.CopyFrom(value)) return false;
  return Set(id, static_cast<ParamValue&&>(copy));
}

bool ParamSet::Set(std::int32_t id, ParamValue&& value) {
  ParamValue* slot = Insert(id);
  if (!slot) return false;
  *slot = static_cast<ParamValue&&>(value);
  return true;
}

bool ParamSet::Remove(std::int32_t id) {
  const std::int32_t at = Slot(id);
  if (at < 0) return false;
  // Keeps insertion order: the entries behind move up by one.
  for (std::int32_t i = at; i + 1 < count_; ++i) {
    entries_[i].id = entries_[i + 1].id;
    entries_[i].value = static_cast<ParamValue&&>(entries_[i + 1].value);
  }
  entries_[count_ - 1].~Entry();
  --count_;
  // Indices behind the gap have shifted, and emptying one slot alone could cut a probe chain, so
  // the whole table is rebuilt.
  Reindex();
  return true;
}

// The fallback covers only a missing id. An entry of another kind is converted instead, so a text
// answers false even when the fallback is true.
bool ParamSet::GetBool(std::int32_t id, bool fallback) const {
  const ParamValue* v = Find(id);
  return v ? v->GetBool() : fallback;
}

std::int32_t ParamSet::GetInt32(std::int32_t id, std::int32_t fallback) const {
  const ParamValue* v = Find(id);
  return v ? v->GetInt32() : fallback;
}

double ParamSet::GetReal(std::int32_t id, double fallback) const {
  const ParamValue* v = Find(id);
  return v ? v->GetReal() : fallback;
}

// Hands over ownership of hostBlock, even when the size is rejected: AdoptBlock then frees it.
bool ParamSet::SetBlock(std::int32_t id, void* hostBlock, BlockCount size) {
  ParamValue value;
  if (!value.AdoptBlock(hostBlock, size)) return false;
  return Set(id, static_cast<ParamValue&&>(value));
}

// The data stays owned by the entry and must not be freed by the caller. Either output may be
// null.
bool ParamSet::GetBlock(std::int32_t id, const void** data, BlockCount* size) const {
  const ParamValue* v = Find(id);
  if (!v || v->GetKind() != ParamKind::kBlock) return false;
  if (data) *data = v->GetBlockData();
  if (size) *size = v->GetBlockSize();
  return true;
}

// Walks insertion order together with GetValueAt. Since 0 can also be a stored id, loop by count
// rather than until 0.
std::int32_t ParamSet::GetIdAt(std::int32_t index) const {
  return index >= 0 && index < count_ ? entries_[index].id : 0;
}

const ParamValue* ParamSet::GetValueAt(std::int32_t index) const {
  return index >= 0 && index < count_ ? &entries_[index].value : nullptr;
}

// Order does not matter. Ids are unique and the counts equal, so finding each entry of a in b is
// enough.
bool operator==(const ParamSet& a, const ParamSet& b) {
  if (a.id_ != b.id_ || a.count_ != b.count_) return false;
  for (std::int32_t i = 0; i < a.count_; ++i) {
    const ParamValue* other = b.Find(a.entries_[i].id);
    if (!other || !(*other == a.entries_[i].value)) return false;
  }
  return true;
}

}  // namespace cinema
