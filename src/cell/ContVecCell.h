#pragma once
// The common body of the containers of vector cells: a list of item cells of
// one class, each owned, an entry possibly missing. Body: int32 n, then per
// entry a presence byte (written 1 or 0, any non-zero byte read as present)
// and, for an item, the item's own body; no class ids.
#include <cstdint>

#include "base/Container.h"
#include "cell/Cell.h"
#include "cell/PresenceList.h"

template <class Self, class Item>
class ContVecCell : public Cell {
 public:
  // From a cell of this kind: the items become clones of the input's.
  SSlave<Cell> ProcessObj(const Cell* input) override {
    if (input != nullptr) CopyFrom(*input);
    return SSlave<Cell>();
  }
  // A source of another kind changes nothing.
  void CopyFrom(const Cell& source) override {
    const ContVecCell* other = KindCast<ContVecCell>(&source, Self::kClassId);
    if (other != nullptr && other != this) Set(other->items);
  }
  // Same class, count and items in order; a missing entry equals only a
  // missing entry.
  bool IsEqual(const Cell& other) const override {
    return other.ClassId() == ClassId() &&
           PresenceListsEqual(items, static_cast<const ContVecCell&>(other).items,
                              [](const Item& a, const Item& b) { return a.IsEqual(b); });
  }
  // A short stream, a negative count or a count the bytes left cannot hold
  // fails before any entry is read; an item that fails to read fails with
  // the entries read so far, the failed one included. A present entry starts
  // as a new item, with its default value.
  bool Read(MemReader& reader, double version) override {
    return ReadPresenceList(
        items, reader, [] { return new Item; },
        [version](MemReader& r, Item& item) { return item.Read(r, version); });
  }
  bool Write(MemWriter& writer) const override {
    return WritePresenceList(items, writer,
                             [](MemWriter& w, const Item& item) { return item.Write(w); });
  }

  // The items become clones of the list's entries (missing ones stay
  // missing); the storage grows once, to exactly the list's count.
  virtual void Set(const Container<Item>& source) {
    if (&source == &items) return;
    items.Clear();
    const std::int32_t n = source.GetCount();
    const std::int32_t step = n > items.GetCapacity() ? n - items.GetCapacity() : 0;
    for (const Item* item : source) {
      Item* clone = item != nullptr ? Clone(*item) : nullptr;
      if (!items.Add(clone, step)) {
        delete clone;
        return;
      }
    }
  }
  virtual void Reset() { items.Clear(); }

  Container<Item> items;

 private:
  // A clone of the item's own registered class; an item whose class the
  // registry cannot make as an Item is copied as a plain Item.
  static Item* Clone(const Item& item) {
    Cell* made = CloneCell(&item);
    if (made != nullptr && ClassRegistry::IsKindOf(made->ClassId(), Item::kClassId))
      return static_cast<Item*>(made);
    delete made;
    auto* copy = new Item;
    copy->CopyFrom(item);
    return copy;
  }
};
