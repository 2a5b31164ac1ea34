#pragma once
// The sorted list of knot values to insert into a knot vector: ascending,
// a value once per insertion wanted (a repeated value raises the
// multiplicity by as many). It lives on the stack of the routine that fills
// it. The 16-bit field is kept for the stored layout; nothing reads it.
#include <cstdint>

#include "base/DynamicArray.h"

template <class T>
class KnotInsert : public DynamicArray<T> {
 public:
  KnotInsert() = default;
  ~KnotInsert() override = default;

  // Count 0 and the field 0; the storage stays.
  void Clear() override {
    DynamicArray<T>::Clear();
    flag = 0;
  }

  std::uint16_t flag = 0;
};
