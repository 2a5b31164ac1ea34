#pragma once
// The array of objects constructed in place: new places are default-
// constructed, dropped ones destroyed, in ascending order. Storage comes from
// the plug-in's C heap, grows to exactly the requested count and never
// shrinks while the array lives.
//
// Growth moves the elements bytewise (realloc): the element types
// (control-point references and the like) hold no pointer into themselves.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>

#include "base/Heap.h"

template <class T>
class ObjectArray {
 public:
  ObjectArray() = default;
  ObjectArray(const ObjectArray& other) { Copy(other); }
  ObjectArray& operator=(const ObjectArray& other) {
    Copy(other);
    return *this;
  }

  virtual ~ObjectArray() {
    SetCount(0);
    if (capacity > 0) MemFree(static_cast<void*>(items));
    items = nullptr;
    count = capacity = 0;
  }

  // Grows the storage to exactly n places when smaller, then constructs or
  // destroys elements up to n. Refused (false, nothing changed) for n < 0 or
  // when storage runs out.
  bool SetCount(std::int32_t n) {
    if (n < 0 || !Reserve(n)) return false;
    for (std::int32_t i = count; i < n; ++i) new (static_cast<void*>(items + i)) T();
    for (std::int32_t i = n; i < count; ++i) items[i].~T();
    count = n;
    return true;
  }

  // Grows the storage to exactly n places when smaller, constructing nothing,
  // so that a series of appends allocates once. False when storage runs out.
  bool Reserve(std::int32_t n) {
    if (capacity >= n) return true;
    void* grown =
        capacity > 0 ? MemRealloc(static_cast<void*>(items), Bytes(n)) : MemAlloc(Bytes(n));
    if (grown == nullptr) return false;
    items = static_cast<T*>(grown);
    capacity = n;
    return true;
  }

  // Destroys every element; the storage stays.
  void Clear() { SetCount(0); }
  // SetCount under the name the weighted control-point arrays are resized by.
  bool Resize(std::int32_t n) { return SetCount(n); }

  // Appends copies of the n elements at source, each made by the element's
  // own copy constructor in its new place (one pass; a bytewise copy over a
  // default-constructed place would be two, and wrong for any element that
  // owns something). The source may lie in this array. Nothing happens for
  // n <= 0; false, nothing appended, when storage runs out.
  bool Append(const T* source, std::int32_t n) {
    if (n <= 0) return true;
    if (std::int64_t{count} + n > INT32_MAX) return false;
    // Growth may move our own elements: keep an inner source as an offset.
    const bool inner = count > 0 && !std::less<const T*>{}(source, items) &&
                       std::less<const T*>{}(source, items + count);
    const std::ptrdiff_t offset = inner ? source - items : 0;
    if (!Reserve(count + n)) return false;
    if (inner) source = items + offset;
    for (std::int32_t i = 0; i < n; ++i) new (static_cast<void*>(items + count + i)) T(source[i]);
    count += n;
    return true;
  }

  // Makes this array a copy of other; copying an array onto itself changes
  // nothing.
  bool Copy(const ObjectArray& other) {
    if (&other == this) return true;
    SetCount(0);
    return Append(other.items, other.count);
  }

  std::int32_t GetCount() const { return count; }
  std::int32_t GetCapacity() const { return capacity; }
  T* GetItems() { return items; }
  const T* GetItems() const { return items; }
  // Element i, 0 to count - 1, unchecked.
  T& operator[](std::int32_t i) { return items[i]; }
  const T& operator[](std::int32_t i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }

 private:
  static std::size_t Bytes(std::int32_t n) { return static_cast<std::size_t>(n) * sizeof(T); }

  T* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};
