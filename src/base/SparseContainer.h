#pragma once
// The owning map of pointers by index, for tables indexed by something large
// (one slot per model element) of which few slots are ever filled. It reads
// like a Container of GetCount() slots, absent slots being null, but it
// stores, walks and frees only the filled ones: its cost follows the items,
// never the count. Lookups hash the index; walks run in ascending index.
//
// Owns every item and deletes it when it is replaced, cut off, cleared or
// destroyed. Storage comes from the plug-in's C heap. Used by one thread at a
// time (a walk after out-of-order filling sorts in place).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Sort.h"

template <class T>
class SparseContainer {
 public:
  struct Entry {
    std::int32_t index;
    T* item;
  };

  SparseContainer() = default;
  SparseContainer(const SparseContainer&) = delete;
  SparseContainer& operator=(const SparseContainer&) = delete;
  ~SparseContainer() { Clear(); }

  // The number of slots, filled or not.
  std::int32_t GetCount() const { return count; }
  // The number of filled slots.
  std::int32_t GetFilledCount() const { return entries.GetCount(); }

  // Sets the number of slots; the items of slots cut off are deleted. False,
  // nothing changed, for n < 0.
  bool SetCount(std::int32_t n) {
    if (n < 0) return false;
    if (n < count) {
      std::int32_t w = 0;
      for (std::int32_t k = 0; k < entries.GetCount(); ++k) {
        if (entries[k].index < n)
          entries[w++] = entries[k];
        else
          delete entries[k].item;
      }
      entries.SetCount(w);
      Rehash(slots.GetCount());
    }
    count = n;
    return true;
  }

  // Appends one slot holding item (a null leaves it empty). The step is
  // accepted for a Container's callers and not used. False, item not
  // taken, when the count is at its limit or storage runs out.
  bool Append(T* item) { return Add(item, 0); }
  bool Add(T* item, std::int32_t /*step*/) {
    if (count == INT32_MAX) return false;
    if (item != nullptr && !Put(count, item)) return false;
    ++count;
    return true;
  }

  // Puts item into slot i (0 to count - 1), deleting what the slot held; a
  // null empties the slot. False, item not taken, for i out of range or
  // when storage runs out.
  bool Set(std::int32_t i, T* item) {
    if (i < 0 || i >= count) return false;
    const std::int32_t k = Find(i);
    if (k >= 0) {
      if (entries[k].item != item) delete entries[k].item;
      entries[k].item = item;
      return true;
    }
    return item == nullptr || Put(i, item);
  }

  // The item of slot i; null when the slot is empty or i is out of range.
  T* operator[](std::int32_t i) const {
    const std::int32_t k = Find(i);
    return k >= 0 ? entries[k].item : nullptr;
  }

  // Deletes every item in ascending index order; no slots remain.
  void Clear() {
    Order();
    for (Entry& e : entries) delete e.item;
    entries.Clear();
    for (std::int32_t& s : slots) s = kEmpty;
    count = 0;
  }

  // The filled slots in ascending index (a slot emptied by Set holds null).
  const DynamicArray<Entry>& Entries() const {
    Order();
    return entries;
  }
  // The position of slot i in Entries(), -1 when it was never filled.
  std::int32_t Rank(std::int32_t i) const {
    Order();
    return Find(i);
  }

  // Walks the items of the filled slots in ascending index, skipping nulls.
  class Iterator {
   public:
    Iterator(const Entry* at, const Entry* end) : at(at), end(end) { Skip(); }
    T* operator*() const { return at->item; }
    Iterator& operator++() {
      ++at;
      Skip();
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at != other.at; }

   private:
    void Skip() {
      while (at != end && at->item == nullptr) ++at;
    }
    const Entry* at;
    const Entry* end;
  };
  Iterator begin() const {
    Order();
    return Iterator(entries.begin(), entries.end());
  }
  Iterator end() const { return Iterator(entries.end(), entries.end()); }

 private:
  static constexpr std::int32_t kEmpty = -1;

  struct EntryOrder {
    static bool Less(const Entry& a, const Entry& b) { return a.index < b.index; }
  };

  static std::uint32_t Hash(std::int32_t i, std::int32_t slotCount) {
    return (static_cast<std::uint32_t>(i) * 2654435761u) &
           static_cast<std::uint32_t>(slotCount - 1);
  }

  // The position in entries of slot i, or -1.
  std::int32_t Find(std::int32_t i) const {
    const std::int32_t n = slots.GetCount();
    if (n == 0 || i < 0 || i >= count) return -1;
    for (std::uint32_t h = Hash(i, n);; h = (h + 1) & static_cast<std::uint32_t>(n - 1)) {
      const std::int32_t k = slots[static_cast<std::int32_t>(h)];
      if (k == kEmpty) return -1;
      if (entries[k].index == i) return k;
    }
  }

  // Adds an entry for slot i, known to be absent.
  bool Put(std::int32_t i, T* item) {
    const std::int32_t n = entries.GetCount();
    // The table stays at most half full, so probes end at an empty slot.
    if (2 * std::int64_t{n + 1} > slots.GetCount()) {
      const std::int64_t grown = slots.GetCount() > 0 ? 2 * std::int64_t{slots.GetCount()} : 16;
      if (grown > INT32_MAX / 2 || !Rehash(static_cast<std::int32_t>(grown))) return false;
    }
    if (!entries.Add(Entry{i, item})) return false;
    if (n > 0 && entries[n - 1].index > i) ordered = false;
    Place(n);
    return true;
  }

  void Place(std::int32_t k) const {
    const std::int32_t n = slots.GetCount();
    std::uint32_t h = Hash(entries[k].index, n);
    while (slots[static_cast<std::int32_t>(h)] != kEmpty)
      h = (h + 1) & static_cast<std::uint32_t>(n - 1);
    slots[static_cast<std::int32_t>(h)] = k;
  }

  // Refills a table of n slots (a power of two, or 0) from entries.
  bool Rehash(std::int32_t n) const {
    if (!slots.SetCount(n)) return false;
    for (std::int32_t& s : slots) s = kEmpty;
    if (n == 0) return true;
    for (std::int32_t k = 0; k < entries.GetCount(); ++k) Place(k);
    return true;
  }

  // Sorts the entries by index after out-of-order filling.
  void Order() const {
    if (ordered) return;
    SortRange<Entry, EntryOrder>(entries.GetItems(), 0, entries.GetCount() - 1);
    Rehash(slots.GetCount());
    ordered = true;
  }

  // Mutable: a walk orders them in place.
  mutable DynamicArray<Entry> entries;
  mutable DynamicArray<std::int32_t> slots;
  mutable bool ordered = true;
  std::int32_t count = 0;
};
