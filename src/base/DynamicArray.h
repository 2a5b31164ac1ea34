#pragma once
// The growable array of plain fixed-size records. Elements are moved, copied,
// written and read as raw bytes and never constructed or destroyed one by one;
// objects that need construction belong in an ObjectArray or a Container.
// Storage comes from the plug-in's C heap; the capacity never shrinks while the
// array lives, and Clear keeps the storage for reuse.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/Heap.h"
#include "base/MemBlock.h"

static_assert(std::endian::native == std::endian::little,
              "stored data is the raw little-endian bytes of its values");

template <class T>
class DynamicArray {
 public:
  DynamicArray() = default;
  // n elements, unset; n <= 0 gives an empty array without storage.
  explicit DynamicArray(std::int32_t n) {
    if (n > 0 && GrowExact(n)) count = n;
  }
  DynamicArray(const DynamicArray& source) {
    if (source.count > 0 && GrowExact(source.count)) {
      std::memcpy(static_cast<void*>(items), static_cast<const void*>(source.items),
                  Bytes(source.count));
      count = source.count;
    }
  }
  DynamicArray& operator=(const DynamicArray& source) {
    Assign(source);
    return *this;
  }

  // The virtual slots stand in this order: a shared buffer keeps its two
  // master accessors in the first two, which an array answers with null.
  virtual void* Reserved1() const { return nullptr; }
  virtual void* Reserved2() const { return nullptr; }
  virtual ~DynamicArray() {
    if (capacity > 0) MemFree(items);
    items = nullptr;
    count = capacity = 0;
  }
  // Count 0; storage and capacity stay.
  virtual void Clear() { count = 0; }
  // Replaces the content with a copy of the source's elements; assignment
  // from itself changes nothing.
  virtual DynamicArray& Assign(const DynamicArray& source) {
    if (&source == this) return *this;
    Clear();
    if (source.count > 0 && GrowExact(count + source.count)) {
      std::memcpy(static_cast<void*>(items + count), static_cast<const void*>(source.items),
                  Bytes(source.count));
      count += source.count;
    }
    return *this;
  }
  // Stream form: int32 count, then the records as their raw bytes. Records
  // that are not plain bytes (a vtable, a user copy) are refused: their owners
  // write them field by field.
  virtual bool Read(MemReader& reader);
  virtual bool Write(MemWriter& writer) const;

  // Grows exactly to n when the capacity is smaller, then sets the count.
  // Refused (false, nothing changed) for n < 0 or when storage runs out.
  bool SetCount(std::int32_t n) {
    if (n < 0 || !GrowExact(n)) return false;
    count = n;
    return true;
  }
  // Appends a bytewise copy. A full array grows by the step, or, for a step
  // below 1, by twice its count (1 when empty): capacities 1, 3, 9, 27...
  // False, nothing appended, only when storage runs out.
  bool Add(const T& element, std::int32_t step = 0) {
    if (count == capacity) {
      // The element may lie in the storage that the growth moves.
      alignas(T) unsigned char copy[sizeof(T)];
      std::memcpy(copy, static_cast<const void*>(&element), sizeof(T));
      if (!GrowBy(step)) return false;
      std::memcpy(static_cast<void*>(items + count), copy, sizeof(T));
    } else {
      std::memcpy(static_cast<void*>(items + count), static_cast<const void*>(&element), sizeof(T));
    }
    ++count;
    return true;
  }

  // Inserts a bytewise copy at position (0 to count), the later elements
  // moving up by one; a full array grows as for Add. False, nothing changed,
  // for a position outside 0..count or when storage runs out.
  bool InsertAt(const T& element, std::int32_t position, std::int32_t step = 0) {
    if (position < 0 || position > count) return false;
    // The element may lie in the storage that the growth or the move changes.
    alignas(T) unsigned char copy[sizeof(T)];
    std::memcpy(copy, static_cast<const void*>(&element), sizeof(T));
    if (count == capacity && !GrowBy(step)) return false;
    std::memmove(static_cast<void*>(items + position + 1),
                 static_cast<const void*>(items + position), Bytes(count - position));
    std::memcpy(static_cast<void*>(items + position), copy, sizeof(T));
    ++count;
    return true;
  }

  T* GetItems() { return items; }
  const T* GetItems() const { return items; }
  std::int32_t GetCount() const { return count; }
  std::int32_t GetCapacity() const { return capacity; }
  T& operator[](std::int32_t i) { return items[i]; }
  const T& operator[](std::int32_t i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }

 protected:
  static std::size_t Bytes(std::int32_t n) { return static_cast<std::size_t>(n) * sizeof(T); }
  // Makes room for n elements (exactly n when the storage must grow); the
  // count is the caller's. False when storage runs out, nothing changed.
  bool GrowExact(std::int32_t n) {
    if (n <= capacity) return true;
    void* grown = capacity > 0 ? MemRealloc(items, Bytes(n)) : MemAlloc(Bytes(n));
    if (!grown) return false;
    items = static_cast<T*>(grown);
    capacity = n;
    return true;
  }
  bool GrowBy(std::int32_t step) {
    std::int64_t by = step >= 1 ? step : (count > 0 ? 2 * std::int64_t{count} : 1);
    const std::int64_t room = INT32_MAX - std::int64_t{capacity};
    if (room <= 0) return false;
    if (by > room) by = room;
    return GrowExact(capacity + static_cast<std::int32_t>(by));
  }

  T* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

template <class T>
bool DynamicArray<T>::Write(MemWriter& writer) const {
  if constexpr (!std::is_trivially_copyable_v<T>) {
    (void)writer;
    return false;
  } else {
    if (!writer.Write(&count, sizeof count)) return false;
    return writer.Write(items, Bytes(count));
  }
}

template <class T>
bool DynamicArray<T>::Read(MemReader& reader) {
  Clear();
  if constexpr (!std::is_trivially_copyable_v<T>) {
    (void)reader;
    return false;
  } else {
    std::int32_t n = 0;
    if (!reader.Read(&n, sizeof n)) return false;
    // A count the rest of the stream cannot hold is refused before anything is
    // allocated.
    if (n < 0 || static_cast<std::uint64_t>(n) * sizeof(T) > reader.Remaining()) return false;
    if (!GrowExact(n)) return false;
    if (n == 0) return true;
    if (!reader.Read(items, Bytes(n))) return false;
    if constexpr (std::is_same_v<T, bool>) {
      // Any non-zero byte is true; a bool holding another value is undefined.
      auto* bytes = reinterpret_cast<unsigned char*>(items);
      for (std::int32_t i = 0; i < n; ++i) bytes[i] = bytes[i] != 0 ? 1 : 0;
    }
    count = n;
    return true;
  }
}

// Inserts v into the array, kept ascending by <, unless an equal value is
// there already. False only when storage runs out.
template <class T>
bool InsertSorted(DynamicArray<T>& array, const std::type_identity_t<T>& v) {
  std::int32_t lo = 0, hi = array.GetCount();
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (array[mid] < v)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < array.GetCount() && !(v < array[lo])) return true;
  return array.InsertAt(v, lo);
}

// The array of vectors of a scalar type S: a DynamicArray of V in every
// respect.
template <class V, class S = double>
class VectorArray : public DynamicArray<V> {
 public:
  VectorArray() = default;
  explicit VectorArray(std::int32_t n) : DynamicArray<V>(n) {}
  ~VectorArray() override = default;
};
