#pragma once
// The common body of the zones that keep a list of items in a selection
// cell: the list loaded from the wrap's stored selection of its kind, add,
// remove and test by the item a pick names, and the copy. Self names the
// item of a pick (ItemOf) and the stored selection it loads (kStored).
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
  bool AppendKeys(DynamicArray<std::int32_t>& out) const override {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      for (std::int32_t k : items.array)
        if (!out.Add(k >= 0 ? k : -1, items.array.GetCount())) return false;
      return true;
    } else {
      return false;
    }
  }
  bool PickKeys(const Container<EventPick>& picks, std::int32_t first, std::int32_t end,
                DynamicArray<std::int32_t>& keys) const override {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (first < 0 || end > picks.GetCount() || end > keys.GetCount()) return false;
      EventPick* const* pick = picks.GetItems();
      std::int32_t* out = keys.begin();
      for (std::int32_t k = first; k < end; ++k) {
        std::int32_t key = -1;
        if (pick[k] == nullptr || !Item(*pick[k], key) || key < 0) key = -1;
        out[k] = key;
      }
      return true;
    } else {
      return false;
    }
  }
  bool AddKeys(const DynamicArray<std::int32_t>& keys) override {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      DynamicArray<T>& a = items.array;
      if (!Reserve(a, std::int64_t{a.GetCount()} + keys.GetCount())) return false;
      for (std::int32_t k : keys) a.Add(k);
      return true;
    } else {
      return false;
    }
  }
  std::int32_t AddAbsent(const EventPick& pick) override {
    T item{};
    if (!Item(pick, item) || !items.array.Add(item, kAddStep)) return -1;
    return items.array.GetCount() - 1;
  }
  std::int32_t RemoveAt(std::int32_t pos, std::int32_t& moved) override {
    moved = -1;
    DynamicArray<T>& a = items.array;
    if (pos < 0 || pos >= a.GetCount()) return -1;
    const std::int32_t last = a.GetCount() - 1;
    a[pos] = a[last];
    a.SetCount(last);
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (pos < last) moved = a[pos] >= 0 ? a[pos] : -1;
    }
    return last;
  }
  void DrawHandles(Vpt<double>&, std::int32_t, std::int32_t) override {}

  // The list, in the cell class of the wrap's stored selection.
  ListCell items;

 private:
  bool Item(const EventPick& pick, T& out) const {
    return static_cast<const Self*>(this)->ItemOf(pick, out);
  }
};
