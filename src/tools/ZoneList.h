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
  // AddAbsentPicks over edge records, the picks first: the edges the bytes
  // take (LowEdge) are bits of a byte per element, other records go in a
  // hash set, and each new one is appended. One walk over the held records
  // then unmarks the picks they hold, and those leave what was appended. A
  // held record past every picked element costs a compare.
  std::int32_t AddAbsentEdges(const Container<EventPick>& picks, std::int32_t first,
                              std::int32_t end) {
    DynamicArray<EdgTopo>& a = items.array;
    const std::int32_t held = a.GetCount();
    const std::int64_t reach = std::int64_t{held} + (end - first);
    // Elements past the limit go to the hash set: the bytes stay near what
    // is listed and picked.
    const auto limit =
        static_cast<std::uint32_t>(std::min<std::int64_t>(8 * reach + 1024, INT32_MAX));
    const auto inBits = [limit](const EdgTopo& e) {
      return static_cast<std::uint32_t>(e.elemI) < limit && LowEdge(e.loopI, e.edgI);
    };
    if (!Reserve(a, reach)) return -1;
    DynamicArray<std::uint8_t> marks;
    std::uint8_t* mark = nullptr;
    std::uint32_t count = 0;
    EdgeIds rest;
    EdgTopo* const from = a.begin() + held;
    EdgTopo* out = from;
    EventPick* const* pick = picks.GetItems();
    for (std::int32_t k = first; k < end; ++k) {
      out = MarkRun(pick, k, end, mark, count, out);
      if (k == end) break;
      EdgTopo e{};
      if (!Item(*pick[k], e)) continue;
      if (!inBits(e)) {
        const std::int32_t known = rest.Count();
        const std::int32_t id = rest.Of(e);
        if (id < 0) return -1;
        if (id >= known) *out++ = e;
        continue;
      }
      if (static_cast<std::uint32_t>(e.elemI) >= count) {
        const std::int32_t n = Doubled(e.elemI, static_cast<std::int32_t>(count), limit);
        if (!ClearedTo(marks, n)) return -1;
        mark = marks.begin();
        count = static_cast<std::uint32_t>(n);
      }
      if (Marked(mark[e.elemI], e.edgI)) *out++ = e;
    }
    // Unmark every pick a held record names. Without records in the hash
    // set, a held record counts only when its element has marks, and one
    // past the last marked element costs a compare.
    DynamicArray<std::uint8_t> heldRest;
    bool hits = false;
    const EdgTopo* const heldEnd = a.begin() + held;
    if (rest.Count() == 0) {
      const std::uint32_t marked = MarkedReach(mark, count);
#pragma GCC unroll 4
      for (const EdgTopo* h = a.begin(); h != heldEnd; ++h) {
        const auto elem = static_cast<std::uint32_t>(h->elemI);
        if (elem < marked && mark[elem] != 0 && Unmarked(mark, count, *h)) hits = true;
      }
    } else {
      for (const EdgTopo* h = a.begin(); h != heldEnd; ++h) {
        if (inBits(*h)) {
          if (Unmarked(mark, count, *h)) hits = true;
          continue;
        }
        const std::int32_t id = rest.Find(*h);
        if (id < 0) continue;
        if (heldRest.GetCount() == 0 && !ClearedTo(heldRest, rest.Count())) return -1;
        heldRest[id] = 1;
        hits = true;
      }
    }
    if (hits) {
      EdgTopo* keep = from;
      for (const EdgTopo* r = from; r != out; ++r) {
        const bool stays = inBits(*r) ? (mark[r->elemI] & (1u << r->edgI)) != 0
                                      : heldRest.GetCount() == 0 || heldRest[rest.Find(*r)] == 0;
        if (stays) *keep++ = *r;
      }
      out = keep;
    }
    const auto m = static_cast<std::int32_t>(out - from);
    a.SetCount(held + m);
    return m;
  }
  // From pick k on, the picks that hand over an edge the bytes take, of an
  // element they reach, marked and the new ones appended at out, all in
  // registers; k stops at the first other pick (a null one is skipped).
  // The end of what was appended.
  [[gnu::noinline]] static EdgTopo* MarkRun(EventPick* const* pick, std::int32_t& k,
                                            std::int32_t end, std::uint8_t* mark,
                                            std::uint32_t count, EdgTopo* out) {
    EventPick* const* at = pick + k;
    EventPick* const* const stop = pick + end;
#pragma GCC unroll 4
    for (; at != stop; ++at) {
      const EventPick* p = *at;
      if (p == nullptr) continue;
      const auto elem = static_cast<std::uint32_t>(p->item.element);
      const std::int32_t edge = p->item.edge;
      if (elem >= count || !LowEdge(p->item.loop, edge)) break;
      if (Marked(mark[elem], edge)) *out++ = EdgTopo{static_cast<std::int32_t>(elem), 0, edge};
    }
    k = static_cast<std::int32_t>(at - pick);
    return out;
  }
  // Whether the bytes take an edge: edge 0 to 7 of loop 0 (a quad's outline,
  // a short curve's segments).
  static bool LowEdge(std::int32_t loop, std::int32_t edge) {
    return (loop | (edge & ~7)) == 0;
  }
  // Clears the bit of e, an edge the bytes take, when its element is below
  // count; whether it was set.
  static bool Unmarked(std::uint8_t* mark, std::uint32_t count, const EdgTopo& e) {
    const auto elem = static_cast<std::uint32_t>(e.elemI);
    if (elem >= count || !LowEdge(e.loopI, e.edgI)) return false;
    const auto bit = static_cast<std::uint8_t>(1u << e.edgI);
    if ((mark[elem] & bit) == 0) return false;
    mark[elem] = static_cast<std::uint8_t>(mark[elem] & ~bit);
    return true;
  }
  // One past the last element of the count with marks, eight at a time.
  static std::uint32_t MarkedReach(const std::uint8_t* mark, std::uint32_t count) {
    for (std::uint64_t eight = 0; count >= 8; count -= 8) {
      std::memcpy(&eight, mark + count - 8, sizeof eight);
      if (eight != 0) break;
    }
    while (count > 0 && mark[count - 1] == 0) --count;
    return count;
  }
  // Sets edge's bit (0 to 7) in marks; whether it was clear.
  static bool Marked(std::uint8_t& marks, std::int32_t edge) {
    const auto bit = static_cast<std::uint8_t>(1u << edge);
    if ((marks & bit) != 0) return false;
    marks = static_cast<std::uint8_t>(marks | bit);
    return true;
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
