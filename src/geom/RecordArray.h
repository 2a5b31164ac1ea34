#pragma once
// A growable array of records that have a virtual destructor (they carry
// boxes, bubbles or frames): stored contiguously like a DynamicArray, but
// moved and copied by their own copy, never bytewise. Storage comes from the
// plug-in's C heap and never shrinks while the array lives.
#include <cstddef>
#include <cstdint>
#include <new>

#include "base/Heap.h"

template <class X>
class RecordArray {
 public:
  RecordArray() = default;
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;
  ~RecordArray() {
    Clear();
    if (items != nullptr) MemFree(items);
  }

  // Destroys the records; the storage stays.
  void Clear() {
    for (std::int32_t i = 0; i < count; ++i) items[i].~X();
    count = 0;
  }
  // Room for n records; false when storage runs out.
  bool Reserve(std::int32_t n) {
    if (n <= capacity) return true;
    auto* grown = static_cast<X*>(MemAlloc(static_cast<std::size_t>(n) * sizeof(X)));
    if (grown == nullptr) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      new (grown + i) X(items[i]);
      items[i].~X();
    }
    if (items != nullptr) MemFree(items);
    items = grown;
    capacity = n;
    return true;
  }
  // Appends a copy; a full array grows by step, or doubles for a step below 1.
  bool Add(const X& record, std::int32_t step = 0) {
    if (count == capacity) {
      // The record may lie in the storage that the growth moves.
      const X copy(record);
      const std::int64_t by = step >= 1 ? step : (count > 0 ? count : 1);
      if (std::int64_t{capacity} + by > INT32_MAX ||
          !Reserve(capacity + static_cast<std::int32_t>(by)))
        return false;
      new (items + count) X(copy);
    } else {
      new (items + count) X(record);
    }
    ++count;
    return true;
  }

  // Appends a default-initialised record in reserved room and returns it,
  // so that a large record is filled where it stays (members without an
  // initialiser are left for the caller); null when the array is full.
  X* AddInPlace() {
    if (count == capacity) return nullptr;
    return new (items + count++) X;
  }

  std::int32_t GetCount() const { return count; }
  std::int32_t GetCapacity() const { return capacity; }
  X& operator[](std::int32_t i) { return items[i]; }
  const X& operator[](std::int32_t i) const { return items[i]; }
  X* begin() { return items; }
  X* end() { return items + count; }
  const X* begin() const { return items; }
  const X* end() const { return items + count; }

 private:
  X* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};
