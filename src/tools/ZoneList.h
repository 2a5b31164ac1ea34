#pragma once
// The common body of the zones that keep a list of items in a selection
// cell: the list loaded from the wrap's stored selection of its kind, add,
// remove and test by the item a pick names, and the copy. Self names the
// item the picking handed over (HandedItem), else the record's (ItemOf), and
// the stored selection it loads (kStored).
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "element/EventPick.h"
#include "model/NurbsCache.h"
#include "tools/Zone.h"

template <class Self, class ListCell, class T, class Same>
class ZoneList : public Zone {
 public:
  // With load, the list starts as the wrap's stored selection of the kind.
  ZoneList(ZoneOwner* owner, std::uint32_t wrapIndex, bool load) : Zone(owner, wrapIndex) {
    if (!load) return;
    if (const NurbsCache* cache = StoredSelection()) items.Set((cache->*Self::kStored).array);
  }

  Zone* Clone() const override {
    auto* copy = new Self(GetOwner(), GetWrapIndex(), false);
    copy->items.Set(items.array);
    return copy;
  }
  bool RestoreFrom(const Zone& saved) override {
    if (saved.ClassId() != ClassId() || saved.GetOwner() != GetOwner() ||
        saved.GetWrapIndex() != GetWrapIndex())
      return false;
    items.Set(static_cast<const Self&>(saved).items.array);
    legs.Clear();
    SetChanged();
    return true;
  }
  std::int32_t Add(const EventPick& pick) override {
    T item{};
    return Item(pick, item) ? AddOnce(items.array, item, Same()) : -1;
  }
  std::int32_t Remove(const EventPick& pick) override {
    T item{};
    return Item(pick, item) ? RemoveSwap(items.array, item, Same()) : -1;
  }
  std::int32_t Contains(const EventPick& pick) const override {
    T item{};
    return Item(pick, item) && Find(items.array, item, Same()) >= 0 ? 0 : 2;
  }
  bool CollectPoints(VectorArray<Vec3<double>>&) const override { return false; }
  bool HasItems() const override { return items.array.GetCount() > 0; }
  bool ItemKey(const EventPick& pick, std::int32_t& out) const override {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      return Item(pick, out) && out >= 0;
    } else {
      return false;
    }
  }
  bool AppendKeys(DynamicArray<std::int32_t>& out, EdgeIds& ids) const override {
    const std::int32_t at = out.GetCount();
    const std::int64_t total = std::int64_t{at} + items.array.GetCount();
    if (total > INT32_MAX || !out.SetCount(static_cast<std::int32_t>(total))) return false;
    std::int32_t* key = out.begin() + at;
    for (const T& item : items.array)
      if (!KeyOfItem(item, ids, *key++)) return false;
    return true;
  }
  std::int32_t KeyCount() const override { return items.array.GetCount(); }
  const DynamicArray<std::int32_t>* OwnKeys() const override {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      return &items.array;
    } else {
      return nullptr;
    }
  }
  bool PickKeys(const Container<EventPick>& picks, std::int32_t first, std::int32_t end,
                DynamicArray<std::int32_t>& keys, EdgeIds& ids, std::int32_t& top) const override {
    if (first < 0 || end > picks.GetCount() || end > keys.GetCount()) return false;
    EventPick* const* pick = picks.GetItems();
    std::int32_t* out = keys.begin();
    std::int32_t largest = top;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      // An index is its own key: the handed-over item answers without the
      // record in nearly every pick.
      for (std::int32_t k = first; k < end; ++k) {
        std::int32_t key = -1;
        if (const EventPick* p = pick[k]; p != nullptr && !Self::HandedItem(*p, key)) {
          std::int32_t item = -1;
          key = static_cast<const Self*>(this)->ItemOf(*p, item) && item >= 0 ? item : -1;
        }
        out[k] = key;
        largest = key > largest ? key : largest;
      }
      top = largest;
      return true;
    }
    for (std::int32_t k = first; k < end; ++k) {
      T item{};
      std::int32_t key = -1;
      if (pick[k] != nullptr && Item(*pick[k], item) && !KeyOfItem(item, ids, key)) return false;
      out[k] = key;
      largest = key > largest ? key : largest;
    }
    top = largest;
    return true;
  }
  bool AddKeys(const DynamicArray<std::int32_t>& keys, const EdgeIds& ids) override {
    DynamicArray<T>& a = items.array;
    const std::int32_t at = a.GetCount();
    const std::int64_t total = std::int64_t{at} + keys.GetCount();
    if (!Reserve(a, total) || !a.SetCount(static_cast<std::int32_t>(total))) return false;
    T* out = a.begin() + at;
    for (std::int32_t k : keys) {
      if constexpr (std::is_same_v<T, std::int32_t>) {
        *out++ = k;
      } else {
        *out++ = ids.Record(k);
      }
    }
    return true;
  }
  bool TakesAbsentPicks() const override {
    return std::is_same_v<T, std::int32_t> || std::is_same_v<T, EdgTopo>;
  }
  std::int32_t AddAbsentPicks(const Container<EventPick>& picks, std::int32_t first,
                              std::int32_t end) override {
    if (first < 0 || end > picks.GetCount() || first > end) return -1;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      return AddAbsentIndices(picks, first, end);
    } else if constexpr (std::is_same_v<T, EdgTopo>) {
      return AddAbsentEdges(picks, first, end);
    } else {
      return -1;
    }
  }
  std::int32_t AddAbsent(const EventPick& pick) override {
    T item{};
    if (!Item(pick, item) || !items.array.Add(item, kAddStep)) return -1;
    return items.array.GetCount() - 1;
  }
  std::int32_t RemoveAt(std::int32_t pos, std::int32_t& moved, EdgeIds& ids) override {
    moved = -1;
    DynamicArray<T>& a = items.array;
    if (pos < 0 || pos >= a.GetCount()) return -1;
    const std::int32_t last = a.GetCount() - 1;
    a[pos] = a[last];
    a.SetCount(last);
    if (pos < last && !KeyOfItem(a[pos], ids, moved)) moved = -1;
    return last;
  }
  void DrawHandles(Vpt<double>&, std::int32_t, std::int32_t) override {}

  // The list, in the cell class of the wrap's stored selection.
  ListCell items;

 private:
  // The key of an item: a point or element index (-1 when negative), an
  // edge record's number. False when ids cannot number the record.
  static bool KeyOfItem(const T& item, EdgeIds& ids, std::int32_t& key) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      key = item >= 0 ? item : -1;
      return true;
    } else {
      key = ids.Of(item);
      return key >= 0;
    }
  }
  // AddAbsentPicks over point or element indices: a flag byte per index.
  std::int32_t AddAbsentIndices(const Container<EventPick>& picks, std::int32_t first,
                                std::int32_t end) {
    DynamicArray<std::int32_t>& a = items.array;
    const std::int32_t held = a.GetCount();
    std::int32_t top = -1;
    for (const std::int32_t i : a) top = i > top ? i : top;
    // A stale entry may name a huge index: the flags stay near what is
    // listed and picked.
    const std::int64_t reach = std::int64_t{held} + (end - first);
    const std::int64_t limit = 8 * reach + 1024;
    DynamicArray<std::uint8_t> flags;
    if (top >= limit || !Reserve(a, reach) || !ClearedTo(flags, top + 1)) return -1;
    std::uint8_t* flag = flags.begin();
    for (const std::int32_t i : a)
      if (i >= 0) flag[i] = 1;
    std::int32_t* out = a.begin() + held;
    std::int32_t m = 0;
    EventPick* const* pick = picks.GetItems();
    for (std::int32_t k = first; k < end; ++k) {
      std::int32_t key = -1;
      if (const EventPick* p = pick[k]; p != nullptr && !Self::HandedItem(*p, key)) {
        std::int32_t item = -1;
        key = static_cast<const Self*>(this)->ItemOf(*p, item) && item >= 0 ? item : -1;
      }
      if (key < 0) continue;
      if (key >= flags.GetCount()) {
        if (key >= limit || !ClearedTo(flags, Doubled(key, flags.GetCount(), limit))) return -1;
        flag = flags.begin();
      }
      if (flag[key] != 0) continue;
      flag[key] = 1;
      out[m++] = key;
    }
    a.SetCount(held + m);
    return m;
  }
  // AddAbsentPicks over edge records: the first 32 edges of each element's
  // first loop (every curve segment and outline edge but the longest
  // outlines) as the bits of a word per element; other records in a hash
  // set.
  std::int32_t AddAbsentEdges(const Container<EventPick>& picks, std::int32_t first,
                              std::int32_t end) {
    DynamicArray<EdgTopo>& a = items.array;
    const std::int32_t held = a.GetCount();
    const auto inWord = [](const EdgTopo& e) {
      return e.elemI >= 0 && e.loopI == 0 && e.edgI >= 0 && e.edgI < 32;
    };
    std::int32_t top = -1;
    for (const EdgTopo& e : a)
      if (inWord(e)) top = e.elemI > top ? e.elemI : top;
    const std::int64_t reach = std::int64_t{held} + (end - first);
    const std::int64_t limit = 8 * reach + 1024;
    DynamicArray<std::uint32_t> words;
    if (top >= limit || !Reserve(a, reach) || !ClearedTo(words, top + 1)) return -1;
    EdgeIds rest;
    for (const EdgTopo& e : a) {
      if (inWord(e)) {
        words[e.elemI] |= std::uint32_t{1} << e.edgI;
      } else if (rest.Of(e) < 0) {
        return -1;
      }
    }
    EdgTopo* out = a.begin() + held;
    std::int32_t m = 0;
    EventPick* const* pick = picks.GetItems();
    std::uint32_t* word = words.begin();
    std::int32_t wordCount = words.GetCount();
    for (std::int32_t k = first; k < end; ++k) {
      const EventPick* p = pick[k];
      if (p == nullptr) continue;
      // Most picks hand over an edge of a first loop: read it in registers,
      // away from the record that the hash set needs in memory.
      std::int32_t elem = p->item.element;
      std::int32_t loop = p->item.loop;
      std::int32_t edge = p->item.edge;
      if (elem < 0 || loop != 0 || edge < 0 || edge >= 32) {
        EdgTopo e{};
        if (!Item(*p, e)) continue;
        if (!inWord(e)) {
          const std::int32_t known = rest.Count();
          const std::int32_t id = rest.Of(e);
          if (id < 0) return -1;
          if (id >= known) out[m++] = e;
          continue;
        }
        elem = e.elemI;
        loop = e.loopI;
        edge = e.edgI;
      }
      if (elem >= wordCount) {
        if (elem >= limit || !ClearedTo(words, Doubled(elem, wordCount, limit))) return -1;
        word = words.begin();
        wordCount = words.GetCount();
      }
      const std::uint32_t bit = std::uint32_t{1} << edge;
      if ((word[elem] & bit) != 0) continue;
      word[elem] |= bit;
      out[m++] = EdgTopo{elem, loop, edge};
    }
    a.SetCount(held + m);
    return m;
  }
  // Room past index i in an array of count: twice the count, at least i + 1,
  // at most limit (above i).
  static std::int32_t Doubled(std::int32_t i, std::int32_t count, std::int64_t limit) {
    const std::int64_t want = std::max(std::int64_t{i} + 1, 2 * std::int64_t{count});
    return static_cast<std::int32_t>(std::min(want, limit));
  }
  // flags grown to n entries, the new ones cleared; false when storage runs
  // out.
  template <class F>
  static bool ClearedTo(DynamicArray<F>& flags, std::int32_t n) {
    const std::int32_t had = flags.GetCount();
    if (n <= had) return true;
    if (!flags.SetCount(n)) return false;
    std::memset(flags.begin() + had, 0, static_cast<std::size_t>(n - had) * sizeof(F));
    return true;
  }
  // The item the picking handed over, else the one the record names.
  bool Item(const EventPick& pick, T& out) const {
    return Self::HandedItem(pick, out) || static_cast<const Self*>(this)->ItemOf(pick, out);
  }
};
