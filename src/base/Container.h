#pragma once
// The owning array of pointers. The container owns every non-null item and
// deletes it when it is cleared, removed or destroyed; null items are allowed
// and skipped. The pointer table comes from the plug-in's C heap and never
// shrinks while the container lives.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Heap.h"

template <class T>
class Container {
 public:
  Container() = default;
  // A copy of every item (nulls stay null) in a table of exactly the source's
  // count; no table for an empty source.
  Container(const Container& source) { AppendAll(source); }
  Container& operator=(const Container& source) {
    if (&source != this) {
      Clear();
      AppendAll(source);
    }
    return *this;
  }

  virtual ~Container() {
    Clear();
    if (capacity != 0) MemFree(items);
    items = nullptr;
    capacity = 0;
  }

  // Appends with geometric growth: a full table grows by twice its count (one
  // slot when empty), so to 1, 3, 9, 27 slots. False, item not taken, only
  // when storage runs out.
  bool Append(T* item) { return Add(item, 0); }

  // Appends, growing a full table by step slots; a step below 1 grows as
  // Append does.
  bool Add(T* item, std::int32_t step) {
    if (count == capacity && !Grow(step)) return false;
    items[count++] = item;
    return true;
  }

  // Inserts at index (0 to count); the items from index on move up one place.
  // A full table grows by step (below 1: as Append). False, nothing changed,
  // for an index out of range or when storage runs out.
  bool Insert(T* item, std::int32_t index, std::int32_t step) {
    if (index < 0 || index > count) return false;
    if (count == capacity && !Grow(step)) return false;
    std::memmove(items + index + 1, items + index, Bytes(count - index));
    items[index] = item;
    ++count;
    return true;
  }

  // Deletes the item at index and moves the following ones down; the storage
  // stays. An index out of range changes nothing.
  void Remove(std::int32_t index) {
    if (index < 0 || index >= count) return;
    T* item = items[index];
    std::memmove(items + index, items + index + 1, Bytes(count - index - 1));
    --count;
    delete item;
  }

  // Hands the item at index to the caller and leaves a null in its slot; null
  // for an index outside 0 to count - 1.
  T* Take(std::int32_t index) {
    if (index < 0 || index >= count) return nullptr;
    T* item = items[index];
    items[index] = nullptr;
    return item;
  }

  // Deletes every non-null item in ascending order; the storage stays.
  void Clear() {
    for (std::int32_t i = 0; i < count; ++i) delete items[i];
    count = 0;
  }

  // As Clear, newest item first: storage goes back to the heap in the
  // reverse of the order it was taken, which lets the C heap keep it for
  // the next build instead of returning it to the system.
  void ClearNewestFirst() {
    for (std::int32_t i = count - 1; i >= 0; --i) delete items[i];
    count = 0;
  }

  // Appends a new copy of each item of source (a null for each null), growing
  // once to exactly the final count. Appending a container to itself copies
  // the items it held before. False, nothing appended, when storage runs out.
  bool AppendAll(const Container& source) {
    const std::int32_t n = source.count;
    if (n <= 0) return true;
    if (!Reserve(std::int64_t{count} + n)) return false;
    // The table may have moved: read the source through its own field.
    for (std::int32_t i = 0; i < n; ++i) {
      const T* item = source.items[i];
      items[count++] = item != nullptr ? Copy(*item) : nullptr;
    }
    return true;
  }

  // Moves every item of source to the end of this one, in order, growing
  // once; source is left empty (count 0, its storage kept). An empty
  // container whose table is too short for them swaps tables with source
  // instead: it takes source's table whole and source its former one, so
  // nothing is copied or allocated. Moving a container into itself changes
  // nothing. False, both unchanged, when storage runs out.
  bool MoveAppendAll(Container& source) {
    if (&source == this) return true;
    const std::int32_t n = source.count;
    if (n <= 0) return true;
    if (count == 0 && capacity < n) {
      T** const table = items;
      const std::int32_t room = capacity;
      items = source.items;
      capacity = source.capacity;
      count = n;
      source.items = table;
      source.capacity = room;
      source.count = 0;
      return true;
    }
    if (!Reserve(std::int64_t{count} + n)) return false;
    std::memcpy(items + count, source.items, Bytes(n));
    count += n;
    std::memset(source.items, 0, Bytes(n));
    source.count = 0;
    return true;
  }

  // Sets the count to n, 0 to the capacity, and touches no slot and no item:
  // the bulk form of writing slots in place, for lists filled or emptied in
  // parts at once. Slots that come into the count hold whatever the table
  // held, and each must be written before anything reads, clears or
  // destroys the container; items that leave it are no longer owned (the
  // caller has handed them on or deleted them). False, nothing changed, for
  // n outside 0 to the capacity.
  bool SetCount(std::int32_t n) {
    if (n < 0 || n > capacity) return false;
    count = n;
    return true;
  }

  std::int32_t GetCount() const { return count; }
  std::int32_t GetCapacity() const { return capacity; }
  T* const* GetItems() const { return items; }
  // Item i, 0 to count - 1, unchecked; the slot may be written directly.
  T*& operator[](std::int32_t i) { return items[i]; }
  T* operator[](std::int32_t i) const { return items[i]; }
  T** begin() { return items; }
  T** end() { return items + count; }
  T* const* begin() const { return items; }
  T* const* end() const { return items + count; }

  // Makes room for n slots, exactly n when the table must grow. False when n
  // is beyond the int32 range or storage runs out; nothing changed then.
  bool Reserve(std::int64_t n) {
    if (n <= capacity) return true;
    if (n > INT32_MAX) return false;
    void* grown = capacity != 0 ? MemRealloc(items, Bytes(n)) : MemAlloc(Bytes(n));
    if (grown == nullptr) return false;
    items = static_cast<T**>(grown);
    capacity = static_cast<std::int32_t>(n);
    return true;
  }

 private:
  static std::size_t Bytes(std::int64_t n) { return static_cast<std::size_t>(n) * sizeof(T*); }

  // Polymorphic items copy themselves through their virtual Clone; others
  // through their copy constructor.
  static T* Copy(const T& item) {
    if constexpr (requires {
                    { item.Clone() } -> std::convertible_to<T*>;
                  })
      return item.Clone();
    else
      return new T(item);
  }

  // Grows a full table by step slots, or by twice the count (one slot when
  // empty) for a step below 1; capped at the int32 range.
  bool Grow(std::int32_t step) {
    std::int64_t n =
        std::int64_t{capacity} + (step >= 1 ? step : (count > 0 ? 2 * std::int64_t{count} : 1));
    if (n > INT32_MAX) n = INT32_MAX;
    return n > capacity && Reserve(n);
  }


  T** items = nullptr;
  std::int32_t capacity = 0;
  std::int32_t count = 0;
};
